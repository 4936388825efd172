/*
 * Checks how one text item of a report becomes a font, a position and a draw call. Most tests set
 * style, geometry and output mode on the shared state s, send an item through DrawTextItem, and
 * compare the strings logged by the printer, the preview canvas or a recording device; a few call
 * the font and measuring helpers directly. Because s outlives a single draw, table-driven tests
 * set the fields they vary again in each round and clear the log they compare. Numbers follow from
 * 24 pixels per millimetre and a default style whose cell is 72 pixels, or 3 mm, high.
 */
#include "RenderFixture.h"

#include "platform/Errors.h"
#include "render/Text.h"

#include <algorithm>

namespace qdx::testing {
namespace {

class Text : public RenderTest {
protected:
    void SetUp() override
    {
        // With margin correction off, expected positions depend only on the margins as set; the
        // last test turns it back on.
        s.props.CorrecaoMargens = false;
        OpenWithScale(24, 24);
    }
    // A body item (band top 16 mm with the default margins).
    void Draw(const std::string& text, long double x, long double y, int alignment = 0)
    {
        // At 24 px/mm an item at (10, 20) lands at pixel 432, 864: 10 mm plus an 8 mm left margin,
        // and 20 mm plus the 16 mm band top. A y of -2 is no distance: it puts the item on the
        // current line and moves that line on.
        DrawTextItem(s, T(), Device(), text, alignment, x, y, BandTop(s), 0);
    }
};

TEST_F(Text, DrawingFonts)
{
    // Points give a negative height, millimetres a positive one: 10 points at 600 dpi are 83.3
    // pixels, so -83, while 3 mm at 23.6 px/mm are 70.8, so 71. A pitch font or a text-only
    // printer ignores both and takes the 4.2 mm cell, 100.8 pixels rounded to 101.
    struct Case {
        const char* what;
        std::string name;
        int pointSize;
        long double height, scaleY;
        bool forPrinter, previewing, textOnly;
        long double zoom;
        std::uint8_t pitch;
        int h, w;
        std::string face;
    } cases[] = {
        {"10 points at 600 dpi", "Arial", 10, 0, 24, true, false, false, 1, 0, -83, 0, "Arial"},
        {"10 points at 25 %", "Arial", 10, 0, 24, false, true, false, 25, 0, -21, 0, "Arial"},
        {"3 mm at 23.6 px/mm", "Arial", 0, 3, 23.6L, true, false, false, 1, 0, 71, 0, "Arial"},
        {"pitch byte", "Times New Roman", 0, 3, 24, true, false, false, 1, 2, 72, 0, "Times New Roman"},
        // Pitch fonts: 4.2 mm cells; the preview shows Courier New at the pitch's width.
        {"10 cpi previewed at 200 %", "Draft 10cpi", 0, 3, 24, false, true, false, 2, 0, 50, 30, "Courier New"},
        {"10 cpi printed", "Draft 10cpi", 0, 3, 24, true, false, false, 1, 0, 101, 0, "Draft 10cpi"},
        // On a text-only printer every style is a 4.2 mm cell.
        {"text-only printed", "Arial", 10, 0, 24, true, false, true, 1, 0, 101, 0, "Arial"},
        {"text-only previewed", "Arial", 10, 0, 24, false, true, true, 1, 0, 101, 0, "Courier New"},
    };
    for (const auto& c : cases) {
        s.FCurrentStyle.Name = c.name;
        s.FCurrentStyle.PointSize = c.pointSize;
        s.FCurrentStyle.Height = c.height;
        s.FCurrentStyle.Pitch = c.pitch;
        s.FCurrentStyle.Weight = 700;
        s.geometry.FScaleY = c.scaleY;
        s.props.PreVisualizar = c.previewing;
        s.geometry.FZoom = c.zoom;
        // The device technology alone makes the printer text-only here; the style stays plain
        // Arial.
        printerDC().caps.technology = c.textOnly ? DT_CHARSTREAM : DT_RASPRINTER;
        PageTransform t = ShownView(s);
        // Overrides what ShownView chose, so each case picks printer or output size itself, apart
        // from the previewing flag.
        t.printer = c.forPrinter;
        CreateItemFont(s, t);
        // Stops the test before the dereference below if no font was made.
        ASSERT_TRUE(s.text.FItemFont) << c.what;
        const LogFont& f = *s.text.FItemFont;
        EXPECT_EQ(f.Height, c.h) << c.what;
        EXPECT_EQ(f.Width, c.w) << c.what;
        EXPECT_EQ(f.FaceName, c.face) << c.what;
        EXPECT_EQ(f.PitchAndFamily, c.pitch) << c.what;
        EXPECT_EQ(f.Weight, 700) << c.what;
        EXPECT_EQ(f.OutPrecision, 5) << c.what;
        EXPECT_EQ(f.CharSet, 0) << c.what;
        EXPECT_FALSE(f.Italic || f.Underline || f.StrikeOut) << c.what;
    }
}

// The result is minus points x dpi / 72, with halves going away from zero: 3 points at 12 dpi are
// 0.5 and give -1, and -3 points give 1. Rounding halves to even would give 0 for both.
TEST_F(Text, PointsToPixelsRoundsLikeMulDiv)
{
    struct Case {
        int points, dpi, pixels;
    } cases[] = {{10, 600, -83}, {9, 96, -12}, {7, 300, -29}, {3, 12, -1}, {-3, 12, 1}, {1, 36, -1}, {0, 600, 0}};
    for (const auto& c : cases) {
        printerDC().caps.dpiY = c.dpi;
        EXPECT_EQ(PointsToPixels(s, c.points), c.pixels) << c.points << " pt at " << c.dpi;
    }
}

// A name counts as a pitch font by its "cpi" ending in either case, even when no number can be
// read before it. "Letter xxcpi" is therefore a pitch font whose conversion throws, not one that
// falls back to measuring.
TEST_F(Text, PitchFonts)
{
    struct Case {
        std::string name;
        bool cpi;
        int perInch;  // 0: the conversion fails
        long double widthMm;
    } cases[] = {
        {"Draft 10cpi", true, 10, 2.5399982L},
        {"Draft 12CPI", true, 12, 25.399982L / 12},
        {"Roman a 5cpi", true, 5, 25.399982L / 5},  // a letter, a blank, a digit: the digit
        {"17cpi", true, 17, 25.399982L / 17},
        {"5cpi", true, 5, 25.399982L / 5},
        {"Arial", false, 12, 3},  // measured: 72-pixel cell, 72 pixels widest / 24 px per mm
        {"Letter xxcpi", true, 0, 0},
        {"cpi", true, 0, 0},
    };
    for (const auto& c : cases) {
        s.FCurrentStyle.Name = c.name;
        EXPECT_EQ(IsCpiFont(s), c.cpi) << c.name;
        EXPECT_EQ(UsesTrueFont(s), !c.cpi) << c.name;
        if (c.perInch == 0) {
            EXPECT_THROW(CpiOfFont(s), EConvertError) << c.name;
            EXPECT_THROW(CharWidthMm(s), EConvertError) << c.name;
            continue;
        }
        EXPECT_EQ(CpiOfFont(s), c.perInch) << c.name;
        EXPECT_EQ(CharWidthMm(s), c.widthMm) << c.name;
    }
    // Kept out of the table, where 0 marks a failed conversion. A pitch of 0 can be read as a
    // number but leaves no width to divide out, and that too must surface as EConvertError.
    s.FCurrentStyle.Name = "Zero 0cpi";
    EXPECT_THROW(CharWidthMm(s), EConvertError);
}

TEST_F(Text, MeasuringUsesThePrinterAtPrinterSize)
{
    s.FCurrentStyle.Name = "Draft 10cpi";
    s.FCurrentStyle.Pitch = 2;
    // A zoom that must have no effect: applied, it would shrink the 101-pixel cell to about 25.
    // The extent of 183 is three characters of 61 pixels.
    s.geometry.FZoom = 4;
    printerDC().font.FaceName = "Before";
    TextMeasure m = MeasureText(s, "abc");
    // 4.2 mm cell at 24 px/mm = 101; width Round(2.5399982 x 24) = 61; the style's pitch unused.
    EXPECT_EQ(printerDC().log.front(), "SelectFont h=101 w=61 wt=400 pf=0 face=Courier New");
    EXPECT_EQ(m.extent, (Size{183, 101}));
    EXPECT_EQ(m.metrics.Height, 101);
    EXPECT_EQ(printerDC().font.FaceName, "Before");
}

TEST_F(Text, TheDeviceGetsTheItemAtItsPositionForTheMode)
{
    struct Case {
        const char* what;
        TOutputMode mode;
        std::string call;
        int fontHeight;
    } cases[] = {
        // Printer positions divided by the zoom (4 here; 1 when printing), except when reprinting;
        // the font at output size.
        {"capture", omCapture, "Text Hello 0 108 216", 18},
        {"preview", omScreen, "Text Hello 0 108 216", 18},
        {"printing", omPrint, "Text Hello 0 432 864", 72},
        {"reprinting", omReprint, "Text Hello 0 432 864", 72},
    };
    for (const auto& c : cases) {
        recorder.Clear();
        output = c.mode;
        // Reprinting keeps the zoom of 4 and still expects 432, 864 and a 72-pixel font, which
        // shows that the mode, not a zoom of 1, leaves the sizes undivided.
        s.geometry.FZoom = c.mode == omPrint ? 1 : 4;
        s.props.PreVisualizar = c.mode == omCapture || c.mode == omScreen;
        // Fresh for each case, so a draw that never reaches the device leaves it empty and fails
        // the comparison instead of passing on the previous height.
        std::optional<int> height;
        // The recorder's log line carries no font height, so this wrapper notes it during the call
        // and passes the text on.
        struct Probe : ReportDevice {
            RecordingDevice& inner;
            std::optional<int>& height;
            Probe(RecordingDevice& r, std::optional<int>& h) : inner(r), height(h) {}
            void Text(const DeviceText& t) override
            {
                height = t.font.Height;
                inner.Text(t);
            }
        } probe{recorder, height};
        DrawTextItem(s, T(), probe, "Hello", 0, 10, 20, BandTop(s), 0);
        EXPECT_EQ(recorder.log, (std::vector<std::string>{c.call})) << c.what;
        EXPECT_EQ(height, c.fontHeight) << c.what;
    }
}

TEST_F(Text, PreviewDrawsThroughThePainter)
{
    ScreenAt(4);
    Draw("Hello", 10, 20);
    EXPECT_EQ(preview.canvas.Drawing(), (std::vector<std::string>{"TextOut 108 216 Hello"}));
    EXPECT_TRUE(printerDC().Drawing().empty());
}

TEST_F(Text, AZebraItemReachesTheDeviceAsABand)
{
    // The band reaches the device as part of the same call as the text, with its width still 100
    // pixels.
    Printing();
    s.text.FZebraWidth = 100;
    DrawTextItem(s, T(), recorder, "Row", 0, 10, 20, BandTop(s), 0);
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"Zebra Row 0 432 864 100"}));
}

