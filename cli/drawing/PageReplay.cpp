#include "cli/drawing/PageReplay.h"
#include "cli/Language.h"

#include "platform/Convert.h"
#include "platform/Cp1252.h"
#include "platform/Errors.h"
#include "platform/Limits.h"
#include "platform/PrintableText.h"
#include "platform/qt/QtDeviceContext.h"
#include "render/PageShadow.h"

#include <algorithm>
#include <chrono>

namespace qdx::cli {

namespace {

// A thumbnail is drawn at twice its size and scaled down, so that small print stays legible.
constexpr int kThumbnailOversampling = 2;

}  // namespace

void ForEachPageText(ReportSession& session, int from, int to,
                     const std::function<void(const std::vector<PlacedText>& texts)>& take)
{
    const int dpi = static_cast<int>(RoundHalfEven(session.PrinterDpi()));
    QImage scratch(1, 1, QImage::Format_RGB32);  // measures only; nothing is drawn on it
    QtDeviceContext measure(scratch, dpi, dpi);
    // A page's texts at a time: a long report is never held whole.
    TextDevice device(measure);
    for (int page = from; page <= to; ++page) {
        session.RenderPage(page, device, PageTransform::View(1));
        for (const auto& texts : device.TakePages()) take(texts);
    }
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
    if (longerInches <= 0) throw Exception(Qdx::Tr("No printer geometry to lay the pages out on"));
    const long double dpi = kThumbnailOversampling * size / longerInches;
    session.SetZoom(session.ZoomForDpi(dpi));
    const int width = session.PageBoxWidth();
    const int height = session.PageBoxHeight();
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        const int d = static_cast<int>(RoundHalfEven(dpi));
        QtDeviceContext canvas(image, d, d);
        // A thumbnail is a picture, not a print: a page of millions of items is drawn as far
        // as a few seconds go.
        ReplayBudget budget;
        budget.until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kThumbnailDrawingMs);
        session.RenderPage(1, canvas, budget);
    }
    session.Plug().SetCurrentPage(1);
    const QImage page =
        image.copy(0, 0, std::max(1, width - kPageShadowPixels), std::max(1, height - kPageShadowPixels));
    QImage thumbnail = page.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // The resolution the picture has after scaling (the file's pHYs), not the drawing's.
    const long double longerMetres = std::max(sheet.width, sheet.height) / 10000.0L;
    const int perMetre =
        static_cast<int>(RoundHalfEven(std::max(thumbnail.width(), thumbnail.height()) / longerMetres));
    thumbnail.setDotsPerMeterX(perMetre);
    thumbnail.setDotsPerMeterY(perMetre);
    return thumbnail;
}

}  // namespace qdx::cli
