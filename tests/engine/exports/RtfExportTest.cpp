/*
 * Checks the RTF export against literal text. A small report is built in memory, loaded through
 * the fixture, exported to a file and read back, and the result is compared with the expected
 * control words. Measures are in twips, 1440 to 25.4 mm, so 1 mm is about 56.7. Vertical positions
 * appear as \sb, the space between the previous paragraph's bottom and this one's top; horizontal
 * positions are tab stops counted from the left margin. The later tests check what an export must
 * leave as it was: an earlier file, the current page and the preview.
 */
#include "ReportFixture.h"

#include "platform/Errors.h"

namespace qdx::testing {
namespace {

// The opening of an export whose only style is Arial in black: A4 paper, one font and one colour.
// Reports with other styles, colours or paper need their own expected header.
const std::string kArialHeader =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deftab720\\paperw11906\\paperh16838\\margl453\\margr0\\margt453\\margb453"
    "\\footery453 {\\fonttbl{\\f0 Arial;}}\r\n"
    "{\\colortbl\\red0\\green0\\blue0;}\r\n";
// \fs counts half points, so 20 is the 10-point default of Report::Style. The formatting is
// expected only where the style changes, which is why later cells of the same style lack it.
const std::string kPlain = "\\plain\\f0\\fs20\\cf0 ";
// The page's first paragraph, of Arial 10 (230 twips) at Y = 20: the body's band begins 16 mm
// below the paper's top edge, so its top is 36 mm (2041 twips) down, 1588 below the margin.
const std::string kFirst = "\\pard\\sl-230\\slmult0\\sb1588";

class RtfExportTest : public ComponentTest {
protected:
    // With both bounds 0 the whole document is exported; a 0 for the end alone means up to the
    // last page. The empty name selects the default file in the temporary directory, so each call
    // replaces the result of the one before.
    std::string Export(int from = 0, int to = 0)
    {
        const std::string name = plug->ExportRtf("", from, to);
        EXPECT_EQ(plug->TempDir() + "QDXRTF.RTF", name);
        return ReadFile(name);
    }