TEST_F(Text, ACaptureDrawsNothingButMovesTheCurrentLine)
{
    output = omCapture;
    s.FOutputDC = &preview.canvas;  // left over from an earlier preview
    NullDevice capture;             // what a capture draws onto
    // Two items on the current line, each 3 mm high, take FCurrentY from 0 to 6 although nothing
    // is painted.
    DrawTextItem(s, T(), capture, "one", 0, 0, -2, BandTop(s), 0);
    DrawTextItem(s, T(), capture, "two", 0, 0, -2, BandTop(s), 0);
    EXPECT_EQ(s.geometry.FCurrentY, 6);
    EXPECT_TRUE(preview.canvas.log.empty());
}

TEST_F(Text, AlignmentAndColoursGoToTheDevice)
{
    Printing();
    s.FCurrentStyle.Color = 0x0000FF;
    s.FCurrentStyle.BackColor = 0x00FF00;
    // Alignment 2 is right alignment, so x names the right edge: (8 + 100) x 24 = 2592. The text's
    // width is not subtracted; SetTextAlign leaves that to the device context.
    Draw("Total", 100, 20, 2);
    const auto& log = printerDC().log;
    auto has = [&](const std::string& line) { return std::find(log.begin(), log.end(), line) != log.end(); };
    EXPECT_TRUE(has("SetBkMode 1"));
    EXPECT_TRUE(has("SetTextAlign 2"));
    EXPECT_TRUE(has("SetTextColor 255"));
    EXPECT_TRUE(has("SetBkColor 65280"));
    // Right edge at the left margin plus 100 mm.
    EXPECT_EQ(printerDC().Drawing(), (std::vector<std::string>{"TextOut 2592 864 Total"}));
}

