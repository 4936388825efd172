/*
 * Checks how a key and its modifiers become a preview command, using one table of cases and one
 * loop that passes each row to ClassifyPreviewKey. Nothing but the two values goes in, so no
 * window is needed and the rows may stand in any order. Many commands stand beside a near miss
 * that has to give None, such as Ctrl+W beside a plain W, so that ordinary typing is not taken for
 * a command.
 */
#include "preview/PreviewKeys.h"

#include <gtest/gtest.h>

namespace qdx {
namespace {

using K = PreviewKeyCommand;

// Only Ctrl changes the length of a scroll step, from 20 to 60; Shift leaves it alone, as Shift+Up
// shows with -20. Positive values go right and down, and commands other than Scroll carry 0, 0.
TEST(PreviewKeys, EveryKeyOfTheTable)
{
    const Qt::KeyboardModifiers none, ctrl(Qt::ControlModifier), shift(Qt::ShiftModifier);
    const Qt::KeyboardModifiers ctrlAltShift(Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    // The rows show how strict each key is about modifiers: Page Down works even with
    // Ctrl+Alt+Shift, V needs all three, and E takes Ctrl alone, since adding Shift gives None.
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        K::Kind kind;
        int dx, dy;
    } cases[] = {
        {Qt::Key_Left, none, K::Scroll, -20, 0},
        {Qt::Key_Left, ctrl, K::Scroll, -60, 0},
        {Qt::Key_Right, none, K::Scroll, 20, 0},
        {Qt::Key_Right, ctrl | shift, K::Scroll, 60, 0},
        {Qt::Key_Down, none, K::Scroll, 0, 20},
        {Qt::Key_Down, ctrl, K::Scroll, 0, 60},
        {Qt::Key_Up, shift, K::Scroll, 0, -20},
        {Qt::Key_Up, ctrl, K::Scroll, 0, -60},
        {Qt::Key_PageDown, none, K::NextPage, 0, 0},
        {Qt::Key_PageDown, ctrlAltShift, K::NextPage, 0, 0},
        {Qt::Key_PageUp, ctrl, K::PreviousPage, 0, 0},
        {Qt::Key_V, ctrlAltShift, K::About, 0, 0},
        {Qt::Key_V, ctrl, K::None, 0, 0},
        {Qt::Key_V, Qt::ControlModifier | Qt::AltModifier, K::None, 0, 0},
        {Qt::Key_P, ctrl, K::MatrixFile, 0, 0},
        {Qt::Key_P, none, K::None, 0, 0},
        {Qt::Key_R, ctrl | shift, K::RtfFile, 0, 0},
        {Qt::Key_R, shift, K::None, 0, 0},
        {Qt::Key_Plus, Qt::KeypadModifier, K::ZoomIn, 0, 0},
        {Qt::Key_Plus, Qt::KeypadModifier | Qt::ControlModifier, K::ZoomIn, 0, 0},
        {Qt::Key_Plus, shift, K::None, 0, 0},  // the plus of the main keyboard
        {Qt::Key_Minus, Qt::KeypadModifier, K::ZoomOut, 0, 0},
        {Qt::Key_Minus, none, K::None, 0, 0},
        {Qt::Key_A, ctrl, K::None, 0, 0},
        // A desktop program's keys.
        {Qt::Key_Plus, ctrl | shift, K::ZoomIn, 0, 0},
        {Qt::Key_Equal, ctrl, K::ZoomIn, 0, 0},
        {Qt::Key_Equal, none, K::None, 0, 0},
        {Qt::Key_Minus, ctrl, K::ZoomOut, 0, 0},
        {Qt::Key_Home, none, K::FirstPage, 0, 0},
        {Qt::Key_End, none, K::LastPage, 0, 0},
        {Qt::Key_Escape, none, K::Close, 0, 0},
        {Qt::Key_W, ctrl, K::Close, 0, 0},
        {Qt::Key_Q, ctrl, K::Close, 0, 0},
        {Qt::Key_W, none, K::None, 0, 0},
        {Qt::Key_O, ctrl, K::Open, 0, 0},
        {Qt::Key_E, ctrl, K::ExportPdf, 0, 0},
        {Qt::Key_E, ctrl | shift, K::None, 0, 0},
        {Qt::Key_E, none, K::None, 0, 0},
        {Qt::Key_F11, none, K::FullScreen, 0, 0},
        {Qt::Key_F9, none, K::Sidebar, 0, 0},
        {Qt::Key_F9, ctrl, K::None, 0, 0},
        {Qt::Key_F8, none, K::Continuous, 0, 0},
        {Qt::Key_F8, shift, K::Continuous, 0, 0},
        {Qt::Key_F8, Qt::AltModifier, K::None, 0, 0},
        {Qt::Key_0, ctrl, K::WholePage, 0, 0},
        {Qt::Key_1, ctrl, K::TrueSize, 0, 0},
        {Qt::Key_1, none, K::None, 0, 0},
        {Qt::Key_Return, none, K::Enter, 0, 0},
        {Qt::Key_Enter, Qt::KeypadModifier, K::Enter, 0, 0},
    };
    for (const auto& c : cases) {
        const K command = ClassifyPreviewKey(c.key, c.modifiers);
        // std::hex stays in force for the rest of the message, so the modifiers are printed in
        // hexadecimal as well. EXPECT lets the loop go on, and one run names all the failing rows.
        EXPECT_EQ(command.kind, c.kind) << std::hex << c.key << " " << c.modifiers.toInt();
        EXPECT_EQ(command.dx, c.dx) << std::hex << c.key;
        EXPECT_EQ(command.dy, c.dy) << std::hex << c.key;
    }
}

}  // namespace
}  // namespace qdx
