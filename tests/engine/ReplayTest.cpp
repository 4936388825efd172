/*
 * Checks what ShowPage draws when recorded pages are replayed onto a recording canvas. A test
 * captures a job or opens a document, hands the canvas to the headless preview, and then compares
 * the drawing lines that a replay leaves behind. Replays must depend on the recorded page alone:
 * they raise no events, add no records and carry nothing over from the page shown before. The
 * canvas collects lines until it is cleared, so it is emptied before a drawing is examined.
 */
#include "EngineFixture.h"

#include "engine/HeadlessPreview.h"
#include "platform/Errors.h"
#include "platform/testing/RecordingDeviceContext.h"

namespace qdx::testing {
namespace {

class ReplayTest : public EngineTest {
protected:
    // A captured three-page report whose pages differ in margins and text.
    void CaptureThreePages()
    {
        plug->BeginJob();
        plug->WriteItem("Página @PAGINA@ de @TOTALPAGINAS@", 0, 10, 20);
        plug->NewPage();
        plug->SetMargemEsquerda(30);
        plug->WriteItem("segunda", 2, 100, 20);
        plug->NewPage();
        plug->SetMargemSuperior(40);
        plug->WriteItem("terceira", 6, 50, -2);
        plug->EndJob();
        // The preview is fetched once the job has ended, and it needs the canvas and the page size
        // before Replay can return a drawing.
        preview = dynamic_cast<HeadlessPreview*>(plug->Preview());
        ASSERT_NE(nullptr, preview);
        preview->canvas = &canvas;
        preview->SizePageArea();
    }

    std::vector<std::string> Replay(int page)
    {
        canvas.Clear();
        plug->SetCurrentPage(page);
        plug->ShowPage(page);
        return canvas.Drawing();
    }

