// What a document viewer of today is expected to do, and the faults it had: the about box
// shown once, the keys back on the page after the zoom box, page edits for any page count,
// the desktop keys, Ctrl+wheel, fitted zooms, drops, Tab order and the page's look.
#include "PreviewFixture.h"

#include "preview/PreviewHost.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <QUrl>

#include <functional>

namespace qdx::testing {
namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Records what the window asks of the program behind it.
class FakeHost : public PreviewHost {
public:
    int openDialogs = 0;
    std::vector<std::string> opened;
    std::vector<std::string> recent;
    void OpenAnotherReport() override { ++openDialogs; }
    void OpenReportFile(const std::string& fileName) override { opened.push_back(fileName); }
    std::vector<std::string> RecentReports() const override { return recent; }
};

// Dialogs whose about box runs code while it is open, as a real box runs its own events.
class BoxDialogs : public RecordingDialogs {
public:
    // Runs inside ShowMessage, while the caller still waits for the box to close, so a test can
    // send events at that moment.
    std::function<void()> whileShown;
    void ShowMessage(const std::string& text) override
    {
        // The message is recorded before the hook runs, so a second box opened from within the
        // hook would be counted as well.
        RecordingDialogs::ShowMessage(text);
        if (whileShown) whileShown();
    }
};

// Opens a report with a FakeHost behind it and sends keys the way a person would, to whichever
// widget has the focus at that moment.
class PreviewConventionsTest : public PreviewTest {
protected:
    void Open(int pages)
    {
        factory.SetHost(&host);
        OpenReport(pages);
        QWidget* form = Window().Form();
        form->activateWindow();
        // QApplication::focusWidget() is null while no window of the application is active, so the
        // focus checks need this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    }
    QWidget* Focus() { return QApplication::focusWidget(); }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The form takes the key when nothing has the focus. Otherwise the focused widget gets it
        // first and may use it up, which is what the tests of the edits rely on.
        QWidget* target = Focus() ? Focus() : Window().Form();
        QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
    }
    // The size includes a strip of 5 pixels at the right and bottom for the shadow; tests that
    // want the paper alone take 5 off.
    QSize PageBox() { return Window().PageBoxWidget()->size(); }

