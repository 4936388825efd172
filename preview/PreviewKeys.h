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
        SpaceDown,   // Space: the next page, unless a box or button has the focus
        SpaceUp,     // Shift+Space: the previous page, likewise
        About,       // Ctrl+Alt+Shift+V
        MatrixFile,  // Ctrl+P: the raw dot-matrix printout into its default file
        RtfFile,     // Ctrl+R: the RTF export into its default file
        ZoomIn,      // keypad plus, Ctrl++ (Ctrl+=)
        ZoomOut,     // keypad minus, Ctrl+-
        FirstPage,   // Home
        LastPage,    // End
        Close,       // Ctrl+W, Ctrl+Q, Esc
        Open,        // Ctrl+O: another report
        FullScreen,  // F11
        Sidebar,     // F9: the page thumbnails beside the page
        Continuous,  // F8: the pages one under another
        WholePage,   // Ctrl+0
        TrueSize,    // Ctrl+1
        Enter,       // Return or Enter: go to the page typed into the page edit
        ExportPdf,   // Ctrl+E: every page into a PDF file named in a save dialog
    };
    Kind kind = None;
    int dx = 0;
    int dy = 0;
};

PreviewKeyCommand ClassifyPreviewKey(int key, Qt::KeyboardModifiers modifiers);

}  // namespace qdx
