// qdx export and qdx print: the outputs of the viewer, without a display.
#include "cli/Language.h"
#include "cli/Options.h"
#include "cli/PasswordPrompt.h"
#include "cli/Progress.h"
#include "cli/drawing/DrawingSession.h"
#include "cli/drawing/RawPrint.h"
#include "platform/AtomicFile.h"
#include "platform/Limits.h"
#include "platform/qt/CupsQueues.h"
#include "platform/qt/QtFonts.h"
#include "platform/qt/QtPrintSpooler.h"

#include <cstdio>
#include <functional>
#include <optional>

namespace qdx::cli {

namespace {

// The page range of --pages; nothing for every page. Raises UsageError for a range that is none.
std::optional<std::pair<int, int>> PageRangeOption(const Options& o)
{
    const auto pages = o.Value("--pages");
    if (!pages) return std::nullopt;
    int from = 1;
    int to = 1;
    ParsePageRange(*pages, from, to);
    return std::pair{from, to};
}

// Shows the pages done while long work runs; the line goes when this does.
class ProgressLine {
public:
    std::function<void(int, int)> Handler()
    {
        return [this](int done, int total) {
            if (!progress_) progress_.emplace(total);
            progress_->PageDone(done);
        };
    }

private:
    std::optional<PageProgress> progress_;
};

}  // namespace

int CmdExport(const Args& args)
{
    Options o = ParseOptions(args, {"--format", "-o", "--pages", "--printer", "--dpi"}, {"--password-stdin"});
    if (o.positional.size() != 1 || !o.Value("--format") || !o.Value("-o")) throw UsageError();
    const int dpi = o.IntValue("--dpi").value_or(150);
    if (dpi < kMinExportDpi || dpi > kMaxExportDpi)
        throw UsageError(Qdx::Tr("--dpi needs a number from %1 to %2",
                                 {std::to_string(kMinExportDpi), std::to_string(kMaxExportDpi)}));
    const std::string format = *o.Value("--format");
    if (format != "rtf" && format != "epson" && format != "ibm" && format != "pdf" && format != "png" &&
        format != "txt")
        throw UsageError(Qdx::Tr("unknown format '%1': rtf, epson, ibm, pdf, png or txt", {format}));
    const auto pages = PageRangeOption(o);
    // "-o -": the one file on standard output, which then carries nothing else.
    const bool toStandardOutput = *o.Value("-o") == "-";
    if (toStandardOutput && format == "png" && !(pages && pages->first == pages->second))
        throw UsageError(Qdx::Tr("-o - takes one file: choose one PNG page with --pages N"));

    const auto printer = o.Value("--printer");
    DrawingSession command(printer && *printer != kPdfPrinterName ? DrawingSession::Printers::Queues
                                                                  : DrawingSession::Printers::BuiltIn);
    // Pictures and PDF draw text; the report opens meanwhile.
    if (format == "png" || format == "pdf") PrepareFontConfiguration();
    if (printer) {
        command.Plug().SetAutoSelecionarImpressora(false);
        command.Plug().SetImpressora(*printer);
    }
    command.Open(o.positional[0], PasswordSourceFor(o.Has("--password-stdin")));
    ExportRequest request;
    request.format = format;
    request.output = toStandardOutput ? AtomicFile::kStandardOutput : *o.Value("-o");
    request.pages = pages;
    command.Session().PagesOf(pages);  // pages outside the report are the command line's mistake
    request.dpi = dpi;
    // The page images' names are made from the pattern: they are told.
    if (!toStandardOutput && format == "png")
        request.written = [](const std::string& file) { std::printf("%s\n", file.c_str()); };
    ProgressLine progress;
    request.progress = progress.Handler();
    // The pages are read as they are written: a failure that is not the output's is the report's.
    AboutFile(
        o.positional[0], [&] { command.Session().Export(request); }, true);
    return 0;
}

int CmdPrint(const Args& args)
{
    Options o = ParseOptions(args, {"--printer", "--pages", "--copies", "--format", "--origin"}, {"--password-stdin"});
    if (o.positional.size() != 1) throw UsageError();
    // The command line is checked before the report is opened.
    const auto format = o.Value("--format");
    if (format && *format != "epson" && *format != "ibm")
        throw UsageError(Qdx::Tr("unknown format '%1' for print: epson or ibm", {*format}));
    const std::string origin = o.Value("--origin").value_or("printable");
    if (origin != "paper" && origin != "printable")
        throw UsageError(Qdx::Tr("unknown origin '%1': paper or printable", {origin}));
    const auto pages = PageRangeOption(o);
    const int copies = o.IntValue("--copies").value_or(1);
    if (copies < 1) throw UsageError(Qdx::Tr("--copies needs a number of at least 1"));
    const std::string printer = o.Value("--printer").value_or("");
    const bool builtIn = printer == kPdfPrinterName;
    // A printout is laid out as its export is, on the built-in printer, and goes to its queue
    // through the scheduler unchanged.
    DrawingSession command(builtIn || format ? DrawingSession::Printers::BuiltIn : DrawingSession::Printers::Queues);
    // Silent while its queues were listed, the scheduler leaves no queue to print on, not even
    // the default one (the built-in printer would stand in for it unasked).
    if (const std::string silence = CupsSchedulerSilence(); !silence.empty() && !builtIn)
        return Fail(
            Qdx::Tr("Cannot print on %1: %2", {printer.empty() ? Qdx::Tr("the default printer") : printer, silence}));
    command.Spooler().SetPaperOrigin(origin == "paper");
    if (!format) PrepareFontConfiguration();
    command.Open(o.positional[0], PasswordSourceFor(o.Has("--password-stdin")));
    ReportSession& session = command.Session();
    if (format) return PrintRawPrintout(command, *format, printer, pages, copies);
    PrintRequest request;
    request.pages = session.PagesOf(pages);
    request.copies = copies;
    request.printerEntry = printer;
    if (!request.printerEntry.empty()) {
        bool listed = false;
        for (const auto& entry : command.Spooler().PrinterList()) listed |= entry == request.printerEntry;
        if (!listed) return Fail("Impossível inicializar impressora");
    }
    const std::string queue = request.printerEntry.empty() ? command.Plug().Impressora() : request.printerEntry;
    if (auto refusal = RawQueueRefusal(command, queue)) return Fail(*refusal);
    {
        // The progress line goes before the file is named.
        ProgressLine progress;
        request.progress = progress.Handler();
        session.Print(request);
    }
    QtPrintSpooler& spooler = command.Spooler();
    if (const int outside = spooler.ItemsOutsidePrintableArea(); outside > 0)
        std::fprintf(
            stderr, "qdx: %s\n",
            (outside == 1 ? Qdx::Tr("1 item falls outside the printable area of %1", {command.Plug().Impressora()})
                          : Qdx::Tr("%1 items fall outside the printable area of %2",
                                    {std::to_string(outside), command.Plug().Impressora()}))
                .c_str());
    // The built-in printer writes a file: say where.
    if (spooler.IsPdfPrinter(command.Plug().Impressora()) && !spooler.LastPdfFile().empty())
        std::printf("%s\n", spooler.LastPdfFile().c_str());
    return 0;
}

}  // namespace qdx::cli