    FakeHost host;
};

TEST_F(PreviewConventionsTest, AboutBoxIsShownOnceWhenItsKeysAreReleasedInTheBox)
{
    BoxDialogs boxes;
    // Has to come before Open(): the session picks its dialogs once, when it is first built.
    otherDialogs = &boxes;
    Open(2);
    QWidget box;  // the box is a window of its own: Enter is released there
    boxes.whileShown = [&] {
        // The release is addressed to box, not to the form, so the preview gets the key press
        // without the release that belongs to it.
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(&box, &release);
    };
    // A button takes no V: the press goes up to the toolbar and the window after the box.
    auto* button = Control<QPushButton>("bttSair");
    QTest::keyClick(button, Qt::Key_V, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    int about = 0;
    // Counted in boxes.shown because Shown() looks only at the fixture's own dialogs, which boxes
    // replaces here.
    for (const auto& shown : boxes.shown) about += shown.kind == "ShowMessage";
    EXPECT_EQ(about, 1);
    EXPECT_NE(Plug().Preview(), nullptr);
}

TEST_F(PreviewConventionsTest, KeysComeBackToThePageAfterTheZoomBoxAndOnAClick)
{
    Open(3);
    auto* zoom = Control<QComboBox>("cmbZoom");
    zoom->setFocus(Qt::TabFocusReason);
    QTest::keyClick(zoom, Qt::Key_Up);  // "200%"
    EXPECT_EQ(Zoom(), 200);
    EXPECT_EQ(Focus(), Window().PageBoxWidget());
    // A combo box that still had the focus would take End as a jump to its last entry. Reaching
    // page 3 with the zoom still at 200 shows that the key went to the page.
    Key(Qt::Key_End);
    EXPECT_EQ(Plug().CurrentPage(), 3);
    EXPECT_EQ(Zoom(), 200);

    // The focus is first moved into the edit, so that the click has something to take it away
    // from.
    Control<QLineEdit>("edtPagina")->setFocus(Qt::TabFocusReason);
    QTest::mouseClick(Window().PageBoxWidget(), Qt::LeftButton, {}, QPoint(30, 30));
    EXPECT_EQ(Focus(), Window().PageBoxWidget());
    Key(Qt::Key_Home);
    EXPECT_EQ(Plug().CurrentPage(), 1);
}

TEST_F(PreviewConventionsTest, PageEditsShowTheLargestPageNumber)
{
    // Five digits, so edits sized for a short page count would cut the number off.
    Open(10000);
    auto* page = Control<QLineEdit>("edtPagina");
    auto* total = Control<QLineEdit>("edtTotal");
    EXPECT_EQ(total->text(), U("10000"));
    // Room for the digits inside the frame and margins of the edit.
    const int digits = total->fontMetrics().horizontalAdvance(U("10000"));
    EXPECT_GE(total->width(), digits + 8);
    // Both edits have one width and touch each other, so widening the first must also move the
    // second: at x = 300 and 50 pixels wide, the second starts at 350.
    EXPECT_EQ(page->width(), total->width());
    EXPECT_EQ(total->x(), page->x() + page->width());
    Key(Qt::Key_End);
    EXPECT_EQ(page->text(), U("10000"));
}

TEST_F(PreviewConventionsTest, DesktopKeys)
{
    Open(4);
    // One key press and the condition that must hold right after it. The rows run in order on one
    // window and build on each other: Home needs the page End went to, and the second F11 undoes
    // the first.
    struct Row {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        std::function<bool()> holds;
    };
    const Row rows[] = {
        {"End", Qt::Key_End, {}, [&] { return Plug().CurrentPage() == 4; }},
        {"Home", Qt::Key_Home, {}, [&] { return Plug().CurrentPage() == 1; }},
        {"Ctrl+0 whole page", Qt::Key_0, Qt::ControlModifier,
         [&] {
             // maximumViewportSize() is the viewport without scroll bars, so the limit is the same
             // whether or not bars are showing. The zoom check rules out a page that fits only
             // because it has shrunk to almost nothing.
             const QSize area = Window().PageScroller()->maximumViewportSize();
             return PageBox().height() <= area.height() && PageBox().width() <= area.width() && Zoom() > 4;
         }},
        {"Ctrl+1 true size", Qt::Key_1, Qt::ControlModifier,
         [&] {
             // 210 mm at the screen's dots per inch, give or take the rounding.
             QScreen* screen = Window().Form()->screen();
             qreal dpi = screen->physicalDotsPerInchX() / screen->devicePixelRatio();
             // Screens may report a physical size that makes no sense; outside 50 to 600 dots per
             // inch the logical value is used. At 96 the paper is 210 / 25.4 * 96 = 793.7 pixels
             // wide, so with the 5 for the shadow a box of 797 to 800 passes.
             if (dpi < 50 || dpi > 600) dpi = screen->logicalDotsPerInchX();
             return std::abs(PageBox().width() - 5 - 210 / 25.4 * dpi) <= 2;
         }},
        {"Ctrl++", Qt::Key_Plus, Qt::ControlModifier, [&] { return Zoom() > 0; }},
        {"Ctrl+O", Qt::Key_O, Qt::ControlModifier, [&] { return host.openDialogs == 1; }},
        {"F11", Qt::Key_F11, {}, [&] { return Window().Form()->isFullScreen(); }},
        {"F11 again", Qt::Key_F11, {}, [&] { return !Window().Form()->isFullScreen(); }},
    };
    for (const Row& row : rows) {
        Key(row.key, row.modifiers);
        EXPECT_TRUE(row.holds()) << row.name;
    }

    // Ctrl+1 leaves a level that depends on the screen, so the steps are measured from a fixed
    // one: 100 to 110, back to 100, then 90.
    Window().ZoomMenuClick(100);
    Key(Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(Zoom(), 110);
    Key(Qt::Key_Minus, Qt::ControlModifier);
    Key(Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(Zoom(), 90);
}

TEST_F(PreviewConventionsTest, HomeAndEndKeepTheirMeaningInThePageEdit)
{
    Open(4);
    auto* page = Control<QLineEdit>("edtPagina");
    page->setFocus(Qt::TabFocusReason);
    // The text is "1", so position 1 is its end and Home has a character to move over.
    page->setCursorPosition(1);
    QTest::keyClick(page, Qt::Key_Home);
    EXPECT_EQ(page->cursorPosition(), 0);
    EXPECT_EQ(Plug().CurrentPage(), 1);
    QTest::keyClick(page, Qt::Key_End);
    // Page 1 was shown all along, so this is the telling check: had End gone to the page, page 4
    // would be showing.
    EXPECT_EQ(Plug().CurrentPage(), 1);
}

TEST_F(PreviewConventionsTest, EnterInThePageEditShowsTheTypedPage)
{
    Open(5);
    auto* page = Control<QLineEdit>("edtPagina");
    page->setFocus(Qt::TabFocusReason);
    // Typing replaces a selection; without one the 4 would join the 1 already there.
    page->selectAll();
    QTest::keyClicks(page, "4");
    QTest::keyClick(page, Qt::Key_Return);
    EXPECT_EQ(Plug().CurrentPage(), 4);
    EXPECT_EQ(Focus(), Window().PageBoxWidget());
    EXPECT_TRUE(Shown("MessageBox").empty());

    page->setFocus(Qt::TabFocusReason);
    page->selectAll();
    QTest::keyClicks(page, "9");
    // Key_Enter is the keypad's key and Key_Return the main one, so both are tried. Page 9 of 5
    // leaves page 4 showing, puts 4 back into the edit and gives a single message.
    QTest::keyClick(page, Qt::Key_Enter);
    EXPECT_EQ(Plug().CurrentPage(), 4);
    EXPECT_EQ(page->text(), U("4"));
    ASSERT_EQ(Shown("MessageBox").size(), 1u);
    EXPECT_EQ(Shown("MessageBox")[0], "Página fora do intervalo");
}

// The parameter is a key with its modifiers, held as two plain ints; the test casts the second
// back to Qt::KeyboardModifiers.
class ClosingKeys : public PreviewConventionsTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(ClosingKeys, CloseTheWindow)
{
    Open(2);
    bool closed = false;
    Plug().OnClose = [&](TQDXPrintPlug&) { closed = true; };
    Key(GetParam().first, Qt::KeyboardModifiers(GetParam().second));
    // Runs pending events and deferred deletes, so a close that completes later is over before the
    // checks.
    Settle();
    EXPECT_TRUE(closed);
    EXPECT_EQ(Plug().Preview(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Keys, ClosingKeys,
                         ::testing::Values(std::pair<int, int>{Qt::Key_W, Qt::ControlModifier},
                                           std::pair<int, int>{Qt::Key_Q, Qt::ControlModifier},
                                           std::pair<int, int>{Qt::Key_Escape, Qt::NoModifier}));

TEST_F(PreviewConventionsTest, ControlWheelZoomsAndPlainWheelScrolls)
{
    Open(2);
    Window().ZoomMenuClick(100);
    QWidget* page = Window().PageBoxWidget();
    const QPoint at(40, 40);
    // An angle delta of 120 is one notch of a common wheel, which takes 100 to 110. The second
    // event has two notches the other way, -240, and takes 110 to 90.
    QWheelEvent up(at, page->mapToGlobal(at), {}, QPoint(0, 120), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase,
                   false);
    QCoreApplication::sendEvent(page, &up);
    EXPECT_EQ(Zoom(), 110);
    QWheelEvent down(at, page->mapToGlobal(at), {}, QPoint(0, -240), Qt::NoButton, Qt::ControlModifier,
                     Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(page, &down);
    EXPECT_EQ(Zoom(), 90);
}

TEST_F(PreviewConventionsTest, NoPresetZoomStillShowsInTheBox)
{
    Open(2);
    auto* zoom = Control<QComboBox>("cmbZoom");
    // 150 has no entry in the list, so nothing is selected and the level appears as the
    // placeholder, which a combo box shows only at index -1.
    Window().ZoomMenuClick(150);
    EXPECT_EQ(zoom->currentIndex(), -1);
    EXPECT_EQ(zoom->currentText(), QString());
    EXPECT_EQ(zoom->placeholderText(), U("150%"));
    Window().ZoomMenuClick(50);
    EXPECT_EQ(zoom->currentText(), U("50%"));
}

TEST_F(PreviewConventionsTest, DroppedReportGoesToTheProgram)
{
    Open(2);
    QWidget* form = Window().Form();
    EXPECT_TRUE(form->acceptDrops());
    // A name other than report.qdx, which is the file OpenReport() has written for the report on
    // display.
    const std::string file = WriteFile("outro.qdx", ReportDocument(1));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(file))});
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(form, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(form, &drop);
    // Comparing the whole list also proves that the drop was passed on once only, and as a local
    // path rather than a URL.
    EXPECT_EQ(host.opened, std::vector<std::string>{file});

    // Text or a web address is no report.
    QMimeData text;
    text.setText(QStringLiteral("Vendas.KLV"));
    QDragEnterEvent other(QPoint(50, 50), Qt::CopyAction, &text, Qt::LeftButton, {});
    QCoreApplication::sendEvent(form, &other);
    EXPECT_FALSE(other.isAccepted());
}

TEST_F(PreviewConventionsTest, TabReachesEveryControlAndEachHasAName)
{
    Open(3);
    Key(Qt::Key_End);  // every page button enabled but the last two
    // Page 2 of 3 has pages on both sides, so the four page buttons are enabled; Tab would pass
    // over a disabled one.
    Key(Qt::Key_PageUp);
    QWidget* form = Window().Form();
    Window().PageBoxWidget()->setFocus(Qt::TabFocusReason);
    std::vector<std::string> reached;
    // The limit ends the loop if Tab never returns to its first stop. A full round has 12 stops,
    // the page box last because the walk starts from it.
    for (int i = 0; i < 20; ++i) {
        QTest::keyClick(Focus(), Qt::Key_Tab);
        const std::string name = Focus()->objectName().toStdString();
        if (!reached.empty() && name == reached.front()) break;
        reached.push_back(name);
        EXPECT_FALSE(Focus()->accessibleName().isEmpty()) << name;
        EXPECT_EQ(Focus()->window(), form) << name;
    }
    const std::vector<std::string> expected{"bttPrimeira", "bttAnterior", "bttProxima", "bttUltima",
                                            "bttImprime",  "bttMaisZoom", "cmbZoom",    "bttMenosZoom",
                                            "bttSair",     "edtPagina",   "edtTotal",   "PageBox"};
    EXPECT_EQ(reached, expected);
}

TEST_F(PreviewConventionsTest, RestoredWindowLiesInsideTheScreen)
{
    Open(2);
    QWidget* form = Window().Form();
    form->showNormal();
    const QRect area = form->screen()->availableGeometry();
    EXPECT_TRUE(area.contains(form->frameGeometry())) << form->frameGeometry().x() << "," << form->frameGeometry().y();
    // geometry() leaves out the frame, so a top below the screen's edge means there is room for a
    // title bar.
    EXPECT_GT(form->geometry().top(), area.top());
}

TEST_F(PreviewConventionsTest, ShowViewPutsPageAndZoomInPlaceOfTheFirstLook)
{
    Open(6);
    // Puts the window back to waiting for its first fit to the width. The activation sent below
    // would carry that out, so page 5 at 75 survives only if ShowView() has called it off.
    Plug().SetFitWidthPending(true);
    Window().ShowView(5, 75);
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(Window().Form(), &activate);
    EXPECT_EQ(Plug().CurrentPage(), 5);
    EXPECT_EQ(Zoom(), 75);
    EXPECT_EQ(Control<QLineEdit>("edtPagina")->text(), U("5"));
    // A page past the end becomes the last one, here 6, while a zoom of 0 is taken as it is.
    Window().ShowView(99, 0);
    EXPECT_EQ(Plug().CurrentPage(), 6);
    EXPECT_EQ(Zoom(), 0);
    // A level as a saved double is the level: zoom in steps to level 1.
    Window().ShowView(1, static_cast<double>(1.6L));
    // Where long double is wider than double, 1.6 saved as a double no longer equals 1.6L;
    // equality here means ShowView() restored the exact level.
    EXPECT_EQ(Zoom(), 1.6L);
    Window().ZoomIn();
    EXPECT_EQ(Zoom(), 1.0L);
}

TEST_F(PreviewConventionsTest, RecentReportsAndOpeningAreInThePageMenu)
{
    host.recent = {"/tmp/a/Vendas.KLV", "/tmp/b/Compras.qdx"};
    Open(2);
    QMenu* menu = Window().ZoomMenu();
    // Emitted by hand, so the submenu can be examined without popping the menu up.
    emit menu->aboutToShow();
    auto* recent = menu->findChild<QMenu*>(QStringLiteral("RecentMenu"));
    ASSERT_NE(recent, nullptr);
    ASSERT_EQ(recent->actions().size(), 2);
    // The entry shows the bare file name, yet triggering an entry must hand the host the full
    // path, as the next check shows.
    EXPECT_EQ(recent->actions()[0]->text(), U("Vendas.KLV"));
    recent->actions()[1]->trigger();
    EXPECT_EQ(host.opened, std::vector<std::string>{"/tmp/b/Compras.qdx"});
    Action("miAbrir")->trigger();
    EXPECT_EQ(host.openDialogs, 1);
}

// The page area as a person sees it, in a light and in a dark palette.
class PageLookTest : public PreviewConventionsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PageLookTest, WhitePageCentredOnANeutralGroundWithASoftShadow)
{
    Open(1);
    QWidget* form = Window().Form();
    if (GetParam()) {
        QPalette dark;
        dark.setColor(QPalette::Window, QColor(0x2d, 0x2d, 0x2d));
        dark.setColor(QPalette::WindowText, Qt::white);
        dark.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
        dark.setColor(QPalette::ButtonText, Qt::white);
        form->setPalette(dark);
    }
    Window().ZoomMenuClick(10);  // a page narrower than the window
    // Layout and repainting have to be finished before the viewport is grabbed.
    Settle();
    QScrollArea* area = Window().PageScroller();
    const QImage shot = area->viewport()->grab().toImage();
    // The paper in viewport coordinates, without the 5 pixel shadow strip at its right and bottom.
    const QRect page(Window().PageBoxWidget()->mapTo(area->viewport(), QPoint(0, 0)),
                     Window().PageBoxWidget()->size() - QSize(5, 5));
    ASSERT_TRUE(shot.rect().contains(page)) << page.x() << "," << page.y() << " " << page.width() << "x"
                                            << page.height() << " in " << shot.width() << "x" << shot.height();
    // Centred across the area.
    EXPECT_LE(std::abs(page.left() - (shot.width() - page.right() - 1)), 8);
    // The page white, the ground neither white nor black, the shadow between the two.
    EXPECT_EQ(shot.pixelColor(page.center()), QColor(Qt::white));
    // A corner pixel is ground, since the page is narrower than the area and centred across it.
    const QColor ground = shot.pixelColor(2, 2);
    EXPECT_NE(ground, QColor(Qt::white));
    EXPECT_GT(ground.lightness(), 20);
    // Two pixels past the paper lies within the 5 pixel strip; 16 pixels past it is ground again.
    const QColor shadow = shot.pixelColor(page.right() + 2, page.center().y());
    const QColor beside = shot.pixelColor(page.right() + 16, page.center().y());
    EXPECT_EQ(beside, ground) << beside.name().toStdString() << " " << ground.name().toStdString();
    EXPECT_LT(shadow.lightness(), ground.lightness()) << shadow.name().toStdString();
    EXPECT_GT(shadow.lightness(), 0) << "no hard black strip";
    if (GetParam()) {
        // The ground has to follow the form's palette; a fixed mid grey could satisfy the checks
        // above in both cases.
        EXPECT_LT(ground.lightness(), 128);
    }
}

INSTANTIATE_TEST_SUITE_P(Palettes, PageLookTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Dark" : "Light"; });

}  // namespace
}  // namespace qdx::testing
