// Drawing a page as the page box shows it: for the page box itself, the find's texts, the
// thumbnails and the pages of the continuous view.
#include "device/PainterDevice.h"
#include "preview/QtPreviewWindow.h"

#include <optional>

namespace qdx {

bool QtPreviewWindow::CanDrawPage() const { return !detached_ && session_.CanDrawShownPage(); }

bool QtPreviewWindow::DrawPage(ReportDevice& device, int page)
{
    return !detached_ && session_.DrawShownPage(page, device);
}

bool QtPreviewWindow::DrawPage(DeviceContext& canvas, int page)
{
    // In a page box of its own, white under the page and with its shadow, as the preview shows it.
    std::optional<Size> box;
    if (session_.ShowsPageBox()) box = Size{PageBoxWidth(), PageBoxHeight()};
    PainterDevice device(&canvas, box);
    return DrawPage(device, page);
}

}  // namespace qdx
