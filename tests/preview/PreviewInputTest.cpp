// Keys and mouse: the key preview with every key of its table, and dragging the page.
#include "PreviewFixture.h"

#include "platform/Convert.h"
#include "tests/support/FileSizeLimit.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <filesystem>
#include <functional>

namespace qdx::testing {
namespace {

// Each test starts from the same state: three pages at 100 % zoom, with the scroll bars at 200
// across and 300 down, so that a move in either direction shows as an exact difference. The
// helpers fetch the bars and the page edit from the current window at each call instead of keeping
// pointers to them.
class PreviewInputTest : public PreviewTest {
protected:
    void SetUp() override
    {
        // The report has to be opened first, because the scroll bars and the page edit belong to
        // its preview window.
        OpenReport(3);
        SetZoom(100);  // a page larger than the window: both scroll bars have room
        // A scroll bar cuts a value down to its range, so this has to follow the zoom; on a
        // smaller page 200 and 300 might not be reached and the numbers below would not hold.
        H()->setValue(200);
        V()->setValue(300);
    }
    QScrollBar* H() { return Window().PageScroller()->horizontalScrollBar(); }
    QScrollBar* V() { return Window().PageScroller()->verticalScrollBar(); }
    QLineEdit* PageEdit() { return Control<QLineEdit>("edtPagina"); }
};

TEST_F(PreviewInputTest, ArrowsScrollOncePerPressWhereverTheFocusIs)
{
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int h, v;
    } cases[] = {
        {Qt::Key_Left, Qt::NoModifier, 180, 300},  {Qt::Key_Left, Qt::ControlModifier, 140, 300},
        {Qt::Key_Right, Qt::NoModifier, 220, 300}, {Qt::Key_Right, Qt::ControlModifier, 260, 300},
        {Qt::Key_Down, Qt::NoModifier, 200, 320},  {Qt::Key_Down, Qt::ControlModifier, 200, 360},
        {Qt::Key_Up, Qt::NoModifier, 200, 280},    {Qt::Key_Up, Qt::ControlModifier, 200, 240},
    };
    // The page edit takes the arrows as well; the toolbar, which takes no keys, passes them up;
    // the page, where the keys usually are, keeps them from the scroll area around it, which
    // would scroll once more.
    for (QWidget* target :
         {static_cast<QWidget*>(PageEdit()), static_cast<QWidget*>(Window().Toolbar()), Window().PageBoxWidget()}) {
        for (const auto& c : cases) {
            H()->setValue(200);
            V()->setValue(300);
            QTest::keyClick(target, c.key, c.modifiers);
            EXPECT_EQ(H()->value(), c.h) << c.key << " on " << target->objectName().toStdString();
            EXPECT_EQ(V()->value(), c.v) << c.key << " on " << target->objectName().toStdString();
        }
    }
}

TEST_F(PreviewInputTest, ScrollingStopsAtTheEnds)
{
    // Only 10 pixels are left for a step of 60, so the bar has to stop at 0 instead of reaching
    // -50.
    H()->setValue(10);
    QTest::keyClick(PageEdit(), Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(H()->value(), 0);
    // The maximum depends on the window's size, so it is read from the bar. Five pixels short of
    // it, a step of 20 must end exactly on it.
    V()->setValue(V()->maximum() - 5);
    QTest::keyClick(PageEdit(), Qt::Key_Down);
    EXPECT_EQ(V()->value(), V()->maximum());
}

TEST_F(PreviewInputTest, PageKeysTurnPages)
{
    QTest::keyClick(PageEdit(), Qt::Key_PageDown);
    EXPECT_EQ(Plug().CurrentPage(), 2);
    // Shift makes no difference to the page keys.
    QTest::keyClick(PageEdit(), Qt::Key_PageDown, Qt::ShiftModifier);
    EXPECT_EQ(Plug().CurrentPage(), 3);
    // Page 3 is the last one, so one more press has to leave the page as it is.
    QTest::keyClick(PageEdit(), Qt::Key_PageDown);
    EXPECT_EQ(Plug().CurrentPage(), 3);
    QTest::keyClick(Window().Toolbar(), Qt::Key_PageUp);
    EXPECT_EQ(Plug().CurrentPage(), 2);
    // The edit shows the new page although the key went to the toolbar.
    EXPECT_EQ(PageEdit()->text(), QStringLiteral("2"));
}

// Every way of turning a page shows the new page's top, the horizontal place kept: Page Down from
// the bottom of a page does not land on the next one's bottom.
TEST_F(PreviewInputTest, ATurnedPageShowsItsTop)
{
    const std::function<void()> turns[] = {
        [&] { QTest::keyClick(Window().PageBoxWidget(), Qt::Key_PageDown); },
        [&] { QTest::keyClick(Window().PageBoxWidget(), Qt::Key_PageUp); },
        [&] { QTest::keyClick(Window().PageBoxWidget(), Qt::Key_Space); },
        [&] { QTest::keyClick(Window().PageBoxWidget(), Qt::Key_Space, Qt::ShiftModifier); },
        [&] { QTest::keyClick(Window().PageBoxWidget(), Qt::Key_End); },
        [&] { QTest::keyClick(Window().PageBoxWidget(), Qt::Key_Home); },
        [&] { Control<QPushButton>("bttProxima")->click(); },
        [&] { Control<QPushButton>("bttAnterior")->click(); },
        [&] { Control<QPushButton>("bttUltima")->click(); },
        [&] { Control<QPushButton>("bttPrimeira")->click(); },
    };
    ASSERT_GT(V()->maximum(), 0);
    int page = Plug().CurrentPage();
    for (const auto& turn : turns) {
        V()->setValue(V()->maximum());
        turn();
        EXPECT_NE(Plug().CurrentPage(), page);
        page = Plug().CurrentPage();
        EXPECT_EQ(V()->value(), 0) << "on page " << page;
        EXPECT_EQ(H()->value(), 200) << "on page " << page;
    }
}

TEST_F(PreviewInputTest, SpaceAndShiftSpaceTurnPagesButNotInABox)
{
    QTest::keyClick(Window().PageBoxWidget(), Qt::Key_Space);
    EXPECT_EQ(Plug().CurrentPage(), 2);
    QTest::keyClick(Window().PageBoxWidget(), Qt::Key_Space);
    EXPECT_EQ(Plug().CurrentPage(), 3);
    QTest::keyClick(Window().PageBoxWidget(), Qt::Key_Space);
    EXPECT_EQ(Plug().CurrentPage(), 3);
    QTest::keyClick(Window().PageBoxWidget(), Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_EQ(Plug().CurrentPage(), 2);
    EXPECT_EQ(PageEdit()->text(), QStringLiteral("2"));
    // Typed into the page box, a space is a character of the box.
    PageEdit()->setFocus();
    QTest::keyClick(PageEdit(), Qt::Key_Space);
    EXPECT_EQ(Plug().CurrentPage(), 2);
}

// The arrows scroll within the page and, pressed at its bottom or top, go on to the next page's
// top or the previous page's bottom; the first and last pages end there.
TEST_F(PreviewInputTest, ArrowsPastThePageEdgesTurnIt)
{
    QWidget* page = Window().PageBoxWidget();
    V()->setValue(V()->maximum() - 5);
    QTest::keyClick(page, Qt::Key_Down);
    EXPECT_EQ(Plug().CurrentPage(), 1);
    EXPECT_EQ(V()->value(), V()->maximum());
    QTest::keyClick(page, Qt::Key_Down);
    EXPECT_EQ(Plug().CurrentPage(), 2);
    EXPECT_EQ(V()->value(), 0);
    QTest::keyClick(page, Qt::Key_Up);
    EXPECT_EQ(Plug().CurrentPage(), 1);
    EXPECT_EQ(V()->value(), V()->maximum());
    EXPECT_EQ(Control<QLineEdit>("edtPagina")->text(), QStringLiteral("1"));
    V()->setValue(0);
    QTest::keyClick(page, Qt::Key_Up);
    EXPECT_EQ(Plug().CurrentPage(), 1);
    EXPECT_EQ(V()->value(), 0);
    QTest::keyClick(page, Qt::Key_End);
    V()->setValue(V()->maximum());
    QTest::keyClick(page, Qt::Key_Down);
    EXPECT_EQ(Plug().CurrentPage(), 3);
    EXPECT_EQ(V()->value(), V()->maximum());
    // Sideways arrows never turn.
    H()->setValue(0);
    QTest::keyClick(page, Qt::Key_Left);
    EXPECT_EQ(Plug().CurrentPage(), 3);
}

TEST_F(PreviewInputTest, KeypadPlusAndMinusZoomAndReachTheEditToo)
{
    // Removes the page number, so that the text compared below holds nothing but the typed
    // characters.
    PageEdit()->clear();
    QTest::keyClick(PageEdit(), Qt::Key_Plus, Qt::KeypadModifier);
    // Each press changes the zoom by 10: 100 becomes 110, then two presses of minus bring it to
    // 90.
    EXPECT_EQ(Zoom(), 110);
    QTest::keyClick(PageEdit(), Qt::Key_Minus, Qt::KeypadModifier);
    QTest::keyClick(PageEdit(), Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(Zoom(), 90);
    // Keys are not consumed: the edit got its characters.
    EXPECT_EQ(PageEdit()->text(), QStringLiteral("+--"));
    // The main keyboard's plus is no zoom key.
    QTest::keyClick(PageEdit(), Qt::Key_Plus, Qt::ShiftModifier);
    EXPECT_EQ(Zoom(), 90);
}

TEST_F(PreviewInputTest, AboutMessage)
{
    // Only the first of these two keys may show the message. The comparison with a list of one
    // entry proves both that it came and that plain Ctrl+V added none.
    QTest::keyClick(PageEdit(), Qt::Key_V, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    QTest::keyClick(PageEdit(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Shown("ShowMessage"),
              std::vector<std::string>{std::string("QDXPrint - ") + QDX_MAKER_NAME + "\rVersão 1.0 Build 1.000216 "});
}

TEST_F(PreviewInputTest, CtrlRWritesTheRtfFileBeepsAndSaysWhere)
{
    QTest::keyClick(PageEdit(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(system.beeps, 1);
    const auto notes = Shown("Notify");
    // Stops the test here when there is no note, since notes[0] is read below.
    ASSERT_EQ(notes.size(), 1u);
    // TempDir() serves as a ready prefix: the file name follows it with no separator added.
    const std::string file = Plug().TempDir() + "QDXRTF.RTF";
    EXPECT_NE(notes[0].find(file), std::string::npos) << notes[0];
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_TRUE(Shown("MessageBox").empty());
}

TEST_F(PreviewInputTest, CtrlPWritesTheDotMatrixFileBeepsAndSaysWhere)
{
    QTest::keyClick(PageEdit(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(system.beeps, 1);
    const auto notes = Shown("Notify");
    ASSERT_EQ(notes.size(), 1u);
    const std::string file = Plug().TempDir() + "~QDXMATRX.~";
    EXPECT_NE(notes[0].find(file), std::string::npos) << notes[0];
    EXPECT_TRUE(std::filesystem::exists(file));
}

// The files of Ctrl+R and Ctrl+P are the session's exports: a format replaced in the session is
// what the keys write, and the file it names is the one the preview tells of.
TEST_F(PreviewInputTest, CtrlRAndCtrlPExportThroughTheSession)
{
    std::vector<std::string> asked;
    for (const std::string format : {"rtf", "matrix"}) {
        Session().AddExportFormat(
            format, [&asked, format, this](ReportSession&, const ExportRequest& request, int from, int to) {
                asked.push_back(format + " " + request.output + " " + std::to_string(from) + "-" + std::to_string(to));
                if (request.written) request.written(dir + "/" + format + ".out");
            });
    }
    QTest::keyClick(PageEdit(), Qt::Key_R, Qt::ControlModifier);
    QTest::keyClick(PageEdit(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(asked, (std::vector<std::string>{"rtf  1-3", "matrix  1-3"}));
    EXPECT_EQ(Shown("Notify"), (std::vector<std::string>{"Arquivo gravado: " + dir + "/rtf.out",
                                                         "Arquivo gravado: " + dir + "/matrix.out"}));
    EXPECT_EQ(system.beeps, 2);
}

// Ctrl+R and Ctrl+P where the disk takes no more: the system's reason in a message box, no beep,
// no note of a file, and nothing left in the folder.
TEST_F(PreviewInputTest, CtrlRAndCtrlPOnAFullDiskSayWhyAndLeaveNothing)
{
    const struct {
        Qt::Key key;
        const char* file;
    } cases[] = {{Qt::Key_R, "QDXRTF.RTF"}, {Qt::Key_P, "~QDXMATRX.~"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string file = Plug().TempDir() + c.file;
        // A file left by an earlier run would otherwise be taken for a remainder of this one.
        std::filesystem::remove(file);
        // Dialogs and beeps pile up over both keys, so the checks compare with the counts taken
        // before the key.
        const auto before = Shown("MessageBox").size();
        const int beeps = system.beeps;
        {
            // Files of this process may not grow past a few bytes while the key is handled.
            const testing::FileSizeLimit tiny(16);
            // Without the limit the write would succeed and the checks below would test the wrong
            // case.
            ASSERT_TRUE(tiny.Applied());
            QTest::keyClick(PageEdit(), c.key, Qt::ControlModifier);
        }
        const auto boxes = Shown("MessageBox");
        ASSERT_EQ(boxes.size(), before + 1);
        // Growing past the limit fails with EFBIG, and this is the system's text for it.
        EXPECT_EQ(boxes.back(), "Cannot write file " + file + ": File too large");
        EXPECT_EQ(system.beeps, beeps);
        EXPECT_TRUE(Shown("Notify").empty());
        std::vector<std::string> left;
        // Looks for the name anywhere in the file name, so a partial file with something added
        // before or after it is found too.
        for (const auto& e : std::filesystem::directory_iterator(Plug().TempDir()))
            if (e.path().filename().string().find(c.file) != std::string::npos) left.push_back(e.path().string());
        EXPECT_EQ(left, std::vector<std::string>{});
    }
}

TEST_F(PreviewInputTest, DraggingMovesThePageWithTheMouse)
{
    QWidget* box = Window().PageBoxWidget();
    const struct {
        Qt::MouseButton button;
        Qt::CursorShape cursor;
    } buttons[] = {{Qt::LeftButton, Qt::ClosedHandCursor}, {Qt::MiddleButton, Qt::SizeAllCursor}};
    for (const auto& b : buttons) {
        H()->setValue(200);
        V()->setValue(300);
        QTest::mousePress(box, b.button, Qt::NoModifier, QPoint(400, 500));
        // The next line reads through this pointer, so a missing cursor ends the test.
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), b.cursor);
        QTest::mouseMove(box, QPoint(390, 470));
        // The page follows the mouse, so the bars move against it: 200 + (400 - 390) = 210 and 300
        // + (500 - 470) = 330.
        EXPECT_EQ(H()->value(), 210);
        EXPECT_EQ(V()->value(), 330);
        QTest::mouseRelease(box, b.button, Qt::NoModifier, QPoint(390, 470));
        // An override cursor holds for the whole application, so the release has to take it away
        // again.
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
    // The right button drags nothing.
    H()->setValue(200);
    V()->setValue(300);
    QTest::mousePress(box, Qt::RightButton, Qt::NoModifier, QPoint(400, 500));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // Far enough to be plain: a drag would have put the bars at 300 and 500.
    QTest::mouseMove(box, QPoint(300, 300));
    EXPECT_EQ(H()->value(), 200);
    EXPECT_EQ(V()->value(), 300);
    QTest::mouseRelease(box, Qt::RightButton, Qt::NoModifier, QPoint(300, 300));
}

}  // namespace
}  // namespace qdx::testing
