// The zoom model on the window: the zoom buttons, box and menu, page width on resize and on
// the first activation, and the page box size that follows.
#include "PreviewFixture.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QPushButton>
#include <QResizeEvent>

namespace qdx::testing {
namespace {

// The fake printer's A4 page is 4961 x 7016 pixels; the page box adds 5 pixels of shadow.
class PreviewZoomTest : public PreviewTest {
protected:
    void SetUp() override { OpenReport(2); }
    int BoxIndex() { return Control<QComboBox>("cmbZoom")->currentIndex(); }
    void ChooseInBox(int index)
    {
        auto* box = Control<QComboBox>("cmbZoom");
        box->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which QComboBox keeps for a choice by the user,
        // so it is emitted by hand.
        emit box->activated(index);
    }
    QSize PageBox() { return Window().PageBoxWidget()->size(); }
};

TEST_F(PreviewZoomTest, FirstSeenAtPageWidth)
{
    // Zoom 0 stands for page width, entry 5 of the box.
    EXPECT_EQ(Zoom(), 0);
    EXPECT_EQ(BoxIndex(), 5);
    // The page fills the client width less 60 pixels, plus its shadow.
    EXPECT_EQ(PageBox().width(), Window().Form()->width() - 60 + 5);
}

TEST_F(PreviewZoomTest, ZoomBoxEntriesSetTheirZoom)
{
    // Each box is the scaled page, rounded, plus 5 pixels of shadow. At 75 % the width is 4961 *
    // 0.75 = 3720.75, so 3721 + 5 = 3726, and the height is 5262 + 5 = 5267.
    const struct {
        int index;
        long double zoom;
        QSize box;
    } cases[] = {
        {3, 100, {4966, 7021}}, {0, 25, {1245, 1759}}, {4, 200, {9927, 14037}},
        {1, 50, {2485, 3513}},  {2, 75, {3726, 5267}},
    };
    for (const auto& c : cases) {
        ChooseInBox(c.index);
        EXPECT_EQ(Zoom(), c.zoom) << c.index;
        EXPECT_EQ(BoxIndex(), c.index);
        EXPECT_EQ(PageBox(), c.box) << c.index;
    }
    ChooseInBox(5);  // "Largura"
    EXPECT_EQ(Zoom(), 0);
    EXPECT_EQ(PageBox().width(), Window().Form()->width() - 55);
}

TEST_F(PreviewZoomTest, ZoomMenuItemsSetTheirTag)
{
    Action("miDobro")->trigger();
    EXPECT_EQ(Zoom(), 200);
    EXPECT_EQ(BoxIndex(), 4);
    Action("miQuarto")->trigger();
    EXPECT_EQ(Zoom(), 25);
    EXPECT_EQ(BoxIndex(), 0);
    Action("miLarPagina")->trigger();
    EXPECT_EQ(Zoom(), 0);
    EXPECT_EQ(BoxIndex(), 5);
}

TEST_F(PreviewZoomTest, PercentagesStepByTenUpTo300)
{
    SetZoom(100);
    auto* in = Control<QPushButton>("bttMaisZoom");
    for (int i = 0; i < 5; ++i) in->click();
    EXPECT_EQ(Zoom(), 150);
    // QComboBox reports -1 when no entry is current.
    EXPECT_EQ(BoxIndex(), -1);  // no entry for 150 %
    // 4961 * 1.5 = 7441.5 becomes 7442, plus 5. The 2480.5 of 50 % becomes 2480, so halves go to
    // the even number.
    EXPECT_EQ(PageBox().width(), 7447);

    SetZoom(25);
    // 25 + 27 * 10 = 295 is still below 300, so one more click is allowed and reaches 305. The
    // limit is tested before the step and does not cut the result.
    for (int i = 0; i < 27; ++i) in->click();
    EXPECT_EQ(Zoom(), 295);
    in->click();
    EXPECT_EQ(Zoom(), 305);
    in->click();  // at or above 300 % nothing happens
    EXPECT_EQ(Zoom(), 305);

    SetZoom(200);
    // Ten clicks reach 300 and the last two change nothing.
    for (int i = 0; i < 12; ++i) in->click();
    EXPECT_EQ(Zoom(), 300);
}

TEST_F(PreviewZoomTest, ZoomOutStopsAtTenPercent)
{
    auto* out = Control<QPushButton>("bttMenosZoom");
    SetZoom(25);
    out->click();
    EXPECT_EQ(Zoom(), 15);
    out->click();
    // A full step would give 5, but here the result is held at 10, unlike at the upper limit.
    EXPECT_EQ(Zoom(), 10);
    out->click();
    EXPECT_EQ(Zoom(), 10);
    EXPECT_EQ(PageBox(), QSize(501, 707));
}

TEST_F(PreviewZoomTest, LevelsStepOneAtATime)
{
    auto* in = Control<QPushButton>("bttMaisZoom");
    auto* out = Control<QPushButton>("bttMenosZoom");
    // Small numbers are levels, which divide the page size instead of giving a percentage, so a
    // bigger level is a smaller page.
    Window().ZoomMenuClick(1);  // level 1
    ASSERT_EQ(Zoom(), 1.0L);
    out->click();
    // The L suffix is needed where long double is wider than double, since 1.6 would then not
    // equal 1.6L.
    EXPECT_EQ(Zoom(), 1.6L);
    // 4961 / 1.6 = 3100.6, rounded to 3101, plus 5.
    EXPECT_EQ(PageBox().width(), 3106);
    out->click();
    EXPECT_EQ(Zoom(), 2.6L);
    out->click();
    EXPECT_EQ(Zoom(), 4.0L);
    out->click();
    // 4.0 is the smallest size among the levels, as 1.0 is the biggest; a click beyond either end
    // changes nothing.
    EXPECT_EQ(Zoom(), 4.0L);
    in->click();
    in->click();
    in->click();
    EXPECT_EQ(Zoom(), 1.0L);
    in->click();
    EXPECT_EQ(Zoom(), 1.0L);
}

TEST_F(PreviewZoomTest, FromPageWidthOutIsSmallerAndInIsBigger)
{
    auto* in = Control<QPushButton>("bttMaisZoom");
    auto* out = Control<QPushButton>("bttMenosZoom");
    // Windows narrower and wider than the page at the levels' sizes.
    for (const QSize window : {QSize(800, 600), QSize(1200, 800), QSize(2400, 1200), QSize(6000, 3000)}) {
        Window().Form()->resize(window);
        Action("miLarPagina")->trigger();
        // Measured anew for each window, because the fitted width depends on it.
        const int fitted = PageBox().width();
        out->click();
        EXPECT_LT(PageBox().width(), fitted) << window.width();
        EXPECT_NE(Zoom(), 0) << window.width();

        // Back to page width, so that zooming in starts from the same fitted size as zooming out
        // did.
        Action("miLarPagina")->trigger();
        in->click();
        EXPECT_GT(PageBox().width(), fitted) << window.width();
    }
}

TEST_F(PreviewZoomTest, ResizeRefitsOnlyAtPageWidth)
{
    QWidget* form = Window().Form();
    SetZoom(200);
    const QSize box = PageBox();
    form->resize(700, 500);
    EXPECT_EQ(Zoom(), 200);
    EXPECT_EQ(PageBox(), box);
    EXPECT_EQ(BoxIndex(), 4);

    Action("miLarPagina")->trigger();
    form->resize(900, 600);
    const int wide = PageBox().width();
    // Only the width changes, so the narrower page box comes from the refit to the width.
    form->resize(600, 600);
    EXPECT_EQ(Zoom(), 0);
    EXPECT_LT(PageBox().width(), wide);
    EXPECT_EQ(BoxIndex(), 5);
}

TEST_F(PreviewZoomTest, FirstActivationAfterAJobFitsTheWidthOnce)
{
    Plug().SetFitWidthPending(true);
    // Moves away from page width, so that the fit on activation can be seen.
    SetZoom(50);
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(Window().Form(), &activate);
    EXPECT_EQ(Zoom(), 0);
    EXPECT_FALSE(Plug().FitWidthPending());
    SetZoom(50);
    // The first activation cleared the pending flag, so this one must leave the chosen 50 % alone.
    QCoreApplication::sendEvent(Window().Form(), &activate);
    EXPECT_EQ(Zoom(), 50);
}

// A job's window is painted at page width from its first paint, so its first activation, which
// comes after that paint, has nothing left to fit and paints the page no more, nor does the
// focus the page takes back with it.
TEST_F(PreviewZoomTest, AJobsWindowIsShownAtPageWidthAndItsFirstActivationRepaintsNothing)
{
    Plug().SetFitWidthPending(true);
    SetZoom(50);
    Window().Show();
    EXPECT_EQ(Zoom(), 0);
    EXPECT_EQ(PageBox().width(), Window().Form()->width() - 55);
    // Still the first activation's to take.
    EXPECT_TRUE(Plug().FitWidthPending());
    Settle();

    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint) ++paints;
            return false;
        }
    } counter;
    Window().PageBoxWidget()->installEventFilter(&counter);
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(Window().Form(), &activate);
    // The page, which shows no focus, takes it back with the activation.
    QFocusEvent focusIn(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(Window().PageBoxWidget(), &focusIn);
    Settle();
    EXPECT_FALSE(Plug().FitWidthPending());
    EXPECT_EQ(Zoom(), 0);
    EXPECT_EQ(counter.paints, 0);
    Window().PageBoxWidget()->removeEventFilter(&counter);
}

}  // namespace
}  // namespace qdx::testing
