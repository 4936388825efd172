// Replaying a page somewhere other than the page box: for the find's texts, the thumbnails and
// the pages of the continuous view.
#include "engine/TQDXPrintPlug.h"
#include "preview/QtPreviewWindow.h"

namespace qdx {

bool QtPreviewWindow::CanReplayOffscreen() const
{
    const RenderState& R = plug_.Render();
    return !detached_ && R.FOutputMode == omScreen && !plug_.Painting() && R.printer.FPrinterDC;
}

bool QtPreviewWindow::ReplayOffscreen(DeviceContext& canvas, int page)
{
    if (!CanReplayOffscreen()) return false;
    RenderState& R = plug_.Render();
    const int shown = plug_.CurrentPage();
    // The reader's page comes back, also after a failed replay.
    struct Restore {
        QtPreviewWindow& window;
        RenderState& R;
        int shown;
        ~Restore()
        {
            window.plug_.SetCurrentPage(shown);
            // While canvas_ is set, a number the user is typing into the page edit is left alone.
            window.SetPageEditText(std::to_string(shown));
            window.canvas_ = nullptr;
            R.FOutputDC = nullptr;
            window.plug_.SetPainting(false);
        }
    };
    canvas_ = &canvas;
    R.FOutputDC = &canvas;
    plug_.SetPainting(true);
    Restore restore{*this, R, shown};
    plug_.SetCurrentPage(page);
    plug_.ShowPage(page);
    return true;
}

}  // namespace qdx