TEST_F(Text, AZebraWidthPaintsTheBandBehindTheText)
{
    Printing();
    s.text.FZebraWidth = 100;
    Draw("Row", 10, 20);
    // One 72-pixel cell high.
    EXPECT_EQ(printerDC().Drawing(), (std::vector<std::string>{"ExtTextOut 432 864 opt=2 rect=432,864,532,936 Row"}));
}

TEST_F(Text, EvenSpacingOnAZoomedPreview)
{
    // Spreading needs three things at once: the setting, more than one character and a zoom other
    // than 1. Each of the last three cases takes one away and falls back to a plain TextOut.
    struct Case {
        const char* what;
        std::string text;
        long double zoom;
        bool adjust;
        std::string drawn;
    } cases[] = {
        // 4 characters of 36 printer pixels over 2.6: 55.38 pixels spread 14, 14, 14, 13.
        {"spread", "abcd", 2.6L, true, "ExtTextOut 166 332 opt=2 dx=14,14,14,13 abcd"},
        {"one character", "a", 2.6L, true, "TextOut 166 332 a"},
        {"divisor 1", "abcd", 1, true, "TextOut 432 864 abcd"},
        {"not asked for", "abcd", 2.6L, false, "TextOut 166 332 abcd"},
    };
    for (const auto& c : cases) {
        preview.canvas.Clear();
        ScreenAt(c.zoom);
        s.props.AjusteHorizontal = c.adjust;
        Draw(c.text, 10, 20);
        EXPECT_EQ(preview.canvas.Drawing(), (std::vector<std::string>{c.drawn})) << c.what;
    }
}

