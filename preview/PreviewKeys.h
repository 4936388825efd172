// The preview's keyboard commands: what a key press asks of the window. Keys are never
// consumed; the focused control receives them as well.
#pragma once

#include <Qt>

namespace qdx {

struct PreviewKeyCommand {
    enum Kind {
        None,
        Scroll,  // scroll the page area by (dx, dy) pixels
        NextPage,
        PreviousPage,
        About,       // Ctrl+Alt+Shift+V
        MatrixFile,  // Ctrl+P: the raw dot-matrix printout into its default file
        RtfFile,     // Ctrl+R: the RTF export into its default file
        ZoomIn,      // keypad plus
        ZoomOut,     // keypad minus
    };
    Kind kind = None;
    int dx = 0;
    int dy = 0;
};

PreviewKeyCommand ClassifyPreviewKey(int key, Qt::KeyboardModifiers modifiers);

}  // namespace qdx
