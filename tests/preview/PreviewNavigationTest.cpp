// Page navigation: the four page buttons, their enabled states and the typed page.
#include "PreviewFixture.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace qdx::testing {
namespace {

// Moves through a report by button, by typed number and by calls on the window or session, then
// checks that the current page, the text of edtPagina and the enabled buttons agree. Buttons()
// packs the four states into one string, so a test compares them at once. TypePage() replaces the
// text and sends the focus loss that commits it, and needs no real keyboard focus. Message boxes
// are recorded in dialogs, which tells a refused page from text that is silently put back.
class PreviewNavigationTest : public PreviewTest {
protected:
    // Enabled states of bttPrimeira, bttAnterior, bttProxima, bttUltima.
    std::string Buttons()
    {
        std::string states;
        // The order of the names gives each digit its place: "0011" is page 1 of several, with
        // only next and last enabled, and "1100" is the last page.
        for (const char* name : {"bttPrimeira", "bttAnterior", "bttProxima", "bttUltima"})
            states += Control<QPushButton>(name)->isEnabled() ? '1' : '0';
        return states;
    }
    std::string PageEdit() { return Control<QLineEdit>("edtPagina")->text().toStdString(); }
    void Click(const char* name) { Control<QPushButton>(name)->click(); }
    // The user types into edtPagina and moves on to another control.
    void TypePage(const QString& text)
    {
        auto* edit = Control<QLineEdit>("edtPagina");
        edit->setText(text);
        // The reason matters: a focus loss with ActiveWindowFocusReason does not commit the text.
        // sendEvent delivers at once and takes no ownership, so the event can live on the stack.
        QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(edit, &leave);
    }
};

TEST_F(PreviewNavigationTest, OnePageReportDisablesAllPageButtons)
{
    OpenReport(1);
    EXPECT_EQ(Buttons(), "0000");
    EXPECT_EQ(Control<QLineEdit>("edtTotal")->text(), QStringLiteral("1"));
    // Previous on page 1 and next on page N change nothing but still update the buttons.
    Window().PreviousPage();
    Window().NextPage();
    EXPECT_EQ(Plug().CurrentPage(), 1);
    EXPECT_EQ(Buttons(), "0000");
}

TEST_F(PreviewNavigationTest, ButtonsWalkThroughTheReport)
{
    OpenReport(4);
    EXPECT_EQ(Buttons(), "0011");
    // The steps build on each other: each starts on the page the previous one reached, so
    // reordering them changes the expected pages.
    const struct {
        const char* button;
        int page;
        const char* states;
    } steps[] = {
        {"bttProxima", 2, "1111"}, {"bttProxima", 3, "1111"},  {"bttProxima", 4, "1100"}, {"bttAnterior", 3, "1111"},
        {"bttUltima", 4, "1100"},  {"bttPrimeira", 1, "0011"}, {"bttUltima", 4, "1100"},
    };
    for (const auto& step : steps) {
        Click(step.button);
        EXPECT_EQ(Plug().CurrentPage(), step.page) << step.button;
        EXPECT_EQ(PageEdit(), std::to_string(step.page)) << step.button;
        EXPECT_EQ(Buttons(), step.states) << step.button;
    }
    EXPECT_TRUE(Shown("MessageBox").empty());
}

TEST_F(PreviewNavigationTest, WindowFollowsTheSessionAndChangesItThroughIt)
{
    OpenReport(4);
    struct Recorder : SessionObserver {
        std::vector<std::string> events;
        void PageChanged(int page) override { events.push_back("page " + std::to_string(page)); }
        void ZoomChanged(const qdx::Zoom& zoom) override { events.push_back("zoom " + std::to_string(zoom.level())); }
    } recorder;
    Session().AddObserver(&recorder);

    // Page and zoom set on the session show in the window.
    Session().GoToPage(3);
    EXPECT_EQ(PageEdit(), "3");
    EXPECT_EQ(Buttons(), "1111");
    Session().SetZoom(qdx::Zoom::Percent(50));
    EXPECT_EQ(Control<QComboBox>("cmbZoom")->currentIndex(), 1);
    EXPECT_EQ(Window().PageBoxWidget()->width(), 2485);

    // The window's own commands go through the session: every observer sees them.
    Click("bttUltima");
    EXPECT_EQ(Buttons(), "1100");
    Action("miDobro")->trigger();
    TypePage(QStringLiteral("9"));
    EXPECT_EQ(Shown("MessageBox"), std::vector<std::string>{"Página fora do intervalo"});
    EXPECT_EQ(PageEdit(), "4");
    // Percentages report level 0, so both 50 % and miDobro's 200 % appear as "zoom 0". The refused
    // page 9 leaves no event.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"page 3", "zoom 0", "page 4", "zoom 0"}));
    // The session was given the address of a local object, so it must be removed before the test
    // returns.
    Session().RemoveObserver(&recorder);
}

TEST_F(PreviewNavigationTest, TypedPageGoesThere)
{
    OpenReport(5);
    TypePage(QStringLiteral("4"));
    EXPECT_EQ(Plug().CurrentPage(), 4);
    EXPECT_EQ(PageEdit(), "4");
    EXPECT_EQ(Buttons(), "1111");
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(PreviewNavigationTest, TypedTextThatIsNoNumberIsRestoredSilently)
{
    OpenReport(5);
    Window().NextPage();
    // Starting from page 2 tells a restored number from a jump to page 1, which reading only the
    // leading digits of "1.5" would cause.
    for (const char* text : {"abc", "", "2x", "1.5"}) {
        TypePage(QString::fromLatin1(text));
        EXPECT_EQ(Plug().CurrentPage(), 2) << text;
        EXPECT_EQ(PageEdit(), "2") << text;
    }
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(PreviewNavigationTest, TypedPageOutsideTheReportIsRefused)
{
    OpenReport(5);
    Window().LastPage();
    Window().PreviousPage();
    // 0 and 6 lie just outside 1 to 5. "-1" counts as a number, so it brings the message instead
    // of the silent restore.
    for (const char* text : {"0", "6", "-1"}) {
        // Each pass expects exactly one message, so those of the previous pass must go first.
        dialogs.shown.clear();
        TypePage(QString::fromLatin1(text));
        EXPECT_EQ(Plug().CurrentPage(), 4) << text;
        EXPECT_EQ(PageEdit(), "4") << text;
        EXPECT_EQ(Shown("MessageBox"), std::vector<std::string>{"Página fora do intervalo"}) << text;
    }
    EXPECT_EQ(dialogs.shown.back().icon, MessageIcon::Error);
}

TEST_F(PreviewNavigationTest, RepaintKeepsAPageNumberBeingTyped)
{
    OpenReport(5);
    auto* edit = Control<QLineEdit>("edtPagina");
    edit->clear();
    QTest::keyClicks(edit, QStringLiteral("3"));
    // grab() paints at once, while the current page is still 1. A paint that rewrote the edit
    // would lose the typed 3.
    Window().PageBoxWidget()->grab();  // e.g. the page scrolled meanwhile
    EXPECT_EQ(PageEdit(), "3");
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(edit, &leave);
    EXPECT_EQ(Plug().CurrentPage(), 3);
    Window().PageBoxWidget()->grab();
    EXPECT_EQ(PageEdit(), "3");
}

TEST_F(PreviewNavigationTest, EnterOrLeavingTheWindowIsNotLeavingTheEdit)
{
    OpenReport(5);
    auto* edit = Control<QLineEdit>("edtPagina");
    // 9 is outside the report, so a commit by either event below would show up as a message box.
    edit->setText(QStringLiteral("9"));
    // setText leaves the edit unmodified, and Return then commits nothing. PreviewViewsTest calls
    // setModified(true) before Return, and there the page turns.
    QTest::keyClick(edit, Qt::Key_Return);
    QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(edit, &away);
    EXPECT_EQ(Plug().CurrentPage(), 1);
    EXPECT_TRUE(dialogs.shown.empty());
}

}  // namespace
}  // namespace qdx::testing
