// The page sidebar and the continuous view: F9 and F8 and their menu entries, thumbnails drawn
// only in view and kept, a click on one turns the page, the page shown marked; pages one under
// another, the wheel through the report, the page shown following it, the page buttons, page
// box and zoom at work there, and only the pages in view replayed.
#include "PreviewFixture.h"

#include "preview/ContinuousView.h"
#include "preview/PageSidebar.h"
#include "render/PageShadow.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

namespace qdx::testing {
namespace {

class PreviewViewsTest : public PreviewTest {
protected:
    void Open(int pages)
    {
        OpenReport(pages);
        Window().Form()->resize(900, 700);
        Window().Form()->show();
        Settle();
    }
    void Key(Qt::Key key) { QTest::keyClick(Window().Form(), key); }
    PageSidebar* Sidebar() { return Control<PageSidebar>("PageSidebar"); }
    ContinuousView* Continuous() { return Control<ContinuousView>("ContinuousView"); }
    std::string PageEdit() { return Window().PageEditText(); }
    // Paints what the view shows now, as the screen would.
    static void Paint(QAbstractScrollArea* view) { view->viewport()->grab(); }
    static int PagesInView(ContinuousView* view)
    {
        int pages = 0;
        for (int page = 1; page <= view->PageCount(); ++page)
            pages += view->PageRect(page).intersects(view->viewport()->rect());
        return pages;
    }
    void Wheel(QWidget* target, int steps)
    {
        const QPoint at = target->rect().center();
        QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, -120 * steps), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(target, &wheel);
    }
};

TEST_F(PreviewViewsTest, F9AndTheMenuShowTheSidebarWithoutMovingAButton)
{
    Open(30);
    std::map<QString, QRect> before;
    const auto controls = [&] {
        std::vector<QWidget*> named;
        for (QWidget* control : Window().Toolbar()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!control->objectName().isEmpty()) named.push_back(control);
        return named;
    };
    for (QWidget* control : controls()) before[control->objectName()] = control->geometry();
    ASSERT_GE(before.size(), 10u);
    EXPECT_FALSE(Sidebar()->isVisible());
    Key(Qt::Key_F9);
    ASSERT_TRUE(Sidebar()->isVisible());
    EXPECT_TRUE(Action("miMiniaturas")->isChecked());
    for (QWidget* control : controls())
        EXPECT_EQ(control->geometry(), before[control->objectName()]) << control->objectName().toStdString();
    // Page width is what is left beside the sidebar: no sideways scrolling.
    Settle();
    EXPECT_FALSE(Window().PageScroller()->horizontalScrollBar()->isVisible());
    Action("miMiniaturas")->trigger();
    EXPECT_FALSE(Sidebar()->isVisible());
    EXPECT_FALSE(Action("miMiniaturas")->isChecked());
}

TEST_F(PreviewViewsTest, ThumbnailsAreDrawnOnlyInViewAndKept)
{
    Open(300);
    Key(Qt::Key_F9);
    Paint(Sidebar());
    const int inView = Sidebar()->ThumbnailsDrawn();
    EXPECT_GT(inView, 0);
    EXPECT_LT(inView, 10);
    Paint(Sidebar());  // again: the thumbnails kept are not drawn again
    EXPECT_EQ(Sidebar()->ThumbnailsDrawn(), inView);
    // Far on, only the thumbnails that come into view are drawn.
    Window().LastPage();
    Paint(Sidebar());
    EXPECT_LE(Sidebar()->ThumbnailsDrawn(), 2 * inView + 1);
    EXPECT_EQ(Sidebar()->MarkedPage(), 300);
    EXPECT_TRUE(Sidebar()->viewport()->rect().contains(Sidebar()->ThumbnailRect(300)));
    // A thumbnail is the page drawn small: not all paper. Its text is a few pixels high, drawn
    // lighter or darker by the fonts a machine has, so the ink is told from the paper around it
    // rather than by a fixed grey.
    const QImage shot = Sidebar()->viewport()->grab().toImage();
    const QRect inside = Sidebar()->ThumbnailRect(300).adjusted(2, 2, -2, -2);
    const int paper = qGray(shot.pixel(inside.bottomRight()));
    int darkest = 255;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) darkest = std::min(darkest, qGray(shot.pixel(x, y)));
    EXPECT_GE(paper, 230);
    EXPECT_LT(darkest, paper - 40) << "paper " << paper;
}

