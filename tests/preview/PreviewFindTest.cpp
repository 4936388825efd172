// Find and copy in the preview: Ctrl+F and the bar, the search from the page shown through the
// report and round it, exact searches, Esc, the keys typed into the bar, the highlights, and
// Ctrl+C.
#include "PreviewFixture.h"

#include "preview/ContinuousView.h"
#include "preview/PreviewFind.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <fstream>
#include <iterator>

namespace qdx::testing {
namespace {

// Opens a report of three pages with two texts each. Page, text and position of each hit are known
// in advance, so the tests compare whole TextMatch values.
class PreviewFindTest : public PreviewTest {
protected:
    void SetUp() override
    {
        // "Floricultura" on pages 1 and 3 (twice), none on 2.
        OpenReport(ReportDocument(
            {{"Floricultura Ipê", "total"}, {"Página 2", "Mercearia"}, {"FLORICULTURA Ltda", "floricultura"}},
            "Vendas"));
        Window().Form()->show();
        Settle();
    }
    QWidget* Page() { return Window().PageBoxWidget(); }
    QLineEdit* FindEdit() { return Control<QLineEdit>("edtLocalizar"); }
    QWidget* Bar() { return Control("FindBar"); }
    QString Note() { return Control<QLabel>("lblLocalizar")->text(); }
    // Empty when there is no match, so the tests assert it before the first look inside.
    std::optional<TextMatch> Current() { return Window().Find().CurrentMatch(); }
    void Type(const char* text) { QTest::keyClicks(FindEdit(), QString::fromUtf8(text)); }
};

TEST_F(PreviewFindTest, CtrlFFindsFloriculturaFromThePageShownOnAndRoundTheReport)
{
    // Starting on page 2, which has no hit, separates a search from the page shown from one that
    // begins at page 1.
    Window().NextPage();
    EXPECT_FALSE(Bar()->isVisible());
    QTest::keyClick(Page(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(Bar()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), FindEdit());
    EXPECT_TRUE(FindEdit()->isClearButtonEnabled());  // made when the bar is first opened

    Type("Floricultura");  // from page 2 on: page 3 first
    ASSERT_TRUE(Current());
    // Page 3, first text, from character 0, 12 characters long. The search ran while typing,
    // without Enter, and the later letters did not push it on to the next hit.
    EXPECT_EQ(*Current(), (TextMatch{3, 0, 0, 12}));
    EXPECT_EQ(Plug().CurrentPage(), 3);
    EXPECT_EQ(Window().PageEditText(), "3");
    EXPECT_EQ(Note(), QString());

    QTest::keyClick(FindEdit(), Qt::Key_Return);
    EXPECT_EQ(*Current(), (TextMatch{3, 1, 0, 12}));
    QTest::keyClick(FindEdit(), Qt::Key_F3);  // past the end: page 1 again, quietly said
    EXPECT_EQ(*Current(), (TextMatch{1, 0, 0, 12}));
    EXPECT_EQ(Plug().CurrentPage(), 1);
    EXPECT_TRUE(Note().startsWith(QStringLiteral("Não há mais ocorrências")));
    QTest::keyClick(FindEdit(), Qt::Key_F3);
    EXPECT_EQ(*Current(), (TextMatch{3, 0, 0, 12}));
    EXPECT_EQ(Note(), QString());

    // Shift turns the direction round: from page 3 back to page 1, and one step further back wraps
    // to the second text of page 3.
    QTest::keyClick(FindEdit(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(*Current(), (TextMatch{1, 0, 0, 12}));
    QTest::keyClick(Page(), Qt::Key_F3, Qt::ShiftModifier);  // before the start: the last one
    EXPECT_EQ(*Current(), (TextMatch{3, 1, 0, 12}));
    EXPECT_TRUE(Note().startsWith(QStringLiteral("Não há mais ocorrências")));
    // Wrapping round is reported in the bar's label, never in a message box that would interrupt
    // the reader.
    EXPECT_TRUE(Shown("MessageBox").empty());
}

TEST_F(PreviewFindTest, AccentsAndCaseCountOnlyInAnExactSearch)
{
    QTest::keyClick(Page(), Qt::Key_F, Qt::ControlModifier);
    Type("ipe");
    ASSERT_TRUE(Current());
    // "Floricultura" and the space take positions 0 to 12, so the hit starts at 13. Its length is
    // 3 characters, although the accented one takes two bytes in UTF-8.
    EXPECT_EQ(*Current(), (TextMatch{1, 0, 13, 3}));
    // Ticking the box searches again at once. "ipe" differs from "Ipê" in both case and accent, so
    // nothing is left.
    Control<QCheckBox>("chkExato")->setChecked(true);
    EXPECT_FALSE(Current());
    EXPECT_EQ(Note(), QStringLiteral("Nenhuma ocorrência"));
    FindEdit()->setText(QStringLiteral("FLORICULTURA"));
    ASSERT_TRUE(Current());
    // Page 1 has the word in mixed case, so the exact search passes it by and stops at the
    // capitals on page 3.
    EXPECT_EQ(*Current(), (TextMatch{3, 0, 0, 12}));
}

TEST_F(PreviewFindTest, EscClosesTheBarOnlyThenTheWindow)
{
    QTest::keyClick(Page(), Qt::Key_F, Qt::ControlModifier);
    Type("merc");
    EXPECT_EQ(Plug().CurrentPage(), 2);
    QTest::keyClick(FindEdit(), Qt::Key_Escape);
    EXPECT_FALSE(Bar()->isVisible());
    EXPECT_FALSE(Current());
    // Gives a close of the window time to take effect, so that finding the preview still there
    // means something.
    Settle();
    ASSERT_NE(Plug().Preview(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), Page());
    // Opened again, the bar goes on with its text.
    QTest::keyClick(Page(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(FindEdit()->text(), QStringLiteral("merc"));
    // The old text comes back selected, so typing replaces it.
    EXPECT_TRUE(FindEdit()->hasSelectedText());
    // The first Esc closes the bar even though it goes to the page; the second finds no bar and
    // closes the window.
    QTest::keyClick(Page(), Qt::Key_Escape);
    QTest::keyClick(Page(), Qt::Key_Escape);
    Settle();
    EXPECT_EQ(Plug().Preview(), nullptr);
}

TEST_F(PreviewFindTest, KeysTypedIntoTheBarStayThere)
{
    QTest::keyClick(Page(), Qt::Key_F, Qt::ControlModifier);
    Type("total");
    EXPECT_EQ(Plug().CurrentPage(), 1);
    QTest::keyClick(FindEdit(), Qt::Key_End);  // not the last page
    QTest::keyClick(FindEdit(), Qt::Key_Home);
    EXPECT_EQ(Plug().CurrentPage(), 1);
    // The cursor stood at 5 after "total" was typed, so 0 shows that the edit itself took Home.
    EXPECT_EQ(FindEdit()->cursorPosition(), 0);
    QTest::keyClick(FindEdit(), Qt::Key_PageDown);  // turns the page still
    EXPECT_EQ(Plug().CurrentPage(), 2);
}

// Pixels of the current match's highlight (orange) and of the other matches' (pale yellow) on
// white paper, within part of image (all of it by default).
int OrangePixels(const QImage& image, QRect part = {})
{
    // A null rectangle stands for the whole image. Any other part is cut to the image, so no pixel
    // outside it is read and a part wholly outside counts 0.
    if (part.isNull()) part = image.rect();
    part &= image.rect();
    int count = 0;
    for (int y = part.top(); y <= part.bottom(); ++y)
        for (int x = part.left(); x <= part.right(); ++x) {
            // An orange of (255, 165, 0) counts, red being 90 above green; a pale yellow of (255,
            // 255, 150) does not, the difference being 0.
            const QColor c = image.pixelColor(x, y);
            // Pale yellow over the edges of the text is darker, not redder.
            count += c.red() > 200 && c.green() > 100 && c.red() - c.green() > 40 && c.blue() < 120;
        }
    return count;
}

// Has no default part: a null rectangle counts 0 here, so callers pass image.rect() for the whole
// image.
int YellowPixels(const QImage& image, QRect part)
{
    part &= image.rect();
    int count = 0;
    for (int y = part.top(); y <= part.bottom(); ++y)
        for (int x = part.left(); x <= part.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The lower bound on blue keeps orange out and the upper one keeps white paper out, so
            // no pixel counts in both functions.
            count += c.red() > 230 && c.green() > 225 && c.blue() > 130 && c.blue() < 200;
        }
    return count;
}

TEST_F(PreviewFindTest, TheCurrentMatchIsMarkedOnThePage)
{
    // Shows that the page has no orange of its own, so what is counted later comes from the
    // highlight.
    EXPECT_EQ(OrangePixels(Page()->grab().toImage()), 0);
    QTest::keyClick(Page(), Qt::Key_F, Qt::ControlModifier);
    Type("Floricultura");
    EXPECT_GT(OrangePixels(Page()->grab().toImage()), 50);
    QTest::keyClick(FindEdit(), Qt::Key_Escape);
    EXPECT_EQ(OrangePixels(Page()->grab().toImage()), 0);
}

TEST_F(PreviewFindTest, TheContinuousViewMarksTheMatchesOfEveryPageInView)
{
    QTest::keyClick(Page(), Qt::Key_F8);
    auto* view = Control<ContinuousView>("ContinuousView");
    ASSERT_TRUE(view->isVisible());
    // Tall enough and small enough for the three pages to be in view together.
    Window().Form()->resize(900, 2600);
    Settle();
    SetZoom(10);
    // Only what lies in the viewport is grabbed, so page 3 must end within it for the counts below
    // to mean anything.
    ASSERT_LE(view->PageRect(3).bottom(), view->viewport()->height());

    QTest::keyClick(view, Qt::Key_F, Qt::ControlModifier);
    Type("floricultura");
    ASSERT_EQ(*Current(), (TextMatch{1, 0, 0, 12}));
    // Grabs afresh on each call, since the highlights change with every step.
    const auto shot = [&] { return view->viewport()->grab().toImage(); };
    QImage image = shot();
    // Page 1 holds the match shown; page 3 only others; page 2 none.
    EXPECT_GT(OrangePixels(image, view->PageRect(1)), 0);
    EXPECT_EQ(OrangePixels(image, view->PageRect(3)), 0);
    EXPECT_GT(YellowPixels(image, view->PageRect(3)), 0);
    EXPECT_EQ(YellowPixels(image, view->PageRect(2)) + OrangePixels(image, view->PageRect(2)), 0);

    QTest::keyClick(FindEdit(), Qt::Key_F3);
    ASSERT_EQ(*Current(), (TextMatch{3, 0, 0, 12}));
    image = shot();
    EXPECT_EQ(OrangePixels(image, view->PageRect(1)), 0);
    EXPECT_GT(YellowPixels(image, view->PageRect(1)), 0);
    EXPECT_GT(OrangePixels(image, view->PageRect(3)), 0);
    // Page 3 has two hits: the current one is orange and the other stays yellow.
    EXPECT_GT(YellowPixels(image, view->PageRect(3)), 0);

    QTest::keyClick(FindEdit(), Qt::Key_Escape);
    image = shot();
    EXPECT_EQ(OrangePixels(image) + YellowPixels(image, image.rect()), 0);
}

TEST_F(PreviewFindTest, CtrlCCopiesThePageShownAsText)
{
    Window().NextPage();
    QTest::keyClick(Page(), Qt::Key_C, Qt::ControlModifier);
    const QString text = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(text.contains(QStringLiteral("Página 2"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Mercearia"))) << text.toStdString();
    // Without this, a copy of the whole report would pass too.
    EXPECT_FALSE(text.contains(QStringLiteral("Floricultura"))) << text.toStdString();
    EXPECT_EQ(Plug().CurrentPage(), 2);
    EXPECT_EQ(Window().PageEditText(), "2");
}

TEST_F(PreviewTest, CtrlFFindsTheFloristInTheSampleOnEachPageItIsOn)
{
    std::ifstream sample(std::string(QDX_SOURCE_DIR) + "/examples/Vendas.qdx", std::ios::binary);
    // Read as binary, so the bytes of the sample reach the session unchanged.
    OpenReport(std::string(std::istreambuf_iterator<char>(sample), {}));
    Window().Form()->show();
    Settle();
    QTest::keyClick(Window().PageBoxWidget(), Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(Control<QLineEdit>("edtLocalizar"), QStringLiteral("floricultura"));
    std::vector<int> pages;
    // Each round notes the match and then presses F3, so the fourth entry is the wrap from page 3
    // back to page 1.
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(Window().Find().CurrentMatch());
        pages.push_back(Window().Find().CurrentMatch()->page);
        EXPECT_EQ(Plug().CurrentPage(), pages.back());
        QTest::keyClick(Window().PageBoxWidget(), Qt::Key_F3);
    }
    EXPECT_EQ(pages, (std::vector<int>{1, 2, 3, 1}));
}

TEST_F(PreviewTest, WithTheBarOpenThePagesAreReadAheadWhileIdle)
{
    OpenReport(40);
    Window().Form()->show();
    Settle();
    QTest::keyClick(Window().PageBoxWidget(), Qt::Key_F, Qt::ControlModifier);
    // Found in "Página 3" and again in "Página 30" to "Página 39", so the next hit after page 3 is
    // on page 30.
    QTest::keyClicks(Control<QLineEdit>("edtLocalizar"), QStringLiteral("gina 3"));
    EXPECT_EQ(Plug().CurrentPage(), 3);
    // The search stops reading at its first hit, so the pages behind it are still unread here.
    EXPECT_LT(Window().Find().PagesRead(), 40);
    // Keeps the event loop running until the count is reached or time runs out; the idle reading
    // needs that loop.
    QTRY_COMPARE(Window().Find().PagesRead(), 40);
    // Reading ahead left the reader where they were.
    EXPECT_EQ(Plug().CurrentPage(), 3);
    EXPECT_EQ(Window().PageEditText(), "3");
    QTest::keyClick(Window().PageBoxWidget(), Qt::Key_F3);
    EXPECT_EQ(Plug().CurrentPage(), 30);
}

}  // namespace
}  // namespace qdx::testing
