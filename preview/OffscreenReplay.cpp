// Replaying a page somewhere other than the page box: for the find's texts, the thumbnails and
// the pages of the continuous view.
#include "preview/QtPreviewWindow.h"

namespace qdx {

bool QtPreviewWindow::CanReplayOffscreen() const
{
    return !detached_ && session_.OnScreen() && !session_.Painting() && session_.HasPrinter();
}

bool QtPreviewWindow::ReplayOffscreen(DeviceContext& canvas, int page)
{
    if (!CanReplayOffscreen()) return false;
    TQDXPrintPlug& plug = session_.Plug();
    const int shown = plug.CurrentPage();
    // The reader's page comes back, also after a failed replay.
    struct Restore {
        QtPreviewWindow& window;
        DeviceContext& canvas;
        int shown;
        ~Restore()
        {
            window.session_.Plug().SetCurrentPage(shown);
            // While canvas_ is set, a number the user is typing into the page edit is left alone.
            window.SetPageEditText(std::to_string(shown));
            window.canvas_ = nullptr;
            window.session_.Plug().CanvasGone(&canvas);
            window.session_.Plug().SetPainting(false);
        }
    };
    // The replay draws on the page canvas the window hands out.
    canvas_ = &canvas;
    plug.SetPainting(true);
    Restore restore{*this, canvas, shown};
    plug.SetCurrentPage(page);
    plug.ShowPage(page);
    return true;
}

}  // namespace qdx