TEST_F(PreviewViewsTest, AClickOnAThumbnailTurnsToItsPageWhichIsMarked)
{
    Open(12);
    Key(Qt::Key_F9);
    const QRect third = Sidebar()->ThumbnailRect(3);
    QTest::mouseClick(Sidebar()->viewport(), Qt::LeftButton, {}, third.center());
    EXPECT_EQ(Plug().CurrentPage(), 3);
    EXPECT_EQ(PageEdit(), "3");
    EXPECT_EQ(Sidebar()->MarkedPage(), 3);
    Control<QPushButton>("bttProxima")->click();
    EXPECT_EQ(Sidebar()->MarkedPage(), 4);
    // The mark is drawn round the page shown only.
    const QImage shot = Sidebar()->viewport()->grab().toImage();
    const QColor mark = Sidebar()->palette().color(QPalette::Highlight);
    const auto marked = [&](int page) {
        const QRect box = Sidebar()->ThumbnailRect(page);
        return shot.pixelColor(box.left() + 2, box.bottom() + 16) == mark;  // beside the page number
    };
    EXPECT_TRUE(marked(4));
    EXPECT_FALSE(marked(3));
}

TEST_F(PreviewViewsTest, TheContinuousViewShowsPagesOneUnderAnotherAndFollowsTheWheel)
{
    Open(1000);
    Key(Qt::Key_F8);
    ContinuousView* view = Continuous();
    ASSERT_TRUE(view->isVisible());
    EXPECT_FALSE(Window().PageScroller()->isVisible());
    EXPECT_TRUE(Action("miContinuo")->isChecked());
    // One under another, a gap between them.
    const QRect first = view->PageRect(1), second = view->PageRect(2);
    EXPECT_EQ(first.left(), second.left());
    EXPECT_GT(second.top(), first.bottom() + 1);
    EXPECT_EQ(first.size(), Window().PageBoxWidget()->size());

    // The wheel scrolls on through the pages; the page shown follows.
    while (Plug().CurrentPage() < 3) Wheel(view->viewport(), 3);
    EXPECT_EQ(Plug().CurrentPage(), 3);
    EXPECT_EQ(PageEdit(), "3");
    EXPECT_EQ(view->PageShown(), 3);
    EXPECT_TRUE(Control<QPushButton>("bttPrimeira")->isEnabled());

    // Page buttons and the page box scroll the view to their page.
    Control<QPushButton>("bttProxima")->click();
    EXPECT_EQ(view->PageShown(), 4);
    EXPECT_LE(std::abs(view->PageRect(4).top() - QtPreviewWindow::kPageMargin), 1);
    auto* edit = Control<QLineEdit>("edtPagina");
    edit->setFocus();
    edit->setText(QStringLiteral("600"));
    edit->setModified(true);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(Plug().CurrentPage(), 600);
    EXPECT_EQ(view->PageShown(), 600);
    EXPECT_TRUE(view->viewport()->rect().contains(view->PageRect(600).topLeft()));

    // Zoom: the pages grow and the page shown stays in view.
    const int width = view->PageRect(600).width();
    Window().ZoomIn();
    EXPECT_GT(view->PageRect(600).width(), width);
    EXPECT_EQ(Plug().CurrentPage(), 600);
    EXPECT_LE(std::abs(view->PageRect(600).top() - QtPreviewWindow::kPageMargin), 1);

    Key(Qt::Key_End);
    EXPECT_EQ(view->PageShown(), 1000);
    EXPECT_TRUE(view->viewport()->rect().intersects(view->PageRect(1000)));
    Key(Qt::Key_F8);
    EXPECT_FALSE(view->isVisible());
    EXPECT_TRUE(Window().PageScroller()->isVisible());
    EXPECT_EQ(Plug().CurrentPage(), 1000);
}

