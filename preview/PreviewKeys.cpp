/*
 * Turns one key press into a command value by a single switch, keeping no state and acting on
 * nothing itself; a case whose modifiers don't match breaks out to the empty command at the end.
 */
#include "preview/PreviewKeys.h"

namespace qdx {

PreviewKeyCommand ClassifyPreviewKey(int key, Qt::KeyboardModifiers modifiers)
{
    using K = PreviewKeyCommand;
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    const bool alt = modifiers.testFlag(Qt::AltModifier);
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    // Ctrl triples the arrow step: Left gives dx -20, Ctrl+Left dx -60; positive values point
    // right and down.
    const int step = ctrl ? 60 : 20;

    switch (key) {
    case Qt::Key_Left: return {K::Scroll, -step, 0};
    case Qt::Key_Right: return {K::Scroll, step, 0};
    case Qt::Key_Down: return {K::Scroll, 0, step};
    case Qt::Key_Up: return {K::Scroll, 0, -step};
    case Qt::Key_PageDown: return {K::NextPage};
    case Qt::Key_PageUp: return {K::PreviousPage};
    case Qt::Key_Space:
        // With Ctrl or Alt held, Space yields None whatever Shift says.
        if (!ctrl && !alt) return {shift ? K::SpaceUp : K::SpaceDown};
        break;
    case Qt::Key_V:
        if (ctrl && alt && shift) return {K::About};
        break;
    case Qt::Key_P:
        if (ctrl) return {K::MatrixFile};
        break;
    case Qt::Key_R:
        if (ctrl) return {K::RtfFile};
        break;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        // Without Ctrl, the main keyboard's plus and equals yield None, so typing them doesn't
        // zoom.
        if (keypad || ctrl) return {K::ZoomIn};
        break;
    case Qt::Key_Minus:
    case Qt::Key_Underscore:
        if (keypad || ctrl) return {K::ZoomOut};
        break;
    case Qt::Key_Home: return {K::FirstPage};
    case Qt::Key_End: return {K::LastPage};
    case Qt::Key_Escape: return {K::Close};
    case Qt::Key_W:
    case Qt::Key_Q:
        if (ctrl) return {K::Close};
        break;
    case Qt::Key_O:
        if (ctrl) return {K::Open};
        break;
    case Qt::Key_E:
        // Stricter than Ctrl+P or Ctrl+R, which ignore Alt and Shift: Ctrl+Shift+E yields None.
        if (ctrl && !alt && !shift) return {K::ExportPdf};
        break;
    case Qt::Key_F11: return {K::FullScreen};
    case Qt::Key_F9:
        if (!ctrl && !alt) return {K::Sidebar};
        break;
    case Qt::Key_F8:
        if (!ctrl && !alt) return {K::Continuous};
        break;
    case Qt::Key_0:
        if (ctrl) return {K::WholePage};
        break;
    case Qt::Key_1:
        if (ctrl) return {K::TrueSize};
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter: return {K::Enter};
    default: break;
    }
    // The member defaults make this kind None with dx and dy 0.
    return {};
}

}  // namespace qdx
