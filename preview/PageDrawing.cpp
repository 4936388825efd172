// Drawing a page as the page box shows it: for the page box itself, the find's texts, the
// thumbnails and the pages of the continuous view.
#include "device/PainterDevice.h"
#include "engine/TQDXPrintPlug.h"
#include "preview/QtPreviewWindow.h"

#include <optional>

namespace qdx {

bool QtPreviewWindow::CanDrawPage() const
{
    return !detached_ && plug_.OutputMode() == omScreen && !plug_.Painting() && plug_.HasPrinter();
}

bool QtPreviewWindow::DrawPage(ReportDevice& device, int page)
{
    if (!CanDrawPage()) return false;
    // A drawing works on the component's rendering state: no paint of the page box may start
    // in between.
    struct Painting {
        TQDXPrintPlug& plug;
        ~Painting() { plug.SetPainting(false); }
    } painting{plug_};
    plug_.SetPainting(true);
    plug_.RenderPage(page, device, plug_.ShownTransform());
    return true;
}

bool QtPreviewWindow::DrawPage(DeviceContext& canvas, int page)
{
    // In a page box of its own, white under the page and with its shadow, as the preview shows it.
    std::optional<Size> box;
    if (plug_.PreVisualizar()) box = Size{PageBoxWidth(), PageBoxHeight()};
    PainterDevice device(&canvas, box);
    return DrawPage(device, page);
}

}  // namespace qdx
