#include "session/qt/QtExports.h"

#include "platform/AtomicFile.h"
#include "platform/Convert.h"
#include "platform/Errors.h"
#include "platform/Limits.h"
#include "platform/qt/PdfFileExport.h"
#include "platform/qt/PngEncoder.h"
#include "platform/qt/QtDeviceContext.h"
#include "platform/qt/QtPrintSpooler.h"
#include "session/ReportSession.h"

#include <QtGui/QImage>

#include <cstdint>
#include <filesystem>

namespace qdx {

namespace {

constexpr const char* kOnePageOnly = "it takes one page, and PNG pages are a file each: choose one page";

void ExportPdf(ReportSession& session, QtPrintSpooler& spooler, const ExportRequest& request, int from, int to)
{
    WritePdfFile(spooler, request.output, [&](const std::string& printer) {
        PrintRequest print;
        print.printerEntry = printer;
        print.pages = std::pair{from, to};
        print.progress = request.progress;
        session.Print(print);
    });
}

void ExportPng(ReportSession& session, const ExportRequest& request, int from, int to)
{
    session.SetZoom(session.ZoomForDpi(request.dpi));
    // Exactly the paper at dpi; the preview's shadow, drawn right of and below the page box,
    // falls outside the picture.
    const TQDXPrintPlug::SheetLayout sheet = session.ShownSheet();
    const int width = static_cast<int>(RoundHalfEven(sheet.width / 254.0L * request.dpi));
    const int height = static_cast<int>(RoundHalfEven(sheet.height / 254.0L * request.dpi));
    if (std::int64_t{width} * height > kMaxPagePixels)
        throw Exception("A page of " + std::to_string(width) + " x " + std::to_string(height) +
                        " pixels is more than " + std::to_string(kMaxPagePixels) + "; choose a lower --dpi");
    session.SetPageBoxSize(width, height);
    // The pattern names files beside it, never inside a folder it names.
    RefuseFolderTarget(request.output);
    // A FIFO or a device takes one picture as it is; nothing is made beside it.
    const bool oneStream = IsStreamTarget(request.output);
    if (oneStream && from != to)
        throw EInOutError("Cannot write file " + request.output + ": " + kOnePageOnly, request.output, kOnePageOnly);
    for (int page = from; page <= to; ++page) {
        QImage image(width, height, QImage::Format_RGB32);
        if (image.isNull()) throw Exception("Not enough memory for a page image");
        image.fill(Qt::white);
        {
            QtDeviceContext canvas(image, request.dpi, request.dpi);
            session.RenderPage(page, canvas);
        }
        const std::string file = oneStream ? request.output : PageImageFileName(request.output, page);
        const std::string png = EncodePng(image);
        AtomicFile output(file);
        output.Write(png.data(), png.size());
        output.Commit();
        if (request.written) request.written(file);
        if (request.progress) request.progress(page - from + 1, to - from + 1);
    }
    session.Plug().SetCurrentPage(1);
}

}  // namespace

std::string PageImageFileName(const std::string& pattern, int page)
{
    std::filesystem::path p(pattern);
    std::string stem = p.stem().string();
    std::string ext = p.has_extension() ? p.extension().string() : ".png";
    return (p.parent_path() / (stem + "-" + std::to_string(page) + ext)).string();
}

void AddQtExportFormats(ReportSession& session, QtPrintSpooler& spooler)
{
    session.AddExportFormat("pdf", [&spooler](ReportSession& s, const ExportRequest& r, int from, int to) {
        ExportPdf(s, spooler, r, from, to);
    });
    session.AddExportFormat("png", ExportPng);
}

}  // namespace qdx
