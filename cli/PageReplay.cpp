#include "cli/PageReplay.h"

#include "device/TextCaptureContext.h"
#include "engine/HeadlessPreview.h"
#include "platform/Convert.h"
#include "platform/Errors.h"
#include "platform/qt/QtDeviceContext.h"
#include "render/Geometry.h"
#include "render/PageShadow.h"

#include <algorithm>

namespace qdx::cli {

namespace {

constexpr long double kMmPerInch = 25.399982L;  // as the printer geometry counts it
// A thumbnail is drawn at twice its size and scaled down, so that small print stays legible.
constexpr int kThumbnailOversampling = 2;

HeadlessPreview& PreviewOf(TQDXPrintPlug& plug)
{
    auto* preview = dynamic_cast<HeadlessPreview*>(plug.Preview());
    if (!preview || plug.Render().geometry.FScaleX <= 0) throw Exception("No printer geometry to lay the pages out on");
    return *preview;
}

// Clears the preview's canvas again when the replay ends, also by an exception.
struct CanvasGuard {
    HeadlessPreview& preview;
    ~CanvasGuard() { preview.canvas = nullptr; }
};

}  // namespace

Size PreparePageBox(TQDXPrintPlug& plug, long double dpi)
{
    HeadlessPreview& preview = PreviewOf(plug);
    RenderState& r = plug.Render();
    // The preview divides printer pixels by the zoom divisor; a percentage gives the resolution.
    const long double printerDpi = r.geometry.FScaleX * kMmPerInch;
    long double percent = 100.0L * dpi / printerDpi;
    if (percent <= 4) percent = 4.0001L;  // 1..4 would be read as a zoom level
    r.geometry.FZoom = percent;
    preview.SizePageArea();
    return {preview.PageBoxWidth(), preview.PageBoxHeight()};
}

void ReplayPage(TQDXPrintPlug& plug, DeviceContext& canvas, int page)
{
    HeadlessPreview& preview = PreviewOf(plug);
    preview.canvas = &canvas;
    CanvasGuard guard{preview};
    plug.SetCurrentPage(page);
    plug.ShowPage(page);
}

std::vector<std::vector<PlacedText>> CollectText(TQDXPrintPlug& plug, int from, int to)
{
    const long double printerDpi = plug.Render().geometry.FScaleX * kMmPerInch;
    PreparePageBox(plug, printerDpi);
    const int dpi = static_cast<int>(RoundHalfEven(printerDpi));
    QImage scratch(1, 1, QImage::Format_RGB32);  // measures only; nothing is drawn on it
    QtDeviceContext measure(scratch, dpi, dpi);
    TextDevice device(measure);
    TextCaptureContext capture(measure, device);
    for (int page = from; page <= to; ++page) {
        device.BeginPage(page);
        ReplayPage(plug, capture, page);
        device.EndPage(page);
    }
    plug.SetCurrentPage(1);
    return device.Pages();
}

QImage Thumbnail(TQDXPrintPlug& plug, int size)
{
    RenderState& r = plug.Render();
    const long double longerInches = std::max(PageWidth(r), PageHeight(r)) / 254.0L;  // tenths of mm
    if (longerInches <= 0) throw Exception("No printer geometry to lay the pages out on");
    const long double dpi = kThumbnailOversampling * size / longerInches;
    const Size box = PreparePageBox(plug, dpi);
    QImage image(box.cx, box.cy, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        const int d = static_cast<int>(RoundHalfEven(dpi));
        QtDeviceContext canvas(image, d, d);
        ReplayPage(plug, canvas, 1);
    }
    plug.SetCurrentPage(1);
    const QImage page =
        image.copy(0, 0, std::max(1, box.cx - kPageShadowPixels), std::max(1, box.cy - kPageShadowPixels));
    return page.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

}  // namespace qdx::cli