    // The pages of an export of a one-style Arial report: what stands between the tables and
    // the closing line break.
    std::string Body(const std::string& file)
    {
        // rfind at position 0 is a prefix test. A failed expectation does not leave the method, so
        // the size check below is still needed: without it the unsigned length would wrap round
        // for a file shorter than the header and tail.
        EXPECT_EQ(0u, file.rfind(kArialHeader, 0)) << file;
        EXPECT_EQ("\r\n}", file.substr(file.size() - 3));
        if (file.size() < kArialHeader.size() + 3) return file;
        return file.substr(kArialHeader.size(), file.size() - kArialHeader.size() - 3);
    }
};

// Two items at the same Y share one paragraph. Its tab stops are all declared first, 567 twips for
// 10 mm and a right-aligned one at 5669 for 100 mm, then each cell is reached with its own \tab.
// Both cells use one style, so the formatting stands only before the first.
TEST_F(RtfExportTest, HelloWorldExampleComesOutExactly)
{
    Report report;
    report.Style("Arial").Item("10", "20", "Hello", 0).Item("100", "20", "World", 2).Pages({2});
    Load(report);
    EXPECT_EQ(
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deftab720\\paperw11906\\paperh16838\\margl453\\margr0\\margt453\\margb453"
        "\\footery453 {\\fonttbl{\\f0 Arial;}}\r\n"
        "{\\colortbl\\red0\\green0\\blue0;}\r\n"
        "\\pard\\sl-230\\slmult0\\sb1588\\tx567\\tqr\\tx5669  \\tab \\plain\\f0\\fs20\\cf0 Hello \\tab World\r\n"
        "}",
        Export());
}

TEST_F(RtfExportTest, TheDefaultFileIsReplacedAndExportingTwiceGivesTheSameFile)
{
    Report report;
    report.Style("Arial").Item("10", "20", "Um").Item("10", "30", "Dois").Pages({2});
    Load(report);
    // The old content is there to show replacement rather than overwriting in place, which would
    // leave its tail behind the new closing brace.
    WriteFile(plug->TempDir() + "QDXRTF.RTF", "an earlier export that is much longer than the new one");
    const std::string first = Export();
    // The second paragraph lies 10 mm lower, 567 twips; the first one's 230 are already used up,
    // which leaves \sb337.
    EXPECT_EQ(kArialHeader + kFirst + "\\tx567  \\tab " + kPlain +
                  "Um\\par \\pard\\sl-230\\slmult0\\sb337\\tx567  \\tab Dois\r\n}",
              first);
    // A second run must not be influenced by anything the first one left behind, such as a
    // remembered style or vertical position.
    EXPECT_EQ(first, Export());
}

// Alignment 2 gives \tqr, 6 gives \tqc and 0 no alignment word. A position that gives no stop
// above zero drops both \tx and \tab, while the alignment word may remain, as in the case at -5.
TEST_F(RtfExportTest, TabStopsFollowAlignmentAndNoneAtOrLeftOfTheMargin)
{
    struct Case {
        const char* x;
        int alignment;
        std::string paragraph;
    } cases[] = {
        {"100", 2, kFirst + "\\tqr\\tx5669  \\tab " + kPlain + "T"},  // 1440 twips to 25.4 mm
        {"50", 6, kFirst + "\\tqc\\tx2835  \\tab " + kPlain + "T"},
        {"10", 0, kFirst + "\\tx567  \\tab " + kPlain + "T"},
        {"12.5", 0, kFirst + "\\tx709  \\tab " + kPlain + "T"},
        {"0.01", 0, kFirst + " " + kPlain + "T"},  // less than one twip
        {"-5", 2, kFirst + "\\tqr " + kPlain + "T"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        Report report;
        // No Pages call is needed: the default page index "0" names item 0 as the last item of
        // page 1. Reports with more items have to set it.
        report.Style("Arial").Item(c.x, "20", "T", c.alignment);
        Load(report);
        EXPECT_EQ(c.paragraph, Body(Export()));
    }

    Report atMargin;
    atMargin.Style("Arial").Item("0", "20", "T", 2);
    Load(atMargin);
    const std::string body = Body(Export());
    EXPECT_EQ(std::string::npos, body.find("\\tx")) << body;
    EXPECT_EQ(std::string::npos, body.find("\\tab")) << body;
}

// With a point size of 0 the font size comes from the height, cut to whole millimetres, while the
// line keeps the exact height. Thus 4.4 gives the same \fs18 as 4, but a line of 249 twips instead
// of 227. Weight 700 puts \b in the place of \plain.
TEST_F(RtfExportTest, FontSizeAndWeightOfTheStyle)
{
    struct Case {
        int pointSize;
        const char* height;
        int weight;
        const char* formatting;
        const char* cell;  // twips: 1.15 times the point size, or the height
    } cases[] = {
        {10, "3", 400, "\\plain\\f0\\fs20\\cf0 ", "230"},
        {12, "4", 400, "\\plain\\f0\\fs24\\cf0 ", "276"},
        {0, "4", 400, "\\plain\\f0\\fs18\\cf0 ", "227"},  // Round(4 / 25.399982 * 60) = 9
        {0, "3", 700, "\\b\\f0\\fs14\\cf0 ", "170"},
        {0, "4.4", 400, "\\plain\\f0\\fs18\\cf0 ", "249"},  // height in whole millimetres
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formatting);
        Report report;
        report.Style("Arial", 0, c.weight, c.pointSize, c.height).Item("10", "20", "T");
        Load(report);
        EXPECT_EQ("\\pard\\sl-" + std::string(c.cell) + "\\slmult0\\sb1588\\tx567  \\tab " + c.formatting + "T",
                  Body(Export()));
    }
}

// Fonts are listed once per style, so Arial appears as both \f0 and \f3, whereas equal colours are
// merged: the two black styles share \cf0. Colour values hold red in the low byte, so 0xFF8040
// becomes red 64, green 128, blue 255. F follows 10 mm below a 276-twip line, hence \sb291.
TEST_F(RtfExportTest, StylesGiveFontAndColourTablesAndFormattingOnlyOnChange)
{
    Report report;
    report.Style("Arial")
        .Style("Times New Roman", 0x0000FF, 700, 12)
        .Style("Courier New", 0, 400, 8)
        .Style("Arial", 0xFF8040)
        .Item("10", "20", "A", 0, 0)
        .Item("30", "20", "B", 0, 0)
        .Item("50", "20", "C", 0, 1)
        .Item("70", "20", "D", 0, 2)
        .Item("90", "20", "E", 0, 2)
        .Item("10", "30", "F", 0, 3)
        .Pages({6});
    Load(report);
    EXPECT_EQ(
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deftab720\\paperw11906\\paperh16838\\margl453\\margr0\\margt453\\margb453"
        "\\footery453 {\\fonttbl{\\f0 Arial;}{\\f1 Times New Roman;}{\\f2 Courier New;}{\\f3 Arial;}}\r\n"
        "{\\colortbl\\red0\\green0\\blue0;\\red255\\green0\\blue0;\\red64\\green128\\blue255;}\r\n"
        // As tall as the line's tallest cell, Times New Roman 12's.
        "\\pard\\sl-276\\slmult0\\sb1588\\tx567\\tx1701\\tx2835\\tx3969\\tx5102  \\tab \\plain\\f0\\fs20\\cf0 A \\tab B"
        " \\tab \\b\\f1\\fs24\\cf1 C \\tab \\plain\\f2\\fs16\\cf0 D \\tab E"
        "\\par \\pard\\sl-230\\slmult0\\sb291\\tx567  \\tab \\plain\\f3\\fs20\\cf2 F\r\n}",
        Export());
}

// The second item adds neither a tab stop nor a \tab, since a tab here would push B on to the next
// stop instead of leaving it directly behind A.
TEST_F(RtfExportTest, ItemsOnTheSamePositionShareOneParagraphWithoutATab)
{
    Report report;
    report.Style("Arial").Item("10", "20", "A").Item("10", "20", "B").Pages({2});
    Load(report);
    EXPECT_EQ(kFirst + "\\tx567  \\tab " + kPlain + "AB", Body(Export()));
}

TEST_F(RtfExportTest, FooterItemsGoIntoAFooterGroup)
{
    // The footer items of a page, wherever they come among the others, form its footer group,
    // written after the body and opened in the style of its first item.
    const std::string footer = "{\\footer " + kPlain + "\\pard\\sl-230\\slmult0\\tx567  \\tab F}";
    // The footer item comes between two body items on purpose. B must still get \sb337, its
    // distance from A, so the footer may not move the body's vertical position.
    Report between;
    between.Style("Arial").Item("10", "20", "A").Item("10", "5", "F", 0, 0, 2).Item("10", "30", "B").Pages({3});
    Load(between);
    EXPECT_EQ(kFirst + "\\tx567  \\tab " + kPlain + "A\\par \\pard\\sl-230\\slmult0\\sb337\\tx567  \\tab B" + footer,
              Body(Export()));

    Report last;
    last.Style("Arial").Item("10", "20", "A").Item("10", "5", "F", 0, 0, 2).Pages({2});
    Load(last);
    const std::string file = Export();
    EXPECT_EQ(kArialHeader + kFirst + "\\tx567  \\tab " + kPlain + "A" + footer + "\r\n}", file);

    // The header item at Y = 2 lies 18 mm down the paper, 1020 twips, which is 567 below the top
    // margin. A at 36 mm then needs 2041 - 1020 - 230 = 791.
    Report header;  // header items get no group of their own
    header.Style("Arial").Item("10", "2", "H", 0, 0, 1).Item("10", "20", "A").Pages({2});
    Load(header);
    EXPECT_EQ("\\pard\\sl-230\\slmult0\\sb567\\tx567  \\tab " + kPlain +
                  "H\\par \\pard\\sl-230\\slmult0\\sb791\\tx567  \\tab A",
              Body(Export()));
}

// The number put in for the placeholder is that of the page in the document, not its place in the
// exported range: an export from page 2 starts with 2. The current page, set to 2 beforehand, must
// survive each export.
TEST_F(RtfExportTest, PagesFollowEachOtherAsSectionsWithTheirOwnNumbers)
{
    Report report;
    report.Style("Arial")
        .Item("10", "20", "P\xE1gina @PAGINA@")
        .Item("10", "20", "P\xE1gina @PAGINA@")
        .Item("10", "20", "P\xE1gina @PAGINA@")
        .Pages({1, 1, 1});
    Load(report);
    plug->SetCurrentPage(2);
    // A page after a section break opens with an empty paragraph one twip tall.
    const std::string next = " \\sect\\pard\\sl-1\\slmult0 \\par \\pard\\sl-230\\slmult0\\sb1587\\tx567  \\tab ";
    // The one-twip paragraph that opens a later page takes its height from the space before, so
    // these pages have \sb1587 where the first has 1588. The character formatting carries over
    // \sect and is not repeated.
    EXPECT_EQ(kFirst + "\\tx567  \\tab " + kPlain + "P\\'e1gina 1" + next + "P\\'e1gina 2" + next + "P\\'e1gina 3",
              Body(Export()));
    EXPECT_EQ(2, plug->CurrentPage());

    EXPECT_EQ(kFirst + "\\tx567  \\tab " + kPlain + "P\\'e1gina 2" + next + "P\\'e1gina 3", Body(Export(2, 0)));
    EXPECT_EQ(kFirst + "\\tx567  \\tab " + kPlain + "P\\'e1gina 2", Body(Export(2, 2)));
    // Body still expects the header and the closing brace here, so an empty range gives a complete
    // document without pages.
    EXPECT_EQ("", Body(Export(3, 2)));  // a range running backwards writes no page
    EXPECT_EQ(2, plug->CurrentPage());
}

// The footer group must close before \sect, or it would swallow the next section. Formatting set
// inside a group ends at its brace, so B goes on in the body's formatting without a new \plain,
// while the second footer states its own again.
TEST_F(RtfExportTest, AFooterClosesOnItsOwnPageAndEachSectionHasItsOwn)
{
    Report report;
    report.Style("Arial")
        .Item("10", "20", "A")
        .Item("10", "5", "F @PAGINA@", 0, 0, 2)
        .Item("10", "20", "B")
        .Item("10", "5", "F @PAGINA@", 0, 0, 2)
        .Pages({2, 2});
    Load(report);
    // Left open after the blank, so that each expectation can add its page number and the closing
    // brace.
    const std::string footer = "{\\footer " + kPlain + "\\pard\\sl-230\\slmult0\\tx567  \\tab F ";
    EXPECT_EQ(kFirst + "\\tx567  \\tab " + kPlain + "A" + footer +
                  "1} \\sect\\pard\\sl-1\\slmult0 \\par \\pard\\sl-230\\slmult0\\sb1587\\tx567  \\tab B" + footer +
                  "2}",
              Body(Export()));
}

// Orientation 2 swaps width and length and adds \landscape. For A4, 210 mm is 11905.5 twips and is
// written as 11906.
TEST_F(RtfExportTest, ThePaperSizeComesFromThePageInTwips)
{
    struct Case {
        int width, length, orientation;  // tenths of a millimetre
        const char* paper;
    } cases[] = {
        {2100, 2970, 1, "\\paperw11906\\paperh16838\\margl"},             // A4
        {2100, 2970, 2, "\\paperw16838\\paperh11906\\landscape\\margl"},  // A4 landscape
        {2159, 2794, 1, "\\paperw12240\\paperh15840\\margl"},             // Letter: exact inches
        {2159, 3556, 1, "\\paperw12240\\paperh20160\\margl"},             // Legal
        {1, 3, 1, "\\paperw6\\paperh17\\margl"},                          // 5.67 and 17.01 twips round to the nearest
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.paper);
        Report report;
        report.Style("Arial").Item("10", "20", "T");
        Load(report);
        plug->SetLarguraPagina(c.width);
        plug->SetComprimentoPagina(c.length);
        plug->SetOrientacao(c.orientation);
        const std::string file = Export();
        EXPECT_EQ(0u, file.rfind("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deftab720" + std::string(c.paper), 0)) << file;
    }
}

// Bytes above 0x7F become \' and two lower-case hex digits, in the font table as well as in the
// text. Backslashes and braces from the report get a backslash in front, so text that looks like
// RTF is shown and not obeyed.
TEST_F(RtfExportTest, BytesFromTheHighHalfBackslashesAndBracesAreEscaped)
{
    Report report;
    report.Style("Fonte Cl\xE1ssica")
        .Item("10", "20", "Pre\xE7o \x97 \xFF\x80")
        .Item("10", "30", "{\\b negrito}\\par")
        .Pages({2});
    Load(report);
    const std::string file = Export();
    EXPECT_NE(std::string::npos, file.find("{\\f0 Fonte Cl\\'e1ssica;}")) << file;
    EXPECT_NE(std::string::npos, file.find("Pre\\'e7o \\'97 \\'ff\\'80\\par")) << file;
    EXPECT_NE(std::string::npos, file.find("\\{\\\\b negrito\\}\\\\par\r\n}")) << file;
    // The cast matters where char is signed: a byte such as 0xE7 would be negative there and pass
    // the comparison.
    EXPECT_TRUE(std::all_of(file.begin(), file.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
}

TEST_F(RtfExportTest, AnEmptyFirstPageGivesOnlyTheClosingBrace)
{
    Report report;
    report.Style("Arial");
    // An index of -1 says the last item of page 1 comes before item 0, so the page is empty. Body
    // cannot be used on the result, because the header and tables are missing too.
    report.pageIndex = {"-1"};
    Load(report);
    EXPECT_EQ("\r\n}", Export());
}

// Lines and rectangles are shapes behind the text, placed from the top of their paragraph's
// space before; their paragraph sits where they are.
TEST_F(RtfExportTest, LinesRectanglesAndBandsBecomeShapesOrPlainText)
{
    // \shpbypara makes the shape's vertical coordinates relative to its paragraph, so \shptop
    // repeats the paragraph's \sb. \shpwr3 lets text run on as if the shape were not there, and
    // \shpfblwtxt1 puts the shape below the text.
    const std::string tail =
        "\\shpfhdr0\\shpbxcolumn\\shpbxignore\\shpbypara\\shpbyignore\\shpwr3\\shpwrk0\\shpfblwtxt1\\shpz0";
    // A line is drawn in the style's text colour, written as one decimal number: 0x0000FF is 255.
    // The rectangle is filled with the background colour instead, 0x4080C0 or 4227264.
    const std::string redLine =
        "{\\sp{\\sn shapeType}{\\sv 20}}{\\sp{\\sn lineColor}{\\sv 255}}{\\sp{\\sn lineWidth}{\\sv 9525}}}}";
    const std::string at20 = "\\pard\\sl-230\\slmult0\\sb1588 {\\shp{\\*\\shpinst\\shpleft";
    // The digits after the tag are width and height in millimetres, three each: 100000 is 100 wide
    // and 0 high. A line's box gets one twip more each way, 567 + 5669 + 1 = 6237 and 1588 + 0 + 1
    // = 1589, so a line without extents still has a size. The rectangle gets none: 567 + 2835 =
    // 3402. The zebra tag yields no shape; its tag and five digits are dropped and the text
    // remains.
    struct Case {
        const char* name;
        std::vector<std::vector<std::string>> items;  // x, y, text
        std::string paragraph;
    } cases[] = {
        {"line at a position",
         {{"10", "20", "@LINE@100000"}},
         at20 + "567\\shptop1588\\shpright6237\\shpbottom1589" + tail + redLine},
        {"line on the advancing line",  // 5 mm down: 284 twips, and one
         {{"10", "-2", "@LINE@100005"}},
         "\\pard\\sl-230\\slmult0\\sb454 {\\shp{\\*\\shpinst\\shpleft567\\shptop454\\shpright6237\\shpbottom738" +
             tail + redLine},
        {"line on the current line",
         {{"10", "-1", "@LINE@100000"}},
         "\\pard\\sl-230\\slmult0\\sb454 {\\shp{\\*\\shpinst\\shpleft567\\shptop454\\shpright6237\\shpbottom455" +
             tail + redLine},
        {"line below the advanced current line",  // the style's line height is 5 mm
         {{"10", "-2", "T"}, {"10", "20", "@LINE@100000"}},
         "\\pard\\sl-230\\slmult0\\sb454\\tx567  \\tab \\plain\\f0\\fs20\\cf0 T\\par \\pard\\sl-230\\slmult0\\sb904 "
         "{\\shp{\\*\\shpinst\\shpleft567\\shptop904\\shpright6237\\shpbottom905" +
             tail + redLine},
        {"line without extents",
         {{"0", "20", "@LINE@"}},
         at20 + "0\\shptop1588\\shpright1\\shpbottom1589" + tail + redLine},
        {"rectangle",
         {{"10", "20", "@RECT@050010"}},
         at20 + "567\\shptop1588\\shpright3402\\shpbottom2155" + tail +
             "{\\sp{\\sn shapeType}{\\sv 1}}{\\sp{\\sn fFilled}{\\sv 1}}{\\sp{\\sn fillColor}{\\sv 4227264}}"
             "{\\sp{\\sn lineColor}{\\sv 0}}{\\sp{\\sn lineWidth}{\\sv 9525}}}}"},
        {"text and a line on one line",
         {{"10", "20", "T"}, {"10", "20", "@LINE@100000"}},
         kFirst +
             "\\tx567  \\tab \\plain\\f0\\fs20\\cf0 T{\\shp{\\*\\shpinst\\shpleft567\\shptop1588\\shpright6237"
             "\\shpbottom1589" +
             tail + redLine},
        {"zebra band text", {{"10", "20", "@ZEBR@01050Texto"}}, kFirst + "\\tx567  \\tab \\plain\\f0\\fs20\\cf0 Texto"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Report report;
        report.Style("Arial", 0x0000FF, 400, 10, "3", 0x4080C0);
        // Style has no parameter for this field and writes 0, so the row is changed directly. It
        // must happen before Load, which writes the report's text to the file.
        report.styles[0][4] = "5";  // line height
        for (const auto& item : c.items) report.Item(item[0], item[1], item[2]);
        report.Pages({static_cast<int>(c.items.size())});
        Load(report);
        const std::string file = Export();
        // Text colour 0x0000FF makes the colour table differ from kArialHeader, so the whole file
        // is compared instead of going through Body.
        const std::string header =
            "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deftab720\\paperw11906\\paperh16838\\margl453\\margr0\\margt453\\margb4"
            "53\\footery453 {\\fonttbl{\\f0 Arial;}}\r\n"
            "{\\colortbl\\red255\\green0\\blue0;}\r\n";
        EXPECT_EQ(header + c.paragraph + "\r\n}", file);
    }
}

// The export has to raise without creating the missing folder. The drawing and the second export
// afterwards show that the component has left RTF mode although the first export ended in an
// exception.
TEST_F(RtfExportTest, AFileThatCannotBeCreatedRaisesAndLeavesRtfMode)
{
    Report report;
    report.Style("Arial").Item("10", "20", "Um");
    Load(report);
    const auto target = scratch / "missing" / "out.rtf";
    EXPECT_THROW(plug->ExportRtf(target.string(), 0, 0), EInOutError);
    EXPECT_FALSE(std::filesystem::exists(target.parent_path()));

    // The preview draws again, and a later export works.
    AttachCanvas();
    canvas.Clear();
    plug->ShowPage(1);
    EXPECT_FALSE(canvas.Drawing().empty());
    EXPECT_EQ(kArialHeader + kFirst + "\\tx567  \\tab " + kPlain + "Um\r\n}", Export());
}

TEST_F(RtfExportTest, AFailedExportKeepsThePreviousFile)
{
    // Page 2 refers to a style row the table does not have: the export fails half way.
    Report report;
    report.Style("Arial").Item("10", "20", "Um").Item("10", "20", "Dois", 0, 7).Pages({1, 1});
    Load(report);
    // A folder of its own keeps the listing below free of the report document and the component's
    // temporary directory, which also lie under scratch.
    const auto folder = scratch / "out";
    std::filesystem::create_directory(folder);
    const auto target = folder / "report.rtf";
    WriteFile(target, "previous export");
    plug->SetCurrentPage(1);

    // Page 1 exports without trouble before page 2 fails, so the target must not be touched until
    // the whole export has succeeded, and the current page must be put back on failure too.
    EXPECT_THROW(plug->ExportRtf(target.string(), 0, 0), EConvertError);
    EXPECT_EQ("previous export", ReadFile(target));
    EXPECT_EQ(std::vector<std::string>{"report.rtf"}, Names(folder));  // no temporary file left
    EXPECT_EQ(1, plug->CurrentPage());

    EXPECT_THROW(plug->ExportRtf(target.string(), 1, 3), Exception);  // no page 3
    EXPECT_EQ("previous export", ReadFile(target));
}

// An export replays the pages through the same component that feeds the preview. The canvas is
// cleared just before it, so the comparison fails if an exported page leaks onto the canvas, or if
// page 2 is redrawn more than once or not at all.
TEST_F(RtfExportTest, ThePreviewShowsItsPageAgainAndNothingElseIsDrawn)
{
    Report report;
    report.Style("Arial").Item("10", "20", "Um").Item("10", "20", "Dois").Pages({1, 1});
    Load(report);
    HeadlessPreview& preview = AttachCanvas();
    plug->SetCurrentPage(2);
    canvas.Clear();
    plug->ShowPage(2);
    const auto page2 = canvas.Drawing();
    ASSERT_FALSE(page2.empty());

    canvas.Clear();
    Export();
    EXPECT_EQ(page2, canvas.Drawing());
    EXPECT_EQ(2, plug->CurrentPage());
    EXPECT_EQ("2", preview.PageEditText());
}

}  // namespace
}  // namespace qdx::testing