TEST_F(Text, WithoutACanvasNothingIsDrawnAndTheLineStillMoves)
{
    ScreenAt(1);
    // Two ways of having nowhere to draw: a preview without a canvas, then no window at all. Each
    // item must still move the line by 3 mm, or later items would land elsewhere.
    preview.hasCanvas = false;
    Draw("a", 0, -2);
    s.window = {};
    Draw("b", 0, -2);
    EXPECT_EQ(s.FOutputDC, nullptr);
    EXPECT_EQ(s.geometry.FCurrentY, 6);
}

TEST_F(Text, FontsAreGivenBackAfterEachItem)
{
    ScreenAt(2);
    preview.canvas.font.FaceName = "Canvas";
    printerDC().font.FaceName = "Printer";
    Draw("x", 0, -2);
    // While previewing, the item font is selected into the printer as well (72 / 2 pixels).
    EXPECT_EQ(printerDC().log.front(), "SelectFont h=36 w=0 wt=400 pf=0 face=Arial");
    EXPECT_EQ(preview.canvas.font.FaceName, "Canvas");
    EXPECT_EQ(printerDC().font.FaceName, "Printer");
    EXPECT_FALSE(s.text.FItemFont);
}

TEST_F(Text, FontsAreGivenBackWhenMeasuringFails)
{
    Printing();
    printerDC().font.FaceName = "Printer";
    // This name passes as a pitch font but has no readable number, so the draw throws partway. The
    // printer's font and the item font must be cleaned up on that path as well.
    s.FCurrentStyle.Name = "Letter xxcpi";
    EXPECT_THROW(Draw("x", 0, -2), EConvertError);
    EXPECT_EQ(printerDC().font.FaceName, "Printer");
    EXPECT_FALSE(s.text.FItemFont);
}

// Everything a device is handed for a text, and whether it takes texts only.
struct TextProbe final : ReportDevice {
    bool textsOnly = false;
    std::vector<std::string> got;
    void Text(const DeviceText& t) override
    {
        // Flattening everything to text inside the call lets two runs be compared later without
        // holding on to the advances pointer.
        std::string line = t.text + " " + std::to_string(t.alignment) + " " + Num(t.x) + " " + Num(t.y) +
                           " font=" + t.font.FaceName + "/" + std::to_string(t.font.Height) + "/" +
                           std::to_string(t.font.Width) + " style=" + t.style.Name;
        // The pointer is null when the characters are not spread, so spread and unspread texts
        // yield different lines.
        if (t.advances)
            for (int advance : *t.advances) line += " " + std::to_string(advance);
        got.push_back(line);
    }
    // The same answer in both runs, so that only TakesTextsOnly can cause a difference between
    // them.
    bool SpreadsCharacters() const override { return true; }
    bool TakesTextsOnly() const override { return textsOnly; }
};

