// Replaying a page somewhere other than the page box: for the find's texts, the thumbnails and
// the pages of the continuous view.
#include "engine/TQDXPrintPlug.h"
#include "preview/QtPreviewWindow.h"

namespace qdx {

bool QtPreviewWindow::CanReplayOffscreen() const
{
    return !detached_ && plug_.OutputMode() == omScreen && !plug_.Painting() && plug_.HasPrinter();
}

bool QtPreviewWindow::ReplayOffscreen(DeviceContext& canvas, int page)
{
    if (!CanReplayOffscreen()) return false;
    const int shown = plug_.CurrentPage();
    // The reader's page comes back, also after a failed replay.
    struct Restore {
        QtPreviewWindow& window;
        DeviceContext& canvas;
        int shown;
        ~Restore()
        {
            window.plug_.SetCurrentPage(shown);
            // While canvas_ is set, a number the user is typing into the page edit is left alone.
            window.SetPageEditText(std::to_string(shown));
            window.canvas_ = nullptr;
            window.plug_.CanvasGone(&canvas);
            window.plug_.SetPainting(false);
        }
    };
    // The replay draws on the page canvas the window hands out.
    canvas_ = &canvas;
    plug_.SetPainting(true);
    Restore restore{*this, canvas, shown};
    plug_.SetCurrentPage(page);
    plug_.ShowPage(page);
    return true;
}

}  // namespace qdx
