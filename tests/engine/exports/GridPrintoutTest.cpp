// The character-grid printout (ModoMatricial) into LPT1PRN.PRN.
#include "MatrixFixture.h"

#include "platform/Errors.h"

namespace qdx::testing {
namespace {

const std::string kCrLf = "\r\n";
const std::string kReset = Bytes({0x1B, 0x40});
const std::string kInchFeed = Bytes({0x1B, 0x4A, 0xD8});
const std::string kDC2 = Bytes({0x12});
const std::string kSI = Bytes({0x0F});
const std::string kSetup4233 = Bytes({0x1B, 0x40, 0x1B, 0x43, 0x47, 0x1B, 0x33, 0x24});  // 71 lines, 36/216"

class GridPrintoutTest : public ComponentTest {
protected:
    std::string GridFile() { return plug->TempDir() + "LPT1PRN.PRN"; }

    void GridSettings(int lineSpacing, TQDXPrintMatrixSizeMode mode = qdxLinhas)
    {
        plug->SetModoMatricial(true);
        plug->SetEntrelinhamentoMatricial(lineSpacing);
        plug->SetModoComprimentoMatricial(mode);
    }

    // A direct job of two pages in the default style, which is no pitch font.
    void PrintTwoPagesDirectly()
    {
        plug->SetPreVisualizar(false);
        plug->BeginJob();
        plug->WriteItem("Um", 0, 10, 20);
        plug->NewPage();
        plug->WriteItem("Dois", 0, 10, 20);
        plug->EndJob();
    }
};

TEST_F(GridPrintoutTest, DirectJobWritesSetUpLinesFeedsAndResetPerPage)
{
    struct Case {
        const char* name;
        int lineSpacing;
        TQDXPrintMatrixSizeMode mode;
        std::string setup;
        int lines;  // grid lines written per page
        int feeds;  // whole-inch feeds at each page end
    } cases[] = {
        {"4.233 mm in lines", 4233, qdxLinhas, kSetup4233, 69, 0},
        {"4.233 mm in inches", 4233, qdxPolegadas, Bytes({0x1B, 0x40, 0x1B, 0x43, 0x00, 0x0C, 0x1B, 0x33, 0x24}), 69,
         0},
        {"default spacing", 4150 * 1000, qdxLinhas, Bytes({0x1B, 0x40, 0x1B, 0x43, 0x01}), 0, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GridSettings(c.lineSpacing, c.mode);
        PrintTwoPagesDirectly();
        const std::string page = kDC2 + Repeat(kCrLf, c.lines) + Repeat(kInchFeed, c.feeds) + c.setup;
        EXPECT_EQ(Hex(c.setup + page + page + kReset), Hex(ReadFile(GridFile())));
    }
}

TEST_F(GridPrintoutTest, PrintingALoadedReportWritesTheGridOfTheCurrentPitch)
{
    // Page 1: a right-aligned 10-cpi text on line 5. Page 2: 12-cpi text, but the page ends in
    // a 17-cpi style, so its empty 17-cpi grid is written and the text is lost.
    Report report;
    report.Style("Draft 10cpi")
        .Style("Draft 12cpi")
        .Style("Draft 17cpi")
        .Item("42", "5.165", "ABCD", 2, 0)
        .Item("10", "20", "lost", 0, 1)
        .Item("10", "30", "@LINE@100000", 0, 2)
        .Pages({1, 2});
    Load(report);
    GridSettings(4233);
    plug->PrintPages("", 1, 2, 1, true);

    std::string page1 = kDC2;
    for (int line = 0; line < 69; ++line) page1 += (line == 5 ? std::string(16, ' ') + "ABCD" : "") + kCrLf;
    const std::string page2 = kSI + Repeat(kCrLf, 69);
    EXPECT_EQ(Hex(kSetup4233 + page1 + kSetup4233 + page2 + kSetup4233 + kReset), Hex(ReadFile(GridFile())));
}

TEST_F(GridPrintoutTest, APreviewJobHasNoGridFileToWriteTo)
{
    GridSettings(4233);
    plug->BeginJob();
    plug->WriteItem("Um", 0, 10, 20);
    try {
        plug->NewPage();
        FAIL() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_NE(std::string::npos, std::string(e.what()).find("LPT1PRN.PRN")) << e.what();
    }
    EXPECT_FALSE(std::filesystem::exists(GridFile()));
}

TEST_F(GridPrintoutTest, AFailedPrintoutKeepsThePreviousFile)
{
    GridSettings(4233);
    PrintTwoPagesDirectly();
    const std::string previous = ReadFile(GridFile());
    ASSERT_FALSE(previous.empty());

    // Page 2 has a pitch font without a number.
    plug->SetModoMatricial(false);
    plug->SetPreVisualizar(true);
    Report report;
    report.Style("Draft 10cpi")
        .Style("Draftcpi")
        .Item("10", "20", "ok", 0, 0)
        .Item("10", "20", "bad", 0, 1)
        .Pages({1, 1});
    Load(report);
    plug->SetModoMatricial(true);
    EXPECT_THROW(plug->PrintPages("", 1, 2, 1, true), EConvertError);
    EXPECT_EQ(Hex(previous), Hex(ReadFile(GridFile())));
}

}  // namespace
}  // namespace qdx::testing
