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

#include <algorithm>
#include <cstdint>
#include <deque>
#include <exception>
#include <filesystem>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace qdx {

namespace {

constexpr const char* kOnePageOnly = "it takes one page, and PNG pages are a file each: choose one page";
// Page images drawn and waiting for their encoding at most, in bytes (at least one page).
constexpr std::int64_t kMaxEncodedImageBytes = std::int64_t{256} << 20;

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
    // Pages are drawn here, one after another, and encoded on the other cores meanwhile, each
    // into its file's partial file; the files are completed in page order, so that a failure
    // leaves the pages before it and none after, as when one page is done at a time.
    const std::int64_t imageBytes = std::int64_t{width} * height * 4;
    const std::size_t inFlight =
        std::max<std::size_t>(1, std::min<std::size_t>(std::max(1u, std::thread::hardware_concurrency()),
                                                       static_cast<std::size_t>(kMaxEncodedImageBytes / imageBytes)));
    struct Encoded {
        std::unique_ptr<AtomicFile> file;
        QImage image;  // drawn on again: a fresh page image costs more to map than to clear
    };
    struct Encoding {
        int page;
        std::future<Encoded> done;
    };
    std::deque<Encoding> encoding;
    std::vector<QImage> spare;
    const auto completeOldest = [&] {
        Encoding oldest = std::move(encoding.front());
        encoding.pop_front();
        Encoded done = oldest.done.get();
        spare.push_back(std::move(done.image));
        done.file->Commit();
        if (request.written) request.written(done.file->Target());
        if (request.progress) request.progress(oldest.page - from + 1, to - from + 1);
    };
    try {
        for (int page = from; page <= to; ++page) {
            QImage image;
            if (spare.empty()) {
                image = QImage(width, height, QImage::Format_RGB32);
            } else {
                image = std::move(spare.back());
                spare.pop_back();
            }
            if (image.isNull()) throw Exception("Not enough memory for a page image");
            image.fill(Qt::white);
            {
                QtDeviceContext canvas(image, request.dpi, request.dpi);
                session.RenderPage(page, canvas);
            }
            if (encoding.size() >= inFlight) completeOldest();
            // A single page has every core to itself.
            const int threads = from == to ? static_cast<int>(std::max(1u, std::thread::hardware_concurrency())) : 1;
            encoding.push_back(
                {page, std::async(std::launch::async,
                                  [image = std::move(image),
                                   file = oneStream ? request.output : PageImageFileName(request.output, page),
                                   threads]() mutable {
                                      const std::string png = EncodePng(image, threads);
                                      Encoded done{std::make_unique<AtomicFile>(file), std::move(image)};
                                      done.file->Write(png.data(), png.size());
                                      done.file->Sync();  // here, not in the ordered commits
                                      return done;
                                  })});
        }
    } catch (...) {
        // The pages before the one that failed are kept, unless one of them failed first.
        const std::exception_ptr failure = std::current_exception();
        while (!encoding.empty()) completeOldest();
        std::rethrow_exception(failure);
    }
    while (!encoding.empty()) completeOldest();
    session.Plug().SetCurrentPage(1);
}

}  // namespace

std::string PageImageFileName(const std::string& pattern, int page)
{
    // Only the last extension is split off: "a/b.c.png" for page 2 becomes "a/b.c-2.png".
    std::filesystem::path p(pattern);
    std::string stem = p.stem().string();
    std::string ext = p.has_extension() ? p.extension().string() : ".png";
    return (p.parent_path() / (stem + "-" + std::to_string(page) + ext)).string();
}

void AddQtExportFormats(ReportSession& session, QtPrintSpooler& spooler)
{
    // The spooler is captured by reference, so it must outlive the session's use of this format.
    session.AddExportFormat("pdf", [&spooler](ReportSession& s, const ExportRequest& r, int from, int to) {
        ExportPdf(s, spooler, r, from, to);
    });
    session.AddExportFormat("png", ExportPng);
}

}  // namespace qdx
