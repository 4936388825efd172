// qdx export and qdx print: the outputs of the viewer, without a display.
#include "cli/Options.h"
#include "cli/PasswordPrompt.h"
#include "cli/Progress.h"
#include "cli/ReportSession.h"
#include "engine/HeadlessPreview.h"
#include "platform/AtomicFile.h"
#include "platform/Convert.h"
#include "platform/Errors.h"
#include "platform/qt/PdfFileExport.h"
#include "platform/qt/PngEncoder.h"
#include "platform/qt/QtDeviceContext.h"
#include "platform/qt/QtPrintSpooler.h"
#include "render/Geometry.h"

#include <QImage>

#include <cstdio>
#include <filesystem>

namespace qdx::cli {

namespace {

// The page range of --pages, or every page; refused when it leaves the report.
void PagesOf(const Options& o, TQDXPrintPlug& plug, int& from, int& to)
{
    from = 1;
    to = plug.PageCount();
    if (auto pages = o.Value("--pages")) ParsePageRange(*pages, from, to);
    if (from < 1 || to > plug.PageCount()) throw Exception("Página fora do intervalo");
}

// "Vendas.png" -> "Vendas-3.png"
std::string PageFileName(const std::string& out, int page)
{
    std::filesystem::path p(out);
    std::string stem = p.stem().string();
    std::string ext = p.has_extension() ? p.extension().string() : ".png";
    return (p.parent_path() / (stem + "-" + std::to_string(page) + ext)).string();
}

// Each page replayed as the preview shows it, at dpi pixels per inch.
void ExportPng(TQDXPrintPlug& plug, const std::string& out, int from, int to, int dpi)
{
    RenderState& r = plug.Render();
    auto* preview = dynamic_cast<HeadlessPreview*>(plug.Preview());
    if (!preview || r.geometry.FScaleX <= 0) throw Exception("No printer geometry to lay the pages out on");
    // The preview divides printer pixels by the zoom divisor; a percentage gives the resolution.
    const long double printerDpi = r.geometry.FScaleX * 25.399982L;
    long double percent = 100.0L * dpi / printerDpi;
    if (percent <= 4) percent = 4.0001L;  // 1..4 would be read as a zoom level
    r.geometry.FZoom = percent;
    preview->SizePageArea();
    PageProgress progress(to - from + 1);
    // Exactly the paper at dpi; the preview's shadow, drawn right of and below the page box,
    // falls outside the picture.
    const int width = static_cast<int>(RoundHalfEven(PageWidth(r) / 254.0L * dpi));
    const int height = static_cast<int>(RoundHalfEven(PageHeight(r) / 254.0L * dpi));
    preview->pageBoxWidth = width + 5;
    preview->pageBoxHeight = height + 5;
    for (int page = from; page <= to; ++page) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QtDeviceContext canvas(image, dpi, dpi);
            preview->canvas = &canvas;
            plug.SetCurrentPage(page);
            try {
                plug.ShowPage(page);
            } catch (...) {
                preview->canvas = nullptr;
                throw;
            }
            preview->canvas = nullptr;
        }
        const std::string file = PageFileName(out, page);
        const std::string png = EncodePng(image);
        AtomicFile output(file);
        output.Write(png.data(), png.size());
        output.Commit();
        std::printf("%s\n", file.c_str());
        progress.PageDone(page - from + 1);
    }
    plug.SetCurrentPage(1);
}

// PrintPages with the pages done shown as progress while it runs.
void PrintWithProgress(TQDXPrintPlug& plug, const std::string& printer, int from, int to, int copies)
{
    PageProgress progress(to - from + 1);
    plug.OnPagePrinted = [&progress](int done, int) { progress.PageDone(done); };
    try {
        plug.PrintPages(printer, from, to, copies, true);
    } catch (...) {
        plug.OnPagePrinted = nullptr;
        throw;
    }
    plug.OnPagePrinted = nullptr;
}

}  // namespace

int CmdExport(const Args& args)
{
    Options o = ParseOptions(args, {"--format", "-o", "--pages", "--printer", "--dpi"}, {"--password-stdin"});
    if (o.positional.size() != 1 || !o.Value("--format") || !o.Value("-o"))
        return Fail(
            "usage: qdx export FILE --format rtf|epson|ibm|pdf|png|txt -o OUT [--pages A-B] [--printer NAME] [--dpi "
            "N]");
    const std::string format = *o.Value("--format");
    const std::string out = *o.Value("-o");
    if (format != "rtf" && format != "epson" && format != "ibm" && format != "pdf" && format != "png" &&
        format != "txt")
        return Fail("unknown format '" + format + "': rtf, epson, ibm, pdf, png or txt");

    ReportSession session;
    if (auto printer = o.Value("--printer")) {
        session.Plug().SetAutoSelecionarImpressora(false);
        session.Plug().SetImpressora(*printer);
    }
    session.Open(o.positional[0], PasswordSourceFor(o.Has("--password-stdin")));
    TQDXPrintPlug& plug = session.Plug();
    int from, to;
    PagesOf(o, plug, from, to);

    if (format == "rtf") {
        plug.ExportRtf(out, o.Value("--pages") ? from : 0, o.Value("--pages") ? to : 0);
    } else if (format == "epson" || format == "ibm") {
        plug.SetMatricial(format == "epson" ? qdxEPSON : qdxIBM);
        plug.SpoolMatrix(out);
    } else if (format == "pdf") {
        WritePdfFile(static_cast<QtPrintSpooler&>(session.Spooler()), out,
                     [&](const std::string& printer) { PrintWithProgress(plug, printer, from, to, 1); });
    } else if (format == "txt") {
        ExportText(plug, out, from, to);
    } else {
        ExportPng(plug, out, from, to, o.IntValue("--dpi").value_or(150));
    }
    return 0;
}

int CmdPrint(const Args& args)
{
    Options o = ParseOptions(args, {"--printer", "--pages", "--copies"}, {"--password-stdin"});
    if (o.positional.size() != 1) return Fail("usage: qdx print FILE [--printer NAME] [--pages A-B] [--copies N]");
    ReportSession session;
    session.Open(o.positional[0], PasswordSourceFor(o.Has("--password-stdin")));
    TQDXPrintPlug& plug = session.Plug();
    int from, to;
    PagesOf(o, plug, from, to);
    const int copies = o.IntValue("--copies").value_or(1);
    if (copies < 1) return Fail("--copies needs a number of at least 1");
    std::string printer = o.Value("--printer").value_or("");
    if (!printer.empty()) {
        bool listed = false;
        for (const auto& entry : session.Spooler().PrinterList()) listed |= entry == printer;
        if (!listed) return Fail("Impossível inicializar impressora");
    }
    PrintWithProgress(plug, printer, from, to, copies);
    // The built-in printer writes a file: say where.
    auto& spooler = static_cast<QtPrintSpooler&>(session.Spooler());
    if (spooler.IsPdfPrinter(plug.Impressora()) && !spooler.LastPdfFile().empty())
        std::printf("%s\n", spooler.LastPdfFile().c_str());
    return 0;
}

}  // namespace qdx::cli
