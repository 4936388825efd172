// The raw printout of page 1 or of a range of pages (SpoolMatrix). Item positions on the page are the item's X plus the
// 8 mm left margin and its Y plus the 16 mm of top and unprintable margin.
#include "MatrixFixture.h"

#include "platform/Errors.h"

#include <unistd.h>

namespace qdx::testing {
namespace {

const std::string kPageLength = Bytes({0x1B, 0x43, 0x42});  // 66 lines of 4.5 mm on A4
const std::string kFormFeed = Bytes({0x0C});
const std::string kHeadAt1Inch = Bytes({0x1B, 0x24, 0x3C, 0x00});
const std::string kInchFeed = Bytes({0x1B, 0x4A, 0xD8});
// Pitch commands: 10 (pica), 12 (elite, every font without a pitch in its name), 17 characters
// per inch (condensed pica).
const std::string kPica = Bytes({0x12, 0x1B, 'P'});
const std::string kElite = Bytes({0x12, 0x1B, 'M'});
const std::string kCondensed = Bytes({0x1B, 'P', 0x0F});
constexpr const char* kX1Inch = "17.4";  // 25.4 mm on the page
constexpr const char* kYTop = "-15";     // 1 mm on the page: no feed from the top

class RawPrintoutTest : public ComponentTest {
protected:
    std::string Spool()
    {
        const std::string name = plug->SpoolMatrix("");
        EXPECT_EQ(plug->TempDir() + "~QDXMATRX.~", name);
        return ReadFile(name);
    }
    void LoadEpson(const Report& report)
    {
        Load(report);
        plug->SetMatricial(qdxEPSON);
    }
};

TEST_F(RawPrintoutTest, PageOneIsFramedByPageLengthAndFormFeed)
{
    Report report;
    report.Style("Arial").Item(kX1Inch, kYTop, "T");
    LoadEpson(report);
    EXPECT_EQ(Hex(kPageLength + kElite + kHeadAt1Inch + "T" + kFormFeed), Hex(Spool()));

    Report empty;
    empty.Style("Arial");
    empty.pageIndex = {"-1"};
    LoadEpson(empty);
    EXPECT_EQ(Hex(kFormFeed), Hex(Spool()));
}

TEST_F(RawPrintoutTest, HeadPositioningByPrinterKind)
{
    const std::string cr = Bytes({0x0D});
    struct Case {
        TQDXPrintMatrix kind;
        const char* style;
        const char* x;
        std::string bytes;  // pitch byte and head positioning before the text
    } cases[] = {
        {qdxEPSON, "Arial", kX1Inch, kElite + kHeadAt1Inch},
        {qdxEPSON, "Arial", "300", kElite + Bytes({0x1B, 0x24, 0xD8, 0x02})},  // 728/60 inch
        {qdxEPSON, "Arial", "-20", kElite + Bytes({0x1B, 0x24, 0x00, 0x00})},  // left of the paper: column 0
        {qdxIBM, "Draft 10cpi", kX1Inch, kPica + cr + std::string(10, ' ')},
        {qdxIBM, "Draft 17cpi", kX1Inch, kCondensed + cr + std::string(17, ' ')},
        {qdxNAOMATRICIAL, "Draft 10cpi", "-8", kPica + cr},
        // An ordinary font prints at 12 characters per inch, whatever its widest character.
        {qdxIBM, "Arial", kX1Inch, kElite + cr + std::string(12, ' ')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.style) + " at " + c.x);
        Report report;
        report.Style(c.style).Item(c.x, kYTop, "T");
        Load(report);
        plug->SetMatricial(c.kind);
        EXPECT_EQ(Hex(kPageLength + c.bytes + "T" + kFormFeed), Hex(Spool()));
    }
}

TEST_F(RawPrintoutTest, RightAlignedAndCentredTextsEndAtOrCentreOnTheirX)
{
    // Item X + 8 mm margin = the page position; a character is 25.399982 / cpi mm wide.
    const std::string cr = Bytes({0x0D});
    const std::string ten = kPica;
    const std::string twelve = kElite;
    const std::string seventeen = kCondensed;
    auto epson = [](int n) { return Bytes({0x1B, 0x24, n % 256, n / 256}); };
    auto ibm = [&](int columns) { return cr + std::string(static_cast<std::size_t>(columns), ' '); };
    struct Case {
        TQDXPrintMatrix kind;
        const char* style;
        int alignment;
        const char* x;
        const char* text;
        std::string head;  // pitch byte and head positioning before the text
    } cases[] = {
        // Right-aligned at 100 mm: 84.76, 87.30 and 91.04 mm.
        {qdxEPSON, "Draft 10cpi", 2, "92", "943,92", ten + epson(200)},
        {qdxEPSON, "Draft 12cpi", 2, "92", "943,92", twelve + epson(206)},
        {qdxEPSON, "Draft 17cpi", 2, "92", "943,92", seventeen + epson(215)},
        {qdxIBM, "Draft 10cpi", 2, "92", "943,92", ten + ibm(33)},
        {qdxIBM, "Draft 12cpi", 2, "92", "943,92", twelve + ibm(41)},
        {qdxIBM, "Draft 17cpi", 2, "92", "943,92", seventeen + ibm(61)},
        // Centred on 100 mm: 92.38, 93.65 and 95.52 mm.
        {qdxEPSON, "Draft 10cpi", 6, "92", "943,92", ten + epson(218)},
        {qdxEPSON, "Draft 12cpi", 6, "92", "943,92", twelve + epson(221)},
        {qdxEPSON, "Draft 17cpi", 6, "92", "943,92", seventeen + epson(226)},
        {qdxIBM, "Draft 10cpi", 6, "92", "943,92", ten + ibm(36)},
        {qdxIBM, "Draft 12cpi", 6, "92", "943,92", twelve + ibm(44)},
        {qdxIBM, "Draft 17cpi", 6, "92", "943,92", seventeen + ibm(64)},
        // A money column at 150 mm: both amounts end in column 59.
        {qdxIBM, "Draft 10cpi", 2, "142", "10.707,58", ten + ibm(50)},
        {qdxIBM, "Draft 10cpi", 2, "142", "943,92", ten + ibm(53)},
        {qdxEPSON, "Draft 17cpi", 2, "142", "10.707,58", seventeen + epson(323)},
        // A font without a pitch in its name counts as 12 cpi.
        {qdxEPSON, "Arial", 2, "92", "943,92", twelve + epson(206)},
        {qdxIBM, "Arial", 2, "92", "943,92", twelve + ibm(41)},
        // Left-aligned texts start at X; a text wider than the room to its left starts at 0.
        {qdxEPSON, "Draft 10cpi", 0, "92", "943,92", ten + epson(236)},
        {qdxEPSON, "Draft 10cpi", 2, "2", "10.707,58", ten + epson(0)},
        {qdxIBM, "Draft 10cpi", 6, "-3", "10.707,58", ten + ibm(0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.style) + " alignment " + std::to_string(c.alignment) + " at " + c.x + ": " + c.text);
        Report report;
        report.Style(c.style).Item(c.x, kYTop, c.text, c.alignment);
        Load(report);
        plug->SetMatricial(c.kind);
        EXPECT_EQ(Hex(kPageLength + c.head + c.text + kFormFeed), Hex(Spool()));
    }
}

TEST_F(RawPrintoutTest, PaperFeedFromTheTopOfThePage)
{
    struct Case {
        const char* y;
        std::string feed;
    } cases[] = {
        {"14", kInchFeed + Bytes({0x1B, 0x4A, 0x27})},   // 30 mm: 216 + 39
        {"9.4", kInchFeed + Bytes({0x1B, 0x4A, 0x00})},  // 25.4 mm, a hair over one inch
        {"-14.5", Bytes({0x1B, 0x4A, 0x0D})},            // 1.5 mm rounds to 2
        {"-15", ""},                                     // 1 mm
        {"-14.6", ""},                                   // 1.4 mm
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.y);
        Report report;
        report.Style("Arial").Item(kX1Inch, c.y, "T");
        LoadEpson(report);
        EXPECT_EQ(Hex(kPageLength + kElite + c.feed + kHeadAt1Inch + "T" + kFormFeed), Hex(Spool()));
    }
}