    // TearDown resets the plug while this member still exists, so the pointer handed to the
    // preview stays valid for as long as the component lives.
    RecordingDeviceContext canvas;
    HeadlessPreview* preview = nullptr;
};

TEST_F(ReplayTest, AReplayRaisesNoEventAndRecordsNothing)
{
    // The job ends on a page break, so a header is still due when its pages are shown.
    int headers = 0, footers = 0;
    plug->OnHeader = [&](TQDXPrintPlug& p) {
        ++headers;
        // A header raised by a replay would also write an item, which the record count below would
        // reveal.
        p.WriteItem("topo", 0, 10, 5);
    };
    plug->OnFooter = [&](TQDXPrintPlug&) { ++footers; };
    plug->BeginJob();
    plug->WriteItem("corpo", 0, 10, 20);
    plug->NewPage();
    plug->EndJob();
    preview = dynamic_cast<HeadlessPreview*>(plug->Preview());
    ASSERT_NE(nullptr, preview);
    preview->canvas = &canvas;
    preview->SizePageArea();
    const int headersWritten = headers, footersWritten = footers;
    const std::int64_t records = plug->Report().RecordCount();

    const auto first = Replay(1);
    Replay(2);
    EXPECT_EQ(first, Replay(1));
    EXPECT_EQ(headersWritten, headers);
    EXPECT_EQ(footersWritten, footers);
    EXPECT_EQ(records, plug->Report().RecordCount());
}

TEST_F(ReplayTest, OutOfRangePagesAreRefused)
{
    CaptureThreePages();
    // Pages count from 1, so 0 and 4 are the nearest values outside the three captured pages.
    for (int page : {0, 4, -1}) {
        try {
            plug->ShowPage(page);
            FAIL() << page;
        } catch (const Exception& e) {
            EXPECT_STREQ("Página fora do intervalo", e.what());
        }
    }
}

TEST_F(ReplayTest, APageDrawsTheSameWhateverWasShownBefore)
{
    CaptureThreePages();
    auto first = Replay(1);
    EXPECT_FALSE(first.empty());
    // Page 3 sets the top margin to 40 and carries the left margin of 30 from page 2; page 1 has
    // to return to its own recorded settings.
    Replay(3);
    EXPECT_EQ(first, Replay(1));
    EXPECT_EQ("1", preview->PageEditText());
}

TEST_F(ReplayTest, PageNumbersShowTheReplayedPage)
{
    CaptureThreePages();
    auto drawing = Replay(1);
    bool found = false;
    for (const auto& line : drawing) found |= line.find("Página 1 de 3") != std::string::npos;
    EXPECT_TRUE(found) << ::testing::PrintToString(drawing);
    EXPECT_EQ(1, plug->CurrentPage());
}

TEST_F(ReplayTest, TheBoxIsClearedWhiteAndShadowed)
{
    CaptureThreePages();
    auto drawing = Replay(2);
    const int w = preview->PageBoxWidth(), h = preview->PageBoxHeight();
    ASSERT_GE(drawing.size(), 3u);
    // The white area stops 5 short of the box on both axes, and the last shadow bar fills the
    // bottom 4. For a box 300 high, white ends at 295 and the bar runs from 296 to 300.
    EXPECT_EQ("FillRect 0 0 " + std::to_string(w - 5) + " " + std::to_string(h - 5) + " c=16777215", drawing.front());
    EXPECT_EQ("FillRect 4 " + std::to_string(h - 4) + " " + std::to_string(w) + " " + std::to_string(h) + " c=0",
              drawing.back());
}

// A picture may be drawn within a budget: the records before it is spent, the page's box and
// shadow all the same.
TEST_F(ReplayTest, ABudgetDrawsThePageAsFarAsItGoes)
{
    plug->BeginJob();
    for (const char* text : {"um", "dois", "tres", "quatro"}) plug->WriteItem(text, 0, 10, -2);
    plug->EndJob();
    preview = dynamic_cast<HeadlessPreview*>(plug->Preview());
    ASSERT_NE(nullptr, preview);
    preview->canvas = &canvas;
    preview->SizePageArea();
    const auto textsWithin = [&](const ReplayBudget& budget) {
        canvas.Clear();
        plug->ShowPage(1, budget);
        std::string texts;
        for (const auto& line : canvas.Drawing())
            for (const char* text : {"um", "dois", "tres", "quatro"})
                if (line.rfind("TextOut", 0) == 0 && line.ends_with(std::string(" ") + text))
                    texts += std::string(text) + " ";
        EXPECT_EQ(0u, canvas.Drawing().front().find("FillRect 0 0"));
        EXPECT_EQ(0u, canvas.Drawing().back().find("FillRect 4 "));
        return texts;
    };
    EXPECT_EQ("um dois tres quatro ", textsWithin({}));
    ReplayBudget two;  // the page's settings first, then two texts
    // Settings count against the budget: of 7 + 4 = 11 records, 9 cover the seven settings and the
    // first two texts.
    two.records = plug->Report().RecordCount() - 2;
    EXPECT_EQ("um dois ", textsWithin(two));
    ReplayBudget past;
    // A deadline that has already passed lets no text through, yet the helper still finds the box
    // and the shadow.
    past.until = std::chrono::steady_clock::now() - std::chrono::seconds(1);
    EXPECT_EQ("", textsWithin(past));
    ReplayBudget ahead;
    ahead.until = std::chrono::steady_clock::now() + std::chrono::hours(1);
    EXPECT_EQ("um dois tres quatro ", textsWithin(ahead));
}

TEST_F(ReplayTest, AnEmptyFirstPageDrawsNothingNotEvenTheShadow)
{
    DocumentText doc;
    // A page without records is not the same as a spent budget: here the shadow is left out too.
    doc.pageIndex = {"-1"};
    OpenAsViewer(Write("empty.qdx", doc.Text()));
    auto* headless = dynamic_cast<HeadlessPreview*>(plug->Preview());
    headless->canvas = &canvas;
    canvas.Clear();
    plug->ShowPage(1);
    ASSERT_EQ(1u, canvas.Drawing().size());  // only the white page
    EXPECT_EQ(0u, canvas.Drawing()[0].find("FillRect 0 0"));
}

TEST_F(ReplayTest, AStyleRowOutOfRangeIsAClearError)
{
    DocumentText doc;
    // The style table has just row 0, so row 7 is refused when the document is loaded, not later
    // when the page is drawn.
    doc.items = {Fields({"1", "1", "t", "0", "7", "0"})};
    EXPECT_THROW(OpenAsViewer(Write("style.qdx", doc.Text())), EConvertError);
}

}  // namespace
}  // namespace qdx::testing
