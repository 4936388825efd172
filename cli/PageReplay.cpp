/*
 * Renders pages of an open session off screen, to gather their placed texts or to paint page 1 as
 * a picture. Both ways set the session's zoom before rendering and leave it changed; at the end
 * they set the current page back to 1.
 */
#include "cli/PageReplay.h"

#include "device/TextCaptureContext.h"
#include "platform/Convert.h"
#include "platform/Errors.h"
#include "platform/qt/QtDeviceContext.h"
#include "render/PageShadow.h"

#include <algorithm>

namespace qdx::cli {

namespace {

// A thumbnail is drawn at twice its size and scaled down, so that small print stays legible.
constexpr int kThumbnailOversampling = 2;

}  // namespace

void ForEachPageText(ReportSession& session, int from, int to,
                     const std::function<void(const std::vector<PlacedText>& texts)>& take)
{
    const long double printerDpi = session.PrinterDpi();
    // The zoom keeps the printer's exact resolution, while the device context takes whole dots per
    // inch.
    session.SetZoom(session.ZoomForDpi(printerDpi));
    const int dpi = static_cast<int>(RoundHalfEven(printerDpi));
    QImage scratch(1, 1, QImage::Format_RGB32);  // measures only; nothing is drawn on it
    QtDeviceContext measure(scratch, dpi, dpi);
    TextDevice device(measure);
    TextCaptureContext capture(measure, device);
    for (int page = from; page <= to; ++page) {
        device.BeginPage(page);
        session.RenderPage(page, capture);
        device.EndPage(page);
        // Handed on page by page, so a caller need not hold the whole report.
        for (const auto& texts : device.TakePages()) take(texts);
    }
    session.Plug().SetCurrentPage(1);
}

std::vector<std::vector<PlacedText>> CollectText(ReportSession& session, int from, int to)
{
    std::vector<std::vector<PlacedText>> pages;
    ForEachPageText(session, from, to, [&pages](const std::vector<PlacedText>& texts) { pages.push_back(texts); });
    return pages;
}

QImage Thumbnail(ReportSession& session, int size)
{
    const TQDXPrintPlug::SheetLayout sheet = session.ShownSheet();
    const long double longerInches = std::max(sheet.width, sheet.height) / 254.0L;  // tenths of mm
    // Also guards the division below.
    if (longerInches <= 0) throw Exception("No printer geometry to lay the pages out on");
    // For a sheet 2970 tenths of a millimetre long and size 256: 2 * 256 / 11.69 gives about 43.8
    // dpi.
    const long double dpi = kThumbnailOversampling * size / longerInches;
    session.SetZoom(session.ZoomForDpi(dpi));
    const int width = session.PageBoxWidth();
    const int height = session.PageBoxHeight();
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner scope ends the canvas before the image is read.
        const int d = static_cast<int>(RoundHalfEven(dpi));
        QtDeviceContext canvas(image, d, d);
        session.RenderPage(1, canvas);
    }
    session.Plug().SetCurrentPage(1);
    // Cuts the shadow off the right and bottom edges; at least one pixel remains.
    const QImage page = image.copy(0, 0, std::max(1, width - kPageShadowPixels), std::max(1, height - kPageShadowPixels));
    return page.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

}  // namespace qdx::cli
