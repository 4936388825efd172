// The window's life: closing it in every way, OnClose and OnRelease, a new job, and painting
// the page in the paint event.
#include "PreviewFixture.h"

#include "platform/Errors.h"

#include <QPointer>
#include <QPushButton>

#include <filesystem>

namespace qdx::testing {
namespace {

class PreviewLifecycleTest : public PreviewTest {
protected:
    ~PreviewLifecycleTest() override { session.reset(); }  // its events write into this fixture
    void Watch()
    {
        TQDXPrintPlug* component = &Plug();
        Plug().OnClose = [this, component](TQDXPrintPlug& sender) {
            EXPECT_EQ(&sender, component);
            events.push_back("OnClose");
        };
        Plug().OnRelease = [this, component](TQDXPrintPlug& sender) {
            EXPECT_EQ(&sender, component);
            events.push_back("OnRelease");
        };
    }
    std::vector<std::string> events;
};

TEST_F(PreviewLifecycleTest, EveryWayOfClosingEndsTheJob)
{
    const struct {
        const char* way;
        void (*close)(QtPreviewWindow&);
    } ways[] = {
        {"bttSair", [](QtPreviewWindow& w) { w.Form()->findChild<QPushButton*>("bttSair")->click(); }},
        {"close box", [](QtPreviewWindow& w) { w.Form()->close(); }},
        {"host", [](QtPreviewWindow& w) { w.ClosePreviewWindow(); }},
    };
    Watch();
    for (const auto& way : ways) {
        events.clear();
        OpenReport(2);
        QPointer<QWidget> form = Window().Form();
        way.close(Window());
        EXPECT_EQ(Plug().Preview(), nullptr) << way.way;
        EXPECT_EQ(events, (std::vector<std::string>{"OnClose", "OnRelease"})) << way.way;
        EXPECT_EQ(Plug().PageCount(), 0) << way.way;  // the job is released
        ASSERT_FALSE(form.isNull());
        EXPECT_FALSE(form->isVisible()) << way.way;
        Settle();
        EXPECT_TRUE(form.isNull()) << way.way;
    }
    EXPECT_TRUE(Shown("MessageBox").empty());
}

TEST_F(PreviewLifecycleTest, FailingOnCloseStillReleasesTheWindow)
{
    Watch();
    OpenReport(1);
    Plug().OnClose = [](TQDXPrintPlug&) { throw Exception("host refuses"); };
    Window().Form()->close();
    EXPECT_EQ(Plug().Preview(), nullptr);
    EXPECT_EQ(events, std::vector<std::string>{"OnRelease"});
    EXPECT_EQ(Shown("MessageBox"), std::vector<std::string>{"host refuses"});
}

TEST_F(PreviewLifecycleTest, NewJobClosesTheOpenPreview)
{
    Watch();
    OpenReport(3);
    QPointer<QWidget> first = Window().Form();
    OpenReport(2);
    EXPECT_EQ(events, (std::vector<std::string>{"OnClose", "OnRelease"}));
    EXPECT_FALSE(first->isVisible());
    EXPECT_NE(Window().Form(), first.data());
    EXPECT_EQ(Plug().PageCount(), 2);
}

TEST_F(PreviewLifecycleTest, DestroyingTheComponentReleasesTheWindow)
{
    Watch();
    OpenReport(1);
    QPointer<QWidget> form = Window().Form();
    session.reset();
    EXPECT_EQ(events, std::vector<std::string>{"OnRelease"});
    Settle();
    EXPECT_TRUE(form.isNull());
}

class PreviewPaintTest : public PreviewTest {
protected:
    QImage Grab() { return Window().PageBoxWidget()->grab().toImage(); }
};

TEST_F(PreviewPaintTest, PageIsReplayedInThePaintEvent)
{
    OpenReport(ReportDocument({{"XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX"}}));
    Window().ZoomMenuClick(25);
    const QImage page = Grab();
    ASSERT_EQ(page.size(), QSize(1245, 1759));
    // White page; the replay's hard black strips along the right and bottom edges are left
    // out: the ground under the page draws a soft shadow there.
    EXPECT_EQ(page.pixelColor(1000, 1500), QColor(Qt::white));
    EXPECT_NE(page.pixelColor(1243, 800), QColor(Qt::black));
    EXPECT_NE(page.pixelColor(600, 1757), QColor(Qt::black));
    // The text line at X 10 mm, Y 10 mm below the body's top (8 + 8 mm): some dark pixels.
    int dark = 0;
    const int y0 = qRound(26 * 23.62 / 4), x0 = qRound(18 * 23.62 / 4);
    for (int y = y0 - 5; y < y0 + 30; ++y)
        for (int x = x0; x < x0 + 200; ++x)
            if (page.pixelColor(x, y).lightness() < 128) ++dark;
    EXPECT_GT(dark, 50);
    EXPECT_FALSE(Plug().Painting());
    EXPECT_EQ(Window().PageCanvas(), nullptr);  // only while a paint is in progress
}

TEST_F(PreviewPaintTest, NoReplayWhileAnotherIsRunning)
{
    OpenReport(1);
    Plug().SetPainting(true);
    Window().ZoomMenuClick(25);
    const QImage page = Grab();
    EXPECT_NE(page.pixelColor(600, 800), QColor(Qt::white));
    Plug().SetPainting(false);
    EXPECT_EQ(Grab().pixelColor(600, 800), QColor(Qt::white));
}

TEST_F(PreviewPaintTest, FailingReplayIsReportedOnceNotAtEveryRepaint)
{
    OpenReport(2);
    // The document is emptied under the open report: every replay now fails to read its items.
    std::filesystem::resize_file(dir + "/report.qdx", 0);
    dialogs.shown.clear();
    Grab();
    Grab();
    Settle();
    EXPECT_EQ(Shown("MessageBox").size(), 1u);
    EXPECT_FALSE(Plug().Painting());
    Window().FirstPage();  // a new replay may report again
    Grab();
    Settle();
    EXPECT_EQ(Shown("MessageBox").size(), 2u);
}

}  // namespace
}  // namespace qdx::testing