// A device that draws nothing may be spared the work done for the picture, never what it is
// handed: the same texts, places, fonts and advances as a drawing device, at page width too.
TEST_F(Text, ADeviceTakingTextsOnlyIsHandedWhatADrawingOneIs)
{
    struct Case {
        const char* what;
        long double zoom;  // 0: page width
        bool adjust;
        const char* face;
    } cases[] = {
        {"page width, spread", 0, true, "Arial"},
        {"zoomed, spread", 2.6L, true, "Arial"},
        {"actual size", 1, false, "Arial"},
        {"pitch font at page width", 0, true, "Draft 10cpi"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> handed[2];
        for (const bool textsOnly : {false, true}) {
            ScreenAt(c.zoom);
            s.props.PreVisualizar = true;
            s.props.AjusteHorizontal = c.adjust;
            s.FCurrentStyle.Name = c.face;
            // The items at -2 move the current line; without this reset the second run would start
            // lower and its positions would differ.
            s.geometry.FCurrentY = 0;
            printerDC().font.FaceName = "Printer";
            TextProbe probe;
            probe.textsOnly = textsOnly;
            // The three items cover right, left and centre alignment, and both a fixed position
            // and the current line.
            DrawTextItem(s, T(), probe, "abcd", 2, 10, 20, BandTop(s), 0);
            DrawTextItem(s, T(), probe, "efgh", 0, 0, -2, BandTop(s), 0);
            DrawTextItem(s, T(), probe, "ij", 6, 5, -2, BandTop(s), 0);
            EXPECT_EQ(printerDC().font.FaceName, "Printer") << c.what;
            handed[textsOnly] = probe.got;
        }
        // Two empty lists would compare equal, so the count is checked first.
        EXPECT_EQ(handed[0].size(), 3u) << c.what;
        EXPECT_EQ(handed[1], handed[0]) << c.what;
    }
}

// At page width the zoom is the page's as the item finds it, the same for its place and its
// font; a page turned between two items makes the second smaller.
TEST_F(Text, AtPageWidthAnItemTakesThePagesZoomAsItIsWhenDrawn)
{
    ScreenAt(0);
    s.props.PreVisualizar = true;
    TextProbe fitted, fixed;
    const PageTransform t = T();
    // Makes sure the transform really fits the page to a width; with a fixed zoom the two sides
    // would agree trivially.
    ASSERT_GT(t.fitWidth, 0);
    DrawTextItem(s, t, fitted, "abcd", 0, 10, 20, BandTop(s), 0);
    DrawTextItem(s, PageTransform::View(ZoomOf(s, t)), fixed, "abcd", 0, 10, 20, BandTop(s), 0);
    EXPECT_EQ(fitted.got, fixed.got);

    s.props.Orientacao = 2;
    // The transform t was made before the page was turned and is reused on purpose: the zoom has
    // to be worked out from the page at each draw, not stored when t was built.
    DrawTextItem(s, t, fitted, "abcd", 0, 10, 20, BandTop(s), 0);
    DrawTextItem(s, PageTransform::View(ZoomOf(s, t)), fixed, "abcd", 0, 10, 20, BandTop(s), 0);
    EXPECT_EQ(fitted.got, fixed.got);
    // Without this, a turn that changed nothing would pass the comparisons above.
    EXPECT_NE(fitted.got[1], fitted.got[0]);
}

TEST_F(Text, AChangedMarginIsCorrectedBeforeTheNextText)
{
    s.props.CorrecaoMargens = true;
    // The printer cannot reach the first 6.29 mm, so the 5 mm margin is raised to the next whole
    // millimetre, 7. The text then starts at 7 x 24 = 168, which shows that the correction came
    // before the position was computed.
    printerDC().caps.offsetX = 151;  // 6.29 mm at 24 px/mm
    s.props.MargemEsquerda = 5;
    s.geometry.FMarginsChanged = true;
    Printing();
    Draw("x", 0, 20);
    EXPECT_EQ(s.props.MargemEsquerda, 7);
    EXPECT_EQ(printerDC().Drawing(), (std::vector<std::string>{"TextOut 168 864 x"}));
}

}  // namespace
}  // namespace qdx::testing
