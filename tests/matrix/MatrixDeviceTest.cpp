// The dot-matrix devices on their own: the raw printout and the character grid, fed with pages
// recorded as device calls.
#include "device/testing/RecordingDevice.h"
#include "matrix/CharacterGrid.h"
#include "matrix/RawPrintout.h"
#include "platform/Errors.h"
#include "tests/matrix/DotMatrixDecoder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace qdx::testing {
namespace {

constexpr long double kScale = 10;  // pixels per millimetre
// The same inch as DecodeDotMatrix uses, so that positions computed here and positions read back
// from the bytes differ by the printer's steps alone.
constexpr long double kInchMm = 25.399982L;

// The tests choose a pitch through the name alone: "Draft 17cpi" stands for 17 characters per
// inch, while a name without a pitch, such as Arial, is expected at 12 in the raw printout and
// nowhere on the character grid.
TQDXPrintFont Pitch(const std::string& name)
{
    TQDXPrintFont f;
    f.Name = name;
    f.Weight = 400;
    return f;
}

// Built from numbers because commands may hold a zero byte: Bytes({0x1B, '$', 60, 0}) is four
// bytes long, where a plain literal turned into a string would end before the zero.
std::string Bytes(std::initializer_list<int> bytes)
{
    std::string s;
    for (int b : bytes) s += static_cast<char>(b);
    return s;
}

// Binary, so that carriage returns and control bytes arrive as written. A file that cannot be
// opened reads as an empty string, which then fails the comparison in the test.
std::string ReadAll(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Pages as the component replays them: each item recorded with the style the replay makes
// current for it (the pitch is the current style's).
class RecordedPage : public PageSource {
public:
    // Must be the state the device under test was built on: RenderPage switches the current style
    // there, and the device takes its pitch from it.
    explicit RecordedPage(RenderState& s) : s_(s) {}
    struct Item {
        TQDXPrintFont style;
        RecordingDevice calls;
        int page = 1;
    };
    std::vector<Item> items;

    // Takes millimetres and records pixels. X is the left edge of the text for alignment 0 and its
    // right end for 2. The reference to the new item is good until the next call, which may move
    // the vector's elements.
    void Text(const TQDXPrintFont& style, const std::string& text, long double xMm, long double yMm, int alignment = 0,
              int page = 1)
    {
        Item& item = items.emplace_back(Item{style, {}, page});
        item.calls.BeginItem(0, 0);
        item.calls.Text(DeviceText{text, alignment, xMm * kScale, yMm * kScale, item.style, font_});
    }

    // The highest page any item was put on, and 1 when there are no items.
    int PageCount() const override
    {
        int count = 1;
        for (const Item& item : items) count = std::max(count, item.page);
        return count;
    }
    bool HasItems() const override { return !items.empty(); }
    std::vector<TQDXPrintFont> Styles() const override { return {}; }
    // The printout places the head in the printer's own pixels: the pages are asked for unzoomed.
    void RenderPage(int page, ReportDevice& device, const PageTransform& transform) override
    {
        EXPECT_EQ(transform.zoom, 1);
        EXPECT_EQ(transform.fitWidth, 0);
        device.BeginPage(page);
        for (const Item& item : items) {
            // Items play in the order they were recorded, not by position, so a test that mixes
            // pitches or lines decides the order the device sees.
            if (item.page != page) continue;
            // Set before the calls are played, or the text would be measured and printed in the
            // pitch of the item before it. The last item's style stays current after the page.
            s_.FCurrentStyle = item.style;
            item.calls.PlayOnto(device);
        }
        device.EndPage(page);
    }

private:
    RenderState& s_;
    LogFont font_;
};

class MatrixDevices : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes running at the same time out of each other's folder.
        dir = std::filesystem::temp_directory_path() / ("matrixdevice" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        // Has to equal the factor RecordedPage::Text multiplies by, otherwise the millimetres
        // given in the tests would not be the millimetres on paper.
        s.geometry.FScaleX = s.geometry.FScaleY = kScale;
        s.geometry.FZoom = 1;
        s.props.Formulario = "Personalizado";
        s.props.LarguraPagina = 2100;
        s.props.ComprimentoPagina = 2970;  // 297 mm: 66 lines of 4.5 mm
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Replays the fixture's page, so its texts must be recorded first. A new RawPrintout is made
    // per call, so pitch and head position start afresh, but Matricial keeps the last printer
    // chosen.
    std::string Spool(TQDXPrintMatrix printer, int from = 1, int to = 1)
    {
        s.props.Matricial = printer;
        RawPrintout printout(s);
        printout.Spool(page, (dir / "raw.prn").string(), from, to);
        return ReadAll(dir / "raw.prn");
    }

    std::filesystem::path dir;
    RenderState s;
    // Declared after s, whose reference it holds, so it is destroyed first.
    RecordedPage page{s};
};

TEST_F(MatrixDevices, TheRawPrintoutPositionsTheHeadForEachText)
{
    const long double inch = kInchMm;
    page.Text(Pitch("Draft 10cpi"), "Um", inch, inch / 2);
    page.Text(Pitch("Draft 17cpi"), "Dois", 2 * inch, inch / 2);  // same line: no feed
    page.Text(Pitch("Draft 17cpi"), "Tres", 2 * inch, inch, 2);   // ends at X

    const std::string length = Bytes({0x1B, 'C', 66});
    // ESC J feeds in steps of 1/216 inch: 108 of them are half an inch.
    const std::string halfInch = Bytes({0x1B, 'J', 108});
    // Condensed is switched off before pica is chosen, since it would otherwise stay in force and
    // give 17 cpi.
    const std::string pica = Bytes({0x12, 0x1B, 'P'});
    const std::string condensed = Bytes({0x1B, 'P', 0x0F});
    // ESC $ counts sixtieths of an inch, low byte first: one inch is 60, two are 120. "Tres" is
    // four characters at 17 cpi, 14.1 sixtieths, so to end at 120 it starts at 106. On the IBM the
    // same places are 10, 34 and 34 - 4 = 30 blanks; the pitch command has to come before them
    // because it sets their width.
    EXPECT_EQ(Spool(qdxEPSON), length + pica + halfInch + Bytes({0x1B, '$', 60, 0}) + "Um" + condensed +
                                   Bytes({0x1B, '$', 120, 0}) + "Dois" + halfInch + Bytes({0x1B, '$', 106, 0}) +
                                   "Tres" + Bytes({0x0C}));
    // IBM: a carriage return and blanks of the style's pitch instead of an absolute position.
    EXPECT_EQ(Spool(qdxIBM), length + pica + halfInch + "\r" + std::string(10, ' ') + "Um" + condensed + "\r" +
                                 std::string(34, ' ') + "Dois" + halfInch + "\r" + std::string(30, ' ') + "Tres" +
                                 Bytes({0x0C}));
}

// Right-aligned numbers end where the layout puts them, as the printer prints them: the
// pitch each font was laid out in is the one the printer is in, whatever came before.
TEST_F(MatrixDevices, RightAlignedNumbersEndAtTheirPositionOnThePrinter)
{
    // Here cpi is the pitch the printer must be in for the font, and xMm is where the last
    // character must end.
    struct Case {
        const char* font;
        int cpi;
        long double xMm;
    };
    // Each pitch after each other one, 17 cpi before every other pitch among them.
    const Case cases[] = {
        {"Arial", 12, 60},
        {"Draft 17cpi", 17, 100},
        {"Arial", 12, 158},
        {"Draft 10cpi", 10, 200},
        {"Draft 17cpi", 17, 45},
        {"Draft 10cpi", 10, 120},
        {"Courier New", 12, 199},
        {"Draft 12cpi", 12, 37},
        {"Draft 17cpi", 17, 188},
        {"Draft 12cpi", 12, 150},
        {"Draft 10cpi", 10, 80},
        {"Draft 17cpi", 17, 203},
        {"Times New Roman", 12, 100},
    };
    // The texts run from "1000,00" to "1012,00", all different, so Find cannot return another
    // case's run. Steps of 5 mm give each text a line of its own, from 10 to 70 mm down the page.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        page.Text(Pitch(cases[i].font), std::to_string(1000 + i) + ",00", cases[i].xMm, 10 + 5.0L * i, 2);

    for (TQDXPrintMatrix printer : {qdxEPSON, qdxIBM}) {
        const DecodedPrintout printed = DecodeDotMatrix(Spool(printer));
        // Decoding stops at the first byte it does not accept, and the runs after it would be
        // absent, so going on would only hide the cause.
        ASSERT_EQ(printed.error, "") << printer;
        EXPECT_EQ(printed.formFeeds, 1);
        double worst = 0;
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            const Case& c = cases[i];
            const PrintedRun* run = printed.Find(std::to_string(1000 + i) + ",00");
            ASSERT_NE(run, nullptr) << c.font;
            EXPECT_EQ(run->cpi, c.cpi) << c.font << " at " << static_cast<double>(c.xMm);
            const double column = kInchMm / c.cpi;
            // Epson sets the head in sixtieths of an inch, IBM in columns.
            const double allowed = printer == qdxEPSON ? 0.6 : column / 2;
            // Positive when the text ends too far right. A wrong pitch shows here too, as the end
            // depends on the width of all seven characters.
            const double error = run->endMm - static_cast<double>(c.xMm);
            EXPECT_LE(std::abs(error), allowed) << c.font << " at " << static_cast<double>(c.xMm);
            // Kept in millimetres for Epson and in columns for IBM, matching the names of the
            // recorded properties.
            worst = std::max(worst, std::abs(error) / (printer == qdxEPSON ? 1 : column));
        }
        RecordProperty(printer == qdxEPSON ? "worst_epson_mm" : "worst_ibm_columns", std::to_string(worst));
    }
}

// A pitch the printer has no command for prints in the pitch in force, and is placed for it.
TEST_F(MatrixDevices, APitchWithoutACommandIsPlacedInThePitchInForce)
{
    // Leaves the printer in condensed pica, which is the pitch in force when the 20 cpi text
    // follows.
    page.Text(Pitch("Draft 17cpi"), "Antes", 20, 10);
    page.Text(Pitch("Elite 20cpi"), "99,00", 100, 15, 2);
    for (TQDXPrintMatrix printer : {qdxEPSON, qdxIBM}) {
        const DecodedPrintout printed = DecodeDotMatrix(Spool(printer));
        ASSERT_EQ(printed.error, "");
        const PrintedRun* run = printed.Find("99,00");
        ASSERT_NE(run, nullptr);
        EXPECT_EQ(run->cpi, 17);
        // Half a column at 17 cpi is 0.75 mm. Five characters placed as if they were 20 cpi but
        // printed at 17 would end 1.12 mm too far right on the Epson, so the wrong pitch cannot
        // slip through.
        EXPECT_LE(std::abs(run->endMm - 100), kInchMm / 17 / 2) << printer;
    }
}

// A range of pages: each page in turn, each ended by its form feed, and set from the top.
TEST_F(MatrixDevices, TheRawPrintoutWritesTheChosenPagesEachWithItsFormFeed)
{
    page.Text(Pitch("Draft 17cpi"), "Primeira", 30, 20, 0, 1);
    page.Text(Pitch("Arial"), "Segunda", 30, 20, 0, 2);
    page.Text(Pitch("Draft 17cpi"), "Terceira", 30, 40, 0, 3);
    page.Text(Pitch("Draft 10cpi"), "Fim", 30, 50, 0, 3);

    const std::string onePage = Spool(qdxEPSON);
    // The helper's defaults are 1 and 1, so this is the same printout again: nothing may carry
    // over from the first.
    EXPECT_EQ(onePage, Spool(qdxEPSON, 1, 1));
    for (TQDXPrintMatrix printer : {qdxEPSON, qdxIBM}) {
        const DecodedPrintout printed = DecodeDotMatrix(Spool(printer, 2, 3));
        ASSERT_EQ(printed.error, "");
        EXPECT_EQ(printed.formFeeds, 2);
        ASSERT_EQ(printed.runs.size(), 3u);
        EXPECT_EQ(printed.runs[0].text, "Segunda");
        // Sheets are counted as they leave the printer, so page 2 of the report is sheet 1 of this
        // range.
        EXPECT_EQ(printed.runs[0].sheet, 1);
        EXPECT_EQ(printed.runs[0].cpi, 12);
        EXPECT_EQ(printed.runs[1].text, "Terceira");
        EXPECT_EQ(printed.runs[1].sheet, 2);
        EXPECT_EQ(printed.runs[1].cpi, 17);
        EXPECT_EQ(printed.runs[2].text, "Fim");
        EXPECT_EQ(printed.runs[2].cpi, 10);
        // Feeds within a millimetre (1/216 inch steps), from the top of each sheet.
        EXPECT_NEAR(printed.runs[0].yMm, 20, 0.2);
        // 40 mm is about 340 steps of 1/216 inch, more than the 255 that the single byte of an ESC
        // J can hold, so one such command could not reach it.
        EXPECT_NEAR(printed.runs[1].yMm, 40, 0.2);
        EXPECT_NEAR(printed.runs[2].yMm, 50, 0.2);
        EXPECT_NEAR(printed.runs[1].xMm, 30, printer == qdxEPSON ? 0.3 : kInchMm / 17 / 2);
    }
}

TEST_F(MatrixDevices, TheRawPrintoutLeavesShapesOutAndAnEmptyReportIsAFormFeed)
{
    RawPrintout printout(s);
    printout.Line(DeviceLine{0, 0, 100, 100});
    // With no items even the page length and pitch commands are left out.
    EXPECT_EQ(Spool(qdxEPSON), Bytes({0x0C}));
    RawPrintout again(s);
    // The folder does not exist, and the failure must reach the caller without the folder being
    // made.
    EXPECT_THROW(again.Spool(page, (dir / "missing" / "raw.prn").string()), EInOutError);
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

TEST_F(MatrixDevices, TheCharacterGridPlacesTextsOfItsPitchesAndPassesShapesOn)
{
    s.props.ModoMatricial = true;
    // 4.233 mm is a sixth of an inch, hence the 36/216 expected below. The 297 mm page holds 70.2
    // such lines, which makes 71.
    s.props.EntrelinhamentoMatricial = 4233;  // 4.233 mm a line
    CharacterGrid grid(s, dir.string() + "/");
    RecordingDevice shapes;
    grid.SetShapeDevice(&shapes);
    grid.StartGridPrintout();

    LogFont font;
    s.FCurrentStyle = Pitch("Draft 10cpi");
    grid.Text(DeviceText{"Um", 0, kInchMm * kScale, 2 * 4.233L * kScale, s.FCurrentStyle, font});
    grid.ZebraBand(DeviceText{"Dois", 2, 2 * kInchMm * kScale, 3 * 4.233L * kScale, s.FCurrentStyle, font}, 50);
    s.FCurrentStyle = Pitch("Arial");  // no pitch font: no grid
    grid.Text(DeviceText{"Tres", 0, 0, 0, s.FCurrentStyle, font});
    grid.Line(DeviceLine{1, 2, 3, 4});
    // The one entry is the line. Neither the band's text nor the text in Arial may reach the shape
    // device.
    EXPECT_EQ(shapes.log.size(), 1u);
    // Cell takes grid, column, line: one inch at 10 cpi is column 10.
    EXPECT_EQ(grid.Cell(0, 10, 2), 'U');
    EXPECT_EQ(grid.Cell(0, 16, 3), 'D');  // right-aligned: ends at column 20
    EXPECT_EQ(grid.Cell(0, 0, 0), ' ');

    // Arial, which has no grid, is still current here. A pitch font is made current again before
    // the page is emitted, and the lines are expected in its pitch.
    s.FCurrentStyle = Pitch("Draft 10cpi");
    grid.EmitMatrixPage();
    grid.FinishMatrixDocument();
    const std::string file = ReadAll(dir / "LPT1PRN.PRN");
    // Reset, 71 lines a page, 36/216 inch a line; then the page's lines at 10 cpi.
    const std::string setup = Bytes({0x1B, '@', 0x1B, 'C', 71, 0x1B, '3', 36});
    // Compares the start of the file: the setup, the pitch byte, two empty lines of 2 bytes, then
    // 10 + 2 + 2 = 14 bytes and 16 + 4 + 2 = 22. Lines end after their last character, without
    // trailing blanks.
    EXPECT_EQ(file.substr(0, setup.size() + 1 + 2 + 2 + 14 + 22),
              setup + Bytes({0x12}) + "\r\n\r\n" + std::string(10, ' ') + "Um\r\n" + std::string(16, ' ') + "Dois\r\n");
    EXPECT_EQ(file.substr(file.size() - 2), Bytes({0x1B, '@'}));
}

TEST_F(MatrixDevices, AGridThatNeverHeldTextIsBlankAndEmitsThePageAsOneThatWasCleared)
{
    s.props.ModoMatricial = true;
    s.props.EntrelinhamentoMatricial = 4233;
    s.FCurrentStyle = Pitch("Draft 10cpi");
    // Both printouts have the same file name, so each gets its own folder.
    auto printout = [this](const std::string& name, bool placeAndClear) {
        std::filesystem::create_directories(dir / name);
        CharacterGrid grid(s, (dir / name).string() + "/");
        grid.StartGridPrintout();
        if (placeAndClear) {
            grid.PlaceInMatrix("ABCD", 0, 0, 0);
            grid.ClearMatrixPage();
        }
        for (int g = 0; g < 3; ++g) {
            EXPECT_EQ(grid.Cell(g, 0, 0), ' ');
            EXPECT_EQ(grid.Cell(g, CharacterGrid::kColumns - 1, CharacterGrid::kLines - 1), ' ');
        }
        grid.EmitMatrixPage();
        grid.FinishMatrixPage();
        grid.FinishMatrixDocument();
        return ReadAll(dir / name / "LPT1PRN.PRN");
    };
    const std::string fresh = printout("fresh", false);
    EXPECT_EQ(fresh, printout("cleared", true));
    // Blank lines are still sent, as bare line ends after the pitch byte.
    EXPECT_NE(fresh.find(Bytes({0x12, '\r', '\n', '\r', '\n'})), std::string::npos);
}

TEST_F(MatrixDevices, TextIsPlacedByAlignmentAndClippedToTheGrids)
{
    s.props.ModoMatricial = true;
    s.props.EntrelinhamentoMatricial = 4233;
    CharacterGrid grid(s, dir.string() + "/");
    grid.StartGridPrintout();
    auto row = [&grid](int g, int line) {
        std::string text;
        for (int c = 0; c < CharacterGrid::kColumns; ++c) text += static_cast<char>(grid.Cell(g, c, line));
        return text;
    };
    // Looks through all three grids, so a text put on the wrong one is found as well.
    auto allBlank = [&row] {
        for (int g = 0; g < 3; ++g)
            for (int l = 0; l < CharacterGrid::kLines; ++l)
                if (row(g, l) != std::string(CharacterGrid::kColumns, ' ')) return false;
        return true;
    };
    // A 251-character line holding text from column c.
    auto rowWith = [](int column, const std::string& text) {
        std::string line(CharacterGrid::kColumns, ' ');
        // The text must fit before the end of the line, or replace would lengthen the string past
        // kColumns and no row could equal it.
        line.replace(static_cast<std::size_t>(column), text.size(), text);
        return line;
    };
    const long double line5 = 5 * 4.233L;
    const long double inch = kInchMm;
    // At 10 cpi, 50 mm is 19.7 columns and rounds to 20: "ABCD" starts there when left-aligned, at
    // 18 when centred and at 16 when right-aligned. Text crossing an edge loses just the
    // characters outside: from column -2 "CD" remains, and from 248 "ABC" fills up to 250. The
    // value 1e30 is far beyond what an int can hold, so the range has to be settled before any
    // conversion to a column.
    struct Case {
        const char* name;
        const char* style;
        const char* text;
        int alignment;
        long double xmm, ymm;
        int grid, line;
        std::string row;  // empty: nothing placed anywhere
    } cases[] = {
        {"right-aligned", "Draft 10cpi", "ABCD", 2, 50, line5, 0, 5, rowWith(16, "ABCD")},
        {"centred", "Draft 10cpi", "ABCD", 6, 50, line5, 0, 5, rowWith(18, "ABCD")},
        {"left", "Draft 10cpi", "ABCD", 0, 50, line5, 0, 5, rowWith(20, "ABCD")},
        {"starting left of column 0", "Draft 10cpi", "ABCD", 0, -2 * inch / 10, line5, 0, 5, rowWith(0, "CD")},
        {"running past column 250", "Draft 10cpi", "ABCD", 0, 248 * inch / 10, line5, 0, 5, rowWith(248, "ABC")},
        {"17 cpi", "Draft 17cpi", "xy", 0, 0, 0, 2, 0, rowWith(0, "xy")},
        {"12 cpi, last line", "Draft 12cpi", "z", 0, inch, 400 * 4.233L, 1, 400, rowWith(12, "z")},
        {"below the last line", "Draft 10cpi", "A", 0, 10, 401 * 4.233L, 0, 0, ""},
        {"above the page", "Draft 10cpi", "A", 0, 10, -4.233L, 0, 0, ""},
        {"far right", "Draft 10cpi", "A", 0, 1e30L, line5, 0, 0, ""},
        {"not a pitch font", "Arial", "A", 0, 10, line5, 0, 0, ""},
        {"pitch without a grid", "Draft 5cpi", "A", 0, 10, line5, 0, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, text of the case before would still be there and break the checks for a
        // blank grid.
        grid.ClearMatrixPage();
        s.FCurrentStyle = Pitch(c.style);
        grid.PlaceInMatrix(c.text, c.alignment, c.xmm * kScale, c.ymm * kScale);
        if (c.row.empty()) {
            EXPECT_TRUE(allBlank());
        } else {
            EXPECT_EQ(c.row, row(c.grid, c.line));
        }
    }

    // Later text overwrites; nothing is placed without ModoMatricial.
    grid.ClearMatrixPage();
    s.FCurrentStyle = Pitch("Draft 10cpi");
    grid.PlaceInMatrix("ABCD", 0, 50 * kScale, line5 * kScale);
    grid.PlaceInMatrix("xy", 0, 50 * kScale, line5 * kScale);
    // Overwriting touches just the cells of the new text, so the tail of the longer one stays.
    EXPECT_EQ(rowWith(20, "xyCD"), row(0, 5));
    s.props.ModoMatricial = false;
    // The grid still holds "xyCD" and the mode is already off: the clear has to work all the same
    // for the check below to pass.
    grid.ClearMatrixPage();
    grid.PlaceInMatrix("ABCD", 0, 50 * kScale, line5 * kScale);
    EXPECT_TRUE(allBlank());

    // A page clear blanks every cell written since the last one, first and last, on every grid.
    s.props.ModoMatricial = true;
    const struct {
        const char* style;
        int pitch;
        int grid;
    } pitches[] = {{"Draft 10cpi", 10, 0}, {"Draft 12cpi", 12, 1}, {"Draft 17cpi", 17, 2}};
    // The second round shows that cells written after a clear are blanked by the next one too.
    for (int page = 0; page < 2; ++page) {
        for (const auto& p : pitches) {
            s.FCurrentStyle = Pitch(p.style);
            grid.PlaceInMatrix("A", 0, 0, 0);
            // Column 250 lies at a different distance for each pitch, so X is worked out from it:
            // 25 inches at 10 cpi, about 14.7 at 17.
            grid.PlaceInMatrix("Z", 0, 250 * inch / p.pitch * kScale, 400 * 4.233L * kScale);
            EXPECT_EQ(grid.Cell(p.grid, 0, 0), 'A');
            EXPECT_EQ(grid.Cell(p.grid, CharacterGrid::kColumns - 1, CharacterGrid::kLines - 1), 'Z');
        }
        grid.ClearMatrixPage();
        EXPECT_TRUE(allBlank());
    }
}

}  // namespace
}  // namespace qdx::testing