TEST_F(RawPrintoutTest, NearbyAndHigherItemsPrintOnTheCurrentLine)
{
    Report report;
    report.Style("Arial")
        .Item(kX1Inch, "14", "A")  // 30 mm
        .Item(kX1Inch, "15", "B")  // 31 mm: same line
        .Item(kX1Inch, "10", "C")  // 26 mm: above the head, same line
        .Item(kX1Inch, "20", "D")  // 36 mm: 6 mm below the head at 30 mm
        .Pages({4});
    LoadEpson(report);
    EXPECT_EQ(Hex(kPageLength + kElite + kInchFeed + Bytes({0x1B, 0x4A, 0x27}) + kHeadAt1Inch + "A" + kHeadAt1Inch +
                  "B" + kHeadAt1Inch + "C" + Bytes({0x1B, 0x4A, 0x33}) + kHeadAt1Inch + "D" + kFormFeed),
              Hex(Spool()));
}

TEST_F(RawPrintoutTest, PitchBytesOnlyWhenThePitchChanges)
{
    Report report;
    report.Style("Draft 17cpi").Style("Draft 10cpi").Style("Arial").Style("Draft 12cpi");
    const std::pair<const char*, int> items[] = {{"A", 0}, {"B", 0}, {"C", 1}, {"D", 2}, {"E", 1}, {"F", 3}, {"G", 1}};
    for (const auto& [text, style] : items) report.Item(kX1Inch, kYTop, text, 0, style);
    report.Pages({7});
    LoadEpson(report);
    // 12 cpi after 17: the printer leaves condensed printing for every other pitch.
    const std::string h = kHeadAt1Inch;
    EXPECT_EQ(Hex(kPageLength + kCondensed + h + "A" + h + "B" + kPica + h + "C" + kElite + h + "D" + kPica + h + "E" +
                  kElite + h + "F" + kPica + h + "G" + kFormFeed),
              Hex(Spool()));
}