TEST_F(PreviewViewsTest, APageReachedByScrollingIsTheSessionsPageAndLeavesTheViewWhereItWas)
{
    Open(20);
    Key(Qt::Key_F9);
    Key(Qt::Key_F8);
    ContinuousView* view = Continuous();
    struct Recorder : SessionObserver {
        std::vector<int> pages;
        void PageChanged(int page) override { pages.push_back(page); }
    } recorder;
    Session().AddObserver(&recorder);

    // One wheel step at a time: every step moves the view as far, also the ones that reach a page.
    QScrollBar* bar = view->verticalScrollBar();
    std::set<int> steps;
    while (Plug().CurrentPage() < 3) {
        const int before = bar->value();
        Wheel(view->viewport(), 1);
        steps.insert(bar->value() - before);
    }
    EXPECT_EQ(steps.size(), 1u);
    EXPECT_GT(*steps.begin(), 0);
    EXPECT_EQ(recorder.pages, (std::vector<int>{2, 3}));
    EXPECT_EQ(view->PageShown(), 3);
    EXPECT_EQ(PageEdit(), "3");
    EXPECT_EQ(Sidebar()->MarkedPage(), 3);
    EXPECT_TRUE(Control<QPushButton>("bttAnterior")->isEnabled());
    Session().RemoveObserver(&recorder);
}

TEST_F(PreviewViewsTest, APageOfTheContinuousViewIsThePageBoxsPictureOfItWithItsOwnNumber)
{
    OpenReport(ReportDocument({{"Página @PAGINA@ de @TOTALPAGINAS@", "um"},
                               {"Página @PAGINA@ de @TOTALPAGINAS@", "dois"},
                               {"Página @PAGINA@ de @TOTALPAGINAS@", "três"}}));
    Window().Form()->resize(900, 1000);
    Window().Form()->show();
    // 5 %: a zoom that divides, so that every rule of the preview's zoom applies, and small
    // enough for the next page to be in view.
    Window().ShowView(2, 5);
    Settle();
    const QImage boxShot = Window().PageBoxWidget()->grab().toImage();
    Window().ShowView(1, 5);
    Key(Qt::Key_F8);
    ContinuousView* view = Continuous();
    Settle();
    const QRect second = view->PageRect(2);
    ASSERT_TRUE(view->viewport()->rect().contains(second));
    // The sheet itself; the page box leaves its shadow to the window around it.
    const QRect sheet(0, 0, second.width() - kPageShadowPixels, second.height() - kPageShadowPixels);
    const QImage shot = view->viewport()->grab().toImage().copy(second).copy(sheet);
    EXPECT_EQ(shot.convertToFormat(QImage::Format_RGB32), boxShot.copy(sheet).convertToFormat(QImage::Format_RGB32));
    // Drawing the other pages turned no page.
    EXPECT_EQ(Plug().CurrentPage(), 1);
    EXPECT_EQ(PageEdit(), "1");
}

TEST_F(PreviewViewsTest, TheContinuousViewReplaysOnlyThePagesInView)
{
    Open(10000);
    Key(Qt::Key_F8);
    ContinuousView* view = Continuous();
    Window().FitWholePage();
    Settle();
    const auto replaysOfAPaint = [&] {
        const long long before = view->PagesDrawn();
        Paint(view);
        return view->PagesDrawn() - before;
    };
    const struct {
        const char* where;
        int page;
    } places[] = {{"at the start", 1}, {"in the middle", 5000}, {"at the end", 10000}};
    for (const auto& place : places) {
        Window().ShowView(place.page, Plug().ZoomNumber());
        const int inView = PagesInView(view);
        EXPECT_GE(inView, 1) << place.where;
        EXPECT_LE(inView, 3) << place.where;
        EXPECT_EQ(replaysOfAPaint(), inView) << place.where;
    }
    // A scroll step repaints the strip it uncovers: the one or two pages there.
    view->ScrollBy(0, 30);
    const long long before = view->PagesDrawn();
    QCoreApplication::processEvents();
    EXPECT_LE(view->PagesDrawn() - before, 2);
}

}  // namespace
}  // namespace qdx::testing
