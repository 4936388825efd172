// The RTF device on its own: pages recorded as device calls, replayed onto it.
#include "platform/Errors.h"
#include "tests/rtf/RtfPagesTest.h"

namespace qdx::testing {
namespace {

using RtfDevice = RtfPagesTest;

TEST_F(RtfDevice, HeaderNamesThePaperTheMarginsAndEveryStyle)
{
    Text(NewPage(), 0, "Um", 20, 30);
    const std::string rtf = Export(1, 1);
    EXPECT_EQ(rtf.substr(0, rtf.find("{\\fonttbl")),
              "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deftab720\\paperw11906\\paperh16838\\margl567\\margr0\\margt567"
              "\\margb567\\footery567 ");
    EXPECT_NE(rtf.find("{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}\r\n"), std::string::npos);
    // Colours once each, red in the low byte.
    EXPECT_NE(rtf.find("{\\colortbl\\red0\\green0\\blue0;\\red255\\green0\\blue0;}\r\n"), std::string::npos);
}

// Twips from the paper's top: 10 mm is 567, 30 mm 1701, 40 mm 2268, 280 mm 15874; the cells
// of Arial 10 and Courier New 12 are 230 and 276.
TEST_F(RtfDevice, ItemsOnOneLineShareAParagraphAndPagesAreSections)
{
    RecordingDevice& one = NewPage();
    Text(one, 0, "Nome", 20, 30);
    Text(one, 1, "Total", 120, 30, 2);  // right-aligned tab stop
    Text(one, 0, "Fim", 20, 40);
    RecordingDevice& two = NewPage();
    Text(two, 0, "Rodap\xe9", 20, 280, 0, 2);  // a footer item, its high byte escaped
    EXPECT_EQ(Body(Export(1, 2)),
              // Each paragraph is as tall as its tallest cell, its space before bringing its top
              // to its items' position.
              "\\pard\\sl-276\\slmult0\\sb1134\\tx567\\tqr\\tx6236  \\tab \\plain\\f0\\fs20\\cf0 Nome \\tab "
              "\\b\\f1\\fs24\\cf1 Total"
              "\\par \\pard\\sl-230\\slmult0\\sb291\\tx567  \\tab \\plain\\f0\\fs20\\cf0 Fim \\sect"
              "\\pard\\sl-1\\slmult0 "  // the next page opens with a paragraph's end
              // The footer opens in its item's style, fills the room down to the bottom margin
              // (16838 - 567 = 16271) and closes on its page.
              "{\\footer \\plain\\f0\\fs20\\cf0 \\pard\\sl-230\\slmult0\\sa167\\tx567  \\tab Rodap\\'e9}"
              "\r\n}");
}

TEST_F(RtfDevice, AFooterOpensInItsOwnStyleAndTheBodyGetsItsBack)
{
    RecordingDevice& one = NewPage();
    Text(one, 1, "Total", 20, 30);
    Text(one, 0, "P\xe1gina 1", 20, 280, 0, 2);
    RecordingDevice& two = NewPage();
    Text(two, 1, "Depois", 20, 30);  // the body's bold style is in force again after the group
    Text(two, 0, "Fim", 20, 40);
    const std::string body = Body(Export(1, 2));
    EXPECT_NE(body.find("Total{\\footer \\plain\\f0\\fs20\\cf0 \\pard\\sl-230\\slmult0\\sa167\\tx567  \\tab P\\'e1gina "
                        "1} \\sect"),
              std::string::npos)
        << body;
    EXPECT_NE(body.find("\\tab Depois\\par "), std::string::npos) << body;
    EXPECT_NE(body.find("\\tab \\plain\\f0\\fs20\\cf0 Fim"), std::string::npos) << body;
}

// Items come down the page in any order; each line is one paragraph, in the page's order.
TEST_F(RtfDevice, ItemsOnALineAboveJoinItsParagraph)
{
    RecordingDevice& page = NewPage();
    Text(page, 0, "T\xedtulo", 100, 20, 6);
    Text(page, 0, "Per\xedodo", 100, 30, 6);
    Text(page, 1, "Emitido", 190, 20, 2);
    EXPECT_EQ(
        Body(Export(1, 1)),
        "\\pard\\sl-276\\slmult0\\sb567\\tqc\\tx5102\\tqr\\tx10205  \\tab \\plain\\f0\\fs20\\cf0 T\\'edtulo \\tab "
        "\\b\\f1\\fs24\\cf1 Emitido"
        "\\par \\pard\\sl-230\\slmult0\\sb291\\tqc\\tx5102  \\tab \\plain\\f0\\fs20\\cf0 Per\\'edodo"
        "\r\n}");
}

TEST_F(RtfDevice, TextsKeepTheirBackslashesAndBraces)
{
    Text(NewPage(), 0, "C:\\Dados\\{x}", 20, 30);
    EXPECT_NE(Body(Export(1, 1)).find("\\cf0 C:\\\\Dados\\\\\\{x\\}"), std::string::npos);
}

TEST_F(RtfDevice, LinesCloserThanTheirCellAreAsTallAsTheirDistance)
{
    RecordingDevice& page = NewPage();
    for (int row = 0; row < 3; ++row) Text(page, 0, "Linha", 20, 30 + row * 3.6L);
    Text(page, 0, "Colada", 20, 37.4L);  // 0.2 mm below the row before: too close to shrink to
    Text(page, 0, "Depois", 20, 50);
    const std::string body = Body(Export(1, 1));
    // 3.6 mm is 204 twips: no space before, each row where the report has it.
    EXPECT_NE(body.find("Linha\\par \\pard\\sl-204\\slmult0\\tx567  \\tab Linha\\par \\pard\\sl-230\\slmult0\\tx567  "
                        "\\tab Linha\\par \\pard\\sl-230\\slmult0\\tx567  \\tab Colada"),
              std::string::npos)
        << body;
    // The line after the tight pair catches up: 50 mm is 2835, 37.2 mm (2109) and two cells 2569.
    EXPECT_NE(body.find("Colada\\par \\pard\\sl-230\\slmult0\\sb266\\tx567  \\tab Depois"), std::string::npos) << body;
}

// The body ends at the bottom margin, 16271 twips down: lines below it (off the paper here)
// are squeezed in above it, a twip each, rather than run onto another page.
TEST_F(RtfDevice, LinesBelowTheBodysEndAreSqueezedInAboveIt)
{
    RecordingDevice& page = NewPage();
    Text(page, 0, "Fim", 20, 285);
    Text(page, 0, "Fora", 20, 300);
    Text(page, 0, "Longe", 20, 400);
    EXPECT_EQ(Body(Export(1, 1)),
              "\\pard\\sl-112\\slmult0\\sb15590\\tx567  \\tab \\plain\\f0\\fs20\\cf0 Fim"
              "\\par \\pard\\sl-1\\slmult0\\tx567  \\tab Fora\\par \\pard\\sl-1\\slmult0\\tx567  \\tab Longe\r\n}");
}

// Shapes sit behind the text, which does not flow around them, placed from the top of their
// paragraph's space before: the line's paragraph starts at the margin (567) and the rectangle's
// after the line's (1134 + 230).
TEST_F(RtfDevice, LinesAndRectanglesAreShapesOfTheParagraph)
{
    RecordingDevice& page = NewPage();
    page.BeginItem(0, 0);
    page.Line(DeviceLine{200, 300, 1900, 0, 190, 0, 10, -2, 0x00FF00});
    page.BeginItem(0, 0);
    page.Rectangle(DeviceRect{200, 400, 500, 200, 50, 20, 10, 30, 1, 0, 0x00C0C0});
    const std::string body = Body(Export(1, 1));
    EXPECT_NE(body.find("\\pard\\sl-230\\slmult0\\sb1134 {\\shp{\\*\\shpinst\\shpleft567\\shptop1134"
                        "\\shpright11340\\shpbottom1135\\shpfhdr0\\shpbxcolumn\\shpbxignore\\shpbypara\\shpbyignore"
                        "\\shpwr3\\shpwrk0\\shpfblwtxt1\\shpz0{\\sp{\\sn shapeType}{\\sv 20}}"
                        "{\\sp{\\sn lineColor}{\\sv 65280}}{\\sp{\\sn lineWidth}{\\sv 9525}}}}"),
              std::string::npos)
        << body;
    EXPECT_NE(body.find("\\par \\pard\\sl-230\\slmult0\\sb337 {\\shp{\\*\\shpinst\\shpleft567\\shptop337"
                        "\\shpright3402\\shpbottom1471"),
              std::string::npos)
        << body;
    EXPECT_NE(body.find("{\\sp{\\sn shapeType}{\\sv 1}}{\\sp{\\sn fFilled}{\\sv 1}}{\\sp{\\sn fillColor}{\\sv 49344}}"),
              std::string::npos)
        << body;
}

TEST_F(RtfDevice, AReportWithoutItemsIsAnEmptyDocument) { EXPECT_EQ(Export(1, 0), "\r\n}"); }

TEST_F(RtfDevice, AFileThatCannotBeWrittenLeavesNothing)
{
    Text(NewPage(), 0, "Um", 20, 30);
    RtfWriter rtf(s);
    EXPECT_THROW(rtf.Export(source, (dir / "missing" / "out.rtf").string(), 1, 1), EInOutError);
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

}  // namespace
}  // namespace qdx::testing
