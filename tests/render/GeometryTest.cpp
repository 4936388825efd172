/*
 * Checks how page positions in millimetres become device pixels, and when the running line moves
 * or asks for a new page. A test prepares the fake printer or the report properties, opens the
 * printer through the fixture where one is needed, calls the function under test on the shared
 * state s and compares the result. The scale is computed while the printer opens, so capabilities
 * have to be set before that; OpenWithScale then replaces it with 24 pixels per millimetre to keep
 * the expected numbers round. The Position tests run ComputeItemPosition, which reads the band and
 * current line from the state and also writes to it, so their loops reset those fields.
 */
#include "RenderFixture.h"

#include <cmath>
#include <limits>

namespace qdx::testing {
namespace {

using Geometry = RenderTest;

// A printer of exactly 24 pixels per millimetre both ways (200 x 300 mm printable).
DeviceCaps RoundCaps()
{
    // 4800 / 200 and 7200 / 300 both give 24, so no rounding enters the scale. The physical height
    // exceeds the printable one by 300 pixels, which the margin test turns into a 12.5 mm
    // unprintable height.
    DeviceCaps c;
    c.printableWidth = 4800;
    c.horzSizeMm = 200;
    c.printableHeight = 7200;
    c.vertSizeMm = 300;
    c.physicalWidth = 5000;
    c.physicalHeight = 7500;
    return c;
}

// Form sizes are held in thousandths of a millimetre and page sizes in tenths, so A5's 148000 by
// 210000 reads back as 1480 by 2100. Orientation 2 swaps width and height, both for a printer's
// form and for the size taken from the properties.
TEST_F(Geometry, PageSizeForFormAndOrientation)
{
    printer().forms = {FormInfo{"A5", 148000, 210000, {}}};
    Open();
    struct Case {
        std::string form;
        int orientation, width, height;
    } cases[] = {
        {"Personalizado", 1, 2100, 2970},
        {"Personalizado", 2, 2970, 2100},
        {"PERSONALIZADO", 2, 2970, 2100},
        {"A5", 1, 1480, 2100},
        {"A5", 2, 2100, 1480},
        {"Unknown", 1, 2100, 2970},  // a form the printer does not know: the properties
    };
    for (const auto& c : cases) {
        s.props.Formulario = c.form;
        s.props.Orientacao = c.orientation;
        EXPECT_EQ(PageWidth(s), c.width) << c.form << c.orientation;
        EXPECT_EQ(PageHeight(s), c.height) << c.form << c.orientation;
    }
}

TEST_F(Geometry, DeviceScaleOfAGraphicPrinter)
{
    printer().caps = RoundCaps();
    Open();
    EXPECT_EQ(s.geometry.FScaleX, 24.0L);
    EXPECT_EQ(s.geometry.FScaleY, 24.0L);
    EXPECT_TRUE(IsGraphicPrinter(s));
}

TEST_F(Geometry, DeviceScaleWithoutASizeInMillimetresFallsBackToTheResolution)
{
    printer().caps.printableWidth = 10;  // less than one whole millimetre at 600 dpi
    Open();
    EXPECT_EQ(s.geometry.FScaleX, 600 / 25.399982L);
    EXPECT_TRUE(std::isfinite(s.geometry.FScaleY));
}

// Here the scale follows the page size in tenths of a millimetre, not the device's pixel counts:
// 2100 gives about 23.88 across and 2970 about 24.14 down.
TEST_F(Geometry, DeviceScaleOfATextOnlyPrinterComesFromThePage)
{
    printer().caps.technology = DT_CHARSTREAM;
    Open();
    EXPECT_FALSE(IsGraphicPrinter(s));
    EXPECT_EQ(s.geometry.FScaleX, 2100.0L * 4.722L / 2159 * 5.2L);
    EXPECT_EQ(s.geometry.FScaleY, 2970.0L * 5.677L / 2794 * 4);
}

// A small zoom is itself the divisor, so 4 shrinks the page four times. The values from 25 up are
// percentages and give 100 / zoom, so 25 also ends at 4 and 200 at 0.5. Zero fits the page width:
// a client width of 1068 less 60 leaves 1008, and 5040 / 1008 = 5.
TEST_F(Geometry, ZoomDivisor)
{
    OpenWithScale(24, 24);
    struct Case {
        long double zoom;
        bool preview;
        int clientWidth;
        long double divisor;
    } cases[] = {
        {1, true, 0, 1},
        {1.6L, true, 0, 1.6L},
        {4, true, 0, 4},
        {100, true, 0, 1},
        {25, true, 0, 4},
        {200, true, 0, 0.5L},
        {150, true, 0, 100 / 150.0L},
        // page width: 2100 tenths x 24 px / 10 = 5040 px over the client width - 60
        {0, true, 1068, 5040 / 1008.0L},
        {0, false, 0, 5040 / 1920.0L},  // no window: the screen width
        {0, true, 40, 5040.0L},         // a window narrower than 60 pixels: 1 pixel wide
    };
    for (const auto& c : cases) {
        s.geometry.FZoom = c.zoom;
        preview.exists = c.preview;
        preview.clientWidth = c.clientWidth;
        EXPECT_EQ(ZoomDivisor(s), c.divisor) << static_cast<double>(c.zoom);
    }
}

// Levels 1 to 4 are presets stored as divisors. The other numbers are stored as given, and
// ZoomDivisor works out their meaning later, with 0 standing for the page width.
TEST_F(Geometry, ZoomLevels)
{
    OpenWithScale(24, 24);
    struct Case {
        int set;
        long double zoom;
    } cases[] = {
        {1, 1}, {2, 1.6L}, {3, 2.6L}, {4, 4}, {25, 25}, {100, 100}, {50, 50}, {0, 0},
    };
    for (const auto& c : cases) {
        SetZoomLevel(s, c.set);
        EXPECT_EQ(s.geometry.FZoom, c.zoom) << c.set;
    }
}

TEST_F(Geometry, MarginsAreRaisedToTheUnprintableBorderOnly)
{
    DeviceCaps caps = RoundCaps();
    caps.offsetX = 151;  // 6.29 mm
    caps.offsetY = 100;  // 4.17 mm
    // (7500 - 7200) / 24 = 12.5 mm unprintable height
    printer().caps = caps;
    Open();
    struct Case {
        int left, top, bottom;
        int newLeft, newTop, newBottom;
    } cases[] = {
        {5, 4, 12, 7, 5, 13},
        {8, 8, 8, 8, 8, 13},
        {6, 5, 13, 7, 5, 13},
        {20, 20, 20, 20, 20, 20},
    };
    for (const auto& c : cases) {
        s.props.MargemEsquerda = c.left;
        s.props.MargemSuperior = c.top;
        s.props.MargemInferior = c.bottom;
        // Raised again for each case, because CorrectMargins lowers the flag once it has done its
        // work.
        s.geometry.FMarginsChanged = true;
        CorrectMargins(s);
        EXPECT_EQ(s.props.MargemEsquerda, c.newLeft) << c.left;
        EXPECT_EQ(s.props.MargemSuperior, c.newTop) << c.top;
        EXPECT_EQ(s.props.MargemInferior, c.newBottom) << c.bottom;
        EXPECT_FALSE(s.geometry.FMarginsChanged);
    }

    // With CorrecaoMargens off the call leaves both alone: the margin stays at 5, below the 7 mm
    // limit, and the flag stays raised.
    s.props.CorrecaoMargens = false;
    s.props.MargemEsquerda = 5;
    s.geometry.FMarginsChanged = true;
    CorrectMargins(s);
    EXPECT_EQ(s.props.MargemEsquerda, 5);
    EXPECT_TRUE(s.geometry.FMarginsChanged);
}

// Band 0 adds up the three upper margins, 10 + 5 + 3 = 18, and band 1 leaves out MargemCabecalho,
// giving 15. Band 2 is measured back from the page end, 297 - 12 - 4 = 281. An unknown band number
// gives 0. CurrentLineTop adds FCurrentY to whichever top applies.
TEST_F(Geometry, BandTops)
{
    OpenWithScale(24, 24);
    s.props.MargemSuperior = 10;
    s.props.MargemNaoImprimivel = 5;
    s.props.MargemCabecalho = 3;
    s.props.MargemInferior = 12;
    s.props.MargemRodape = 4;
    struct Case {
        int band;
        long double top;
    } cases[] = {{0, 18}, {1, 15}, {2, 297 - 12 - 4}, {7, 0}};
    for (const auto& c : cases) {
        s.geometry.FBand = c.band;
        s.geometry.FCurrentY = 2;
        EXPECT_EQ(BandTop(s), c.top) << c.band;
        EXPECT_EQ(CurrentLineTop(s), c.top + 2) << c.band;
    }
}

class Position : public RenderTest {
protected:
    void SetUp() override
    {
        // Switched off before the printer opens, so the 8 mm left offset and 16 mm body top behind
        // the expected values do not depend on the fake printer's borders.
        s.props.CorrecaoMargens = false;
        OpenWithScale(24, 24);
        output = omCapture;
    }
    // Not a pure calculation: depending on y and the band, the call can change FCurrentY,
    // FLastBand and FPageBreakPending. The band top is read afresh, so a test may change FBand
    // between calls.
    DevicePoint At(long double x, long double y, int kind = akText, long double amount = 0)
    {
        return ComputeItemPosition(s, T(), x, y, BandTop(s), 0, kind, amount);
    }
};

// x = 10 becomes 18 mm with the left offset and y = 20 becomes 36 mm with the body top. 18 x 24 =
// 432 pixels; on the screen at 25 % the divisor 4 leaves 108, while omReprint keeps 432 under the
// same FZoom.
TEST_F(Position, ABodyItemLandsInPrinterPixelsOverTheZoom)
{
    struct Case {
        TOutputMode mode;
        long double zoom;
        long double x, y;
    } cases[] = {
        {omCapture, 1, 18 * 24, 36 * 24},
        {omScreen, 25, 18 * 24 / 4.0L, 36 * 24 / 4.0L},
        {omScreen, 1.6L, 18 * 24 / 1.6L, 36 * 24 / 1.6L},
        {omReprint, 25, 18 * 24, 36 * 24},  // the printer is never zoomed
    };
    for (const auto& c : cases) {
        output = c.mode;
        s.geometry.FZoom = c.zoom;
        DevicePoint p = At(10, 20);
        EXPECT_EQ(p.X, c.x) << c.mode;
        EXPECT_EQ(p.Y, c.y) << c.mode;
        EXPECT_EQ(s.geometry.FCurrentY, 0);  // an explicit Y never moves the current line
    }
}

// The corner is added after the division, in output pixels: 18 x 24 / 2 = 216, then + 100 = 316.
TEST_F(Position, TheTransformPassedPlacesTheItemWhateverTheWindowShows)
{
    s.geometry.FZoom = 25;  // the window's zoom counts for nothing here
    struct Case {
        const char* what;
        PageTransform transform;
        long double x, y;
    } cases[] = {
        {"printer pixels", PageTransform::Printer(), 18 * 24, 36 * 24},
        {"a view at half size", PageTransform::View(2), 18 * 12, 36 * 12},
        {"its corner moved", PageTransform::View(2).At(100, -50), 18 * 12 + 100, 36 * 12 - 50},
        // 2100 tenths x 24 px / 10 = 5040 px fitted into 1260: a quarter.
        {"fitted to a width",
         [] {
             PageTransform t = PageTransform::View(1);
             t.fitWidth = 1260;
             return t;
         }(),
         18 * 6, 36 * 6},
    };
    for (const auto& c : cases) {
        const DevicePoint p = ComputeItemPosition(s, c.transform, 10, 20, BandTop(s), 0, akText, 0);
        EXPECT_EQ(p.X, c.x) << c.what;
        EXPECT_EQ(p.Y, c.y) << c.what;
    }
    // The page is fitted to the width as it is when the item is drawn: turned, it is wider.
    PageTransform fit = PageTransform::View(1);
    fit.fitWidth = 1260;
    // Landscape makes the page 2970 x 24 / 10 = 7128 pixels wide, so the same transform now
    // divides by about 5.66 where it divided by 4 before.
    s.props.Orientacao = 2;
    EXPECT_EQ(ZoomOf(s, fit), 2970 * 24 / 10 / 1260.0L);
}

// Both values place the item on the current line, but -2 then moves past it. The first such item
// lands at 16 + 10 = 26 mm and leaves FCurrentY at 13, the second lands at 29 mm and leaves it at
// 16.
TEST_F(Position, TheCurrentLineStaysWithMinusOneAndAdvancesWithMinusTwo)
{
    s.geometry.FCurrentY = 10;
    EXPECT_EQ(At(0, -1).Y, 26 * 24);
    EXPECT_EQ(At(50, -1).Y, 26 * 24);
    EXPECT_EQ(s.geometry.FCurrentY, 10);
    // Height 3 mm font: 72 pixels, one line = 3 mm.
    EXPECT_EQ(At(0, -2).Y, 26 * 24);
    EXPECT_EQ(At(0, -2).Y, 29 * 24);
    EXPECT_EQ(s.geometry.FCurrentY, 16);
}

// Text ignores the amount and moves by its own 3 mm line height; bitmaps, lines and rectangles
// move by the amount given. Kind 3 and akNone do not move the line, even with a y of -2.
TEST_F(Position, AdvanceKinds)
{
    struct Case {
        int kind;
        long double amount, advance;
    } cases[] = {{akText, 7, 3}, {akBitmap, 7, 7}, {akLine, 1, 1}, {akRect, 20, 20}, {3, 7, 0}, {akNone, 7, 0}};
    for (const auto& c : cases) {
        s.geometry.FCurrentY = 0;
        At(0, -2, c.kind, c.amount);
        EXPECT_EQ(s.geometry.FCurrentY, c.advance) << c.kind;
    }
}

// FBand differs from FLastBand, so the 40 mm reached in the body are dropped before the position
// is worked out; otherwise the item would land at 56 mm.
TEST_F(Position, ABandChangeRestartsTheCurrentLine)
{
    s.geometry.FCurrentY = 40;
    s.geometry.FBand = 1;
    DevicePoint p = At(0, -1);
    EXPECT_EQ(s.geometry.FLastBand, 1);
    EXPECT_EQ(s.geometry.FCurrentY, 0);
    EXPECT_EQ(p.Y, 16 * 24);  // header top: 8 + 8
}

// AlturaLinha, in tenths of a millimetre, wins over the style's LineHeight, which wins over
// measuring the font: 45 beats 7 and gives 4.5 mm. Printing on a text-only device multiplies the
// height by 0.8, so 4.5 becomes 3.6, while the preview keeps the full height.
TEST_F(Position, LineHeights)
{
    struct Case {
        const char* what;
        int alturaLinha;
        long double lineHeight;
        const char* name;
        int pointSize;
        bool textOnly, preview;
        long double advanceMm;
    } cases[] = {
        {"AlturaLinha", 45, 7, "Arial", 0, false, true, 4.5L},
        {"style line height", 0, 6, "Arial", 0, false, true, 6},
        {"measured Height", 0, 0, "Arial", 0, false, true, 3},
        // -83 asks for 83 pixels without leading; the recording font adds 83 / 8 = 10
        {"measured PointSize", 0, 0, "Arial", 10, false, true, 93 / 24.0L},
        {"pitch font", 0, 0, "Draft 10cpi", 0, false, true, 4.2L},
        {"text-only, printing", 0, 0, "Arial", 0, true, false, 4.2L * 0.8L},
        {"text-only, preview", 0, 0, "Arial", 0, true, true, 4.2L},
        {"text-only, AlturaLinha", 45, 0, "Arial", 0, true, false, 4.5L * 0.8L},
    };
    for (const auto& c : cases) {
        printerDC().caps.technology = c.textOnly ? DT_CHARSTREAM : DT_RASPRINTER;
        s.props.AlturaLinha = c.alturaLinha;
        s.props.PreVisualizar = c.preview;
        s.FCurrentStyle.LineHeight = c.lineHeight;
        s.FCurrentStyle.Name = c.name;
        s.FCurrentStyle.PointSize = c.pointSize;
        s.geometry.FCurrentY = 0;
        At(0, -2);
        EXPECT_NEAR(static_cast<double>(s.geometry.FCurrentY), static_cast<double>(c.advanceMm), 1e-12) << c.what;
    }
}

// The flag is decided after the advance, so it speaks for the next line. An item at 267 prints at
// 283 mm and moves the line to 286, which still equals the limit; from 267.5 the line moves to
// 286.5 and a page is requested.
TEST_F(Position, ALineThatNoLongerFitsAsksForANewPage)
{
    // A4 297 mm - bottom margin 8 - one 3 mm line = 286 mm; the body starts at 16 mm.
    struct Case {
        const char* what;
        TOutputMode mode;
        int band;
        long double y, startY;
        bool control, pending;
    } cases[] = {
        {"fits exactly", omCapture, 0, -2, 267, true, false},
        {"passes the bottom", omCapture, 0, -2, 267.5L, true, true},
        {"direct print", omPrint, 0, -2, 267.5L, true, true},
        {"preview replay", omScreen, 0, -2, 267.5L, true, false},
        {"printing from the preview", omReprint, 0, -2, 267.5L, true, false},
        {"header band", omCapture, 1, -2, 300, true, false},
        {"no advance", omCapture, 0, -1, 300, true, false},
        {"explicit Y", omCapture, 0, 400, 300, true, false},
        {"ControlePagina off", omCapture, 0, -2, 300, false, false},
    };
    for (const auto& c : cases) {
        output = c.mode;
        // Both fields are set together; a difference would count as a band change and restart the
        // line at 0, wiping out startY.
        s.geometry.FBand = s.geometry.FLastBand = c.band;
        s.geometry.FCurrentY = c.startY;
        s.props.ControlePagina = c.control;
        s.geometry.FPageBreakPending = false;
        DevicePoint p = At(0, c.y);
        EXPECT_EQ(s.geometry.FPageBreakPending, c.pending) << c.what;
        if (c.y == -2 && c.band == 0) {  // the item itself stays where the line was
            EXPECT_EQ(p.Y, (16 + c.startY) * 24) << c.what;
        }
    }
}

TEST(Twips, SixtyAcrossFortyFiveDown)
{
    EXPECT_EQ(MmToTwipsX(10), 600);
    EXPECT_EQ(MmToTwipsY(10), 450);
    EXPECT_EQ(MmToTwipsX(0.5L), 30);
}

// Ties go to the even neighbour. Values beyond 2^30 in either direction, infinity included, are
// held at that bound, since converting a floating value outside the range of int is undefined in
// C++. NaN becomes 0.
TEST(DeviceCoord, RoundsHalfToEvenAndClamps)
{
    struct Case {
        long double value;
        int coord;
    } cases[] = {
        {2.5L, 2},
        {3.5L, 4},
        {-2.5L, -2},
        {70.8L, 71},
        {-20.75L, -21},
        {1e300L, 1 << 30},
        {-1e300L, -(1 << 30)},
        {std::numeric_limits<long double>::infinity(), 1 << 30},
        {std::numeric_limits<long double>::quiet_NaN(), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(DeviceCoord(c.value), c.coord) << static_cast<double>(c.value);
}

}  // namespace
}  // namespace qdx::testing