TEST_F(RawPrintoutTest, OnlyPageOneIsWrittenWithItsOwnNumber)
{
    Report report;
    report.Style("Arial").Item(kX1Inch, kYTop, "P@PAGINA@").Item(kX1Inch, kYTop, "P@PAGINA@").Pages({1, 1});
    LoadEpson(report);
    plug->SetCurrentPage(2);
    EXPECT_EQ(Hex(kPageLength + kElite + kHeadAt1Inch + "P1" + kFormFeed), Hex(Spool()));
    EXPECT_EQ(2, plug->CurrentPage());

    // A range: each page with its own number and form feed, its pitch told again.
    plug->SpoolMatrix(plug->TempDir() + "range.prn", 1, 2);
    EXPECT_EQ(Hex(kPageLength + kElite + kHeadAt1Inch + "P1" + kFormFeed + kElite + kHeadAt1Inch + "P2" + kFormFeed),
              Hex(ReadFile(plug->TempDir() + "range.prn")));
    EXPECT_EQ(2, plug->CurrentPage());
}

TEST_F(RawPrintoutTest, AbsurdPositionsGiveABoundedPrintout)
{
    // A feed of 1e30 mm would never end inch by inch; blanks to 1e30 mm would fill the disk.
    Report report;
    report.Style("Draft 10cpi").Item("1e30", "1e30", "T");
    Load(report);
    plug->SetMatricial(qdxIBM);
    const std::string out = Spool();
    EXPECT_LT(out.size(), 200000u);
    EXPECT_EQ("T" + kFormFeed, out.substr(out.size() - 2));
}

TEST_F(RawPrintoutTest, FailuresLeaveTheNormalModeAndThePreviousFile)
{
    Report good;
    good.Style("Arial").Item(kX1Inch, kYTop, "T");
    LoadEpson(good);
    const std::string previous = Spool();

    // A file that cannot be created.
    const auto missing = scratch / "missing" / "epson.prn";
    EXPECT_THROW(plug->SpoolMatrix(missing.string()), EInOutError);
    EXPECT_FALSE(std::filesystem::exists(missing.parent_path()));

    // A pitch font without a number: the preview cannot draw it (the document is loaded all the
    // same), and the printout fails after its first item.
    Report bad;
    bad.Style("Arial").Style("Draftcpi").Item(kX1Inch, kYTop, "T").Item(kX1Inch, kYTop, "U", 0, 1).Pages({2});
    EXPECT_THROW(Load(bad), EConvertError);
    plug->SetMatricial(qdxEPSON);
    EXPECT_THROW(plug->SpoolMatrix(""), EConvertError);
    EXPECT_EQ(Hex(previous), Hex(ReadFile(plug->TempDir() + "~QDXMATRX.~")));
    for (const auto& name : Names(plug->TempDir()))
        EXPECT_EQ(std::string::npos, name.find("QDXMATRX.~.")) << "temporary file left: " << name;
}

TEST_F(RawPrintoutTest, SaveCommandsAskForTheFileAndSetThePrinterKind)
{
    Report report;
    report.Style("Draft 10cpi").Item(kX1Inch, kYTop, "T");
    Load(report);
    const auto file = scratch / "ibm.prn";
    dialogs.fileAnswers = {file.string()};
    plug->SaveMatrixIBM();
    EXPECT_EQ(qdxIBM, plug->Matricial());
    EXPECT_EQ(Hex(kPageLength + kPica + "\r" + std::string(10, ' ') + "T" + kFormFeed), Hex(ReadFile(file)));

    dialogs.fileAnswers = {std::nullopt};
    plug->SaveMatrixEpson();
    EXPECT_EQ(qdxIBM, plug->Matricial());
    EXPECT_EQ(std::vector<std::string>({"ibm.prn", "qdxrel-" + std::to_string(geteuid()), "report.qdx"}),
              Names(scratch));
}

}  // namespace
}  // namespace qdx::testing
