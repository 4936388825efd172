/*
 * Checks how tags for lines, rectangles, zebra rows and bitmaps are read and drawn, and how far
 * they move the current line. A test hands a tag to a helper, which calls the draw function with
 * the fixture's transform and device, and compares the calls logged by the recording context. The
 * helpers pass a y of -2 unless told otherwise, so items print on the current line and advance it,
 * and loops that check positions reset FCurrentY first. Once ScreenAt has been called, output goes
 * to the preview canvas until the mode is changed again.
 */
#include "RenderFixture.h"

#include "platform/Errors.h"
#include "render/Shapes.h"
#include "render/Text.h"

namespace qdx::testing {
namespace {

using Lines = std::vector<std::string>;

// The first logged call that starts with prefix.
std::string FirstCall(const RecordingDeviceContext& dc, const std::string& prefix)
{
    for (const auto& line : dc.log)
        if (line.rfind(prefix, 0) == 0) return line;
    return "";
}

// 24 pixels per millimetre; a body item at X = 0 on the current line starts at (192, 384).
class Shapes : public RenderTest {
protected:
    // Printing comes last because it takes the device context that opening the printer creates.
    void SetUp() override
    {
        s.props.CorrecaoMargens = false;
        OpenWithScale(24, 24);
        Printing();
    }
    RecordingDeviceContext& out() { return output == omScreen ? preview.canvas : printerDC(); }
    void Line(const std::string& t, long double y = -2) { DrawLineItem(s, T(), Device(), t, 0, y, BandTop(s), 0); }
    void Rect(const std::string& t, long double y = -2) { DrawRectItem(s, T(), Device(), t, 0, y, BandTop(s), 0); }
    void Zebra(const std::string& t, long double y = -2)
    {
        // DrawZebraItem writes its shade into the current style, so without this reset one row's
        // colour would still be there for the next.
        s.FCurrentStyle.BackColor = 0xFFFFFF;  // every item starts from its own style
        DrawZebraItem(s, T(), Device(), t, 0, 0, y, BandTop(s), 0);
    }
    void Bitmap(const std::string& t, long double y = -2) { DrawBitmapItem(s, T(), Device(), t, 0, y, BandTop(s), 0); }
};

// After the six characters of "@LINE@" come three for the width and three for the height, in
// millimetres, and a part that is not complete counts as absent. 190 ends at 192 + 190 x 24 =
// 4752. A comma is the decimal sign, so "0,5" adds 12 pixels. The line advances by the height but
// at least 1 mm, also when the height is negative.
TEST_F(Shapes, Lines)
{
    struct Case {
        std::string tag;
        long double zoom;  // 0: printing
        Lines drawn;
        long double advance;
    } cases[] = {
        {"@LINE@", 0, {"MoveTo 192 384", "LineTo 192 384"}, 1},
        {"@LINE@5", 0, {"MoveTo 192 384", "LineTo 192 384"}, 1},  // 7 characters: no extent read
        {"@LINE@190", 0, {"MoveTo 192 384", "LineTo 4752 384"}, 1},
        {"@LINE@19000", 0, {"MoveTo 192 384", "LineTo 4752 384"}, 1},  // 11 characters: no height
        {"@LINE@190010", 0, {"MoveTo 192 384", "LineTo 4752 624"}, 10},
        {"@LINE@000-05", 0, {"MoveTo 192 384", "LineTo 192 264"}, 1},
        {"@LINE@0,5000", 0, {"MoveTo 192 384", "LineTo 204 384"}, 1},
        {"@LINE@190010", 4, {"MoveTo 48 96", "LineTo 1188 156"}, 10},
    };
    for (const auto& c : cases) {
        // Nothing switches back to the printer afterwards, so cases with a zoom have to stay at
        // the end of the table.
        if (c.zoom != 0) ScreenAt(c.zoom);
        out().Clear();
        s.geometry.FCurrentY = 0;
        s.FCurrentStyle.Color = 0x0000FF;
        Line(c.tag);
        EXPECT_EQ(out().Drawing(), c.drawn) << c.tag;
        EXPECT_EQ(s.geometry.FCurrentY, c.advance) << c.tag;
        EXPECT_EQ(FirstCall(out(), "SelectPen"), "SelectPen w=1 c=255") << c.tag;
        EXPECT_EQ(out().pen, Pen{}) << c.tag;  // the previous pen is back
    }
}

// 50 by 20 mm gives 192 + 1200 = 1392 and 384 + 480 = 864. A pen width is read after a second "@";
// other text behind the six size characters is ignored and the pen stays at 1. At zoom 4 the
// corners are divided by four, while the pen keeps its 3.
TEST_F(Shapes, Rectangles)
{
    struct Case {
        std::string tag;
        long double zoom;
        Lines drawn;
        int pen;
        long double advance;
    } cases[] = {
        {"@RECT@050020", 0, {"Rectangle 192 384 1392 864"}, 1, 20},
        {"@RECT@190030@3", 0, {"Rectangle 192 384 4752 1104"}, 3, 30},
        {"@RECT@050020x3", 0, {"Rectangle 192 384 1392 864"}, 1, 20},
        {"@RECT@010010,5", 0, {"Rectangle 192 384 432 624"}, 1, 10},
        {"@RECT@999999", 0, {"Rectangle 192 384 24168 24360"}, 1, 999},
        {"@RECT@050020@3", 4, {"Rectangle 48 96 348 216"}, 3, 20},  // the outline is not zoomed
    };
    for (const auto& c : cases) {
        if (c.zoom != 0) ScreenAt(c.zoom);
        out().Clear();
        s.geometry.FCurrentY = 0;
        s.FCurrentStyle.Color = 0x000080;
        s.FCurrentStyle.BackColor = 0xEEEEEE;
        Rect(c.tag);
        EXPECT_EQ(out().Drawing(), c.drawn) << c.tag;
        EXPECT_EQ(s.geometry.FCurrentY, c.advance) << c.tag;
        EXPECT_EQ(FirstCall(out(), "SelectBrush"), "SelectBrush c=" + std::to_string(0xEEEEEE)) << c.tag;
        EXPECT_EQ(FirstCall(out(), "SelectPen"), "SelectPen w=" + std::to_string(c.pen) + " c=128") << c.tag;
        EXPECT_EQ(out().pen, Pen{}) << c.tag;
        EXPECT_EQ(out().brush, Brush{}) << c.tag;
    }
}

// Tags are read in full before anything happens, so an error leaves no partial drawing and does
// not move the line. Unlike a line, a rectangle needs both sizes: "@RECT@050" is an error. A
// second "@" with nothing behind it is one too.
TEST_F(Shapes, UnreadableTagsRaiseTheConversionErrorAndDrawNothing)
{
    const char* tags[] = {
        "@RECT@05",     "@RECT@050", "@RECT@abc020", "@RECT@050020@", "@RECT@050020@x", "@LINE@xyz",
        "@LINE@190abc", "@ZEBR@0",   "@ZEBR@01",     "@ZEBR@xx100",   "@ZEBR@01abcRow",
    };
    for (const char* tag : tags) {
        printerDC().Clear();
        s.geometry.FCurrentY = 0;
        auto draw = [&] {
            std::string t = tag;
            if (t.rfind("@RECT@", 0) == 0)
                Rect(t);
            else if (t.rfind("@LINE@", 0) == 0)
                Line(t);
            else
                Zebra(t);
        };
        EXPECT_THROW(draw(), EConvertError) << tag;
        EXPECT_TRUE(printerDC().Drawing().empty()) << tag;
        EXPECT_EQ(s.geometry.FCurrentY, 0) << tag;
    }
    try {
        Rect("@RECT@abc020");
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'abc' is not a valid floating point value");
    }
}

// "02180Row" is read as shade 02, width 180 mm and the text "Row". Each row flips FZebraOff, so
// the second one comes out white. The band ends at 192 + 180 x 24 = 4512, and opt=2 is the Windows
// flag that fills the rectangle with the background colour.
TEST_F(Shapes, ZebraRowsAlternateOnTheAdvancingLine)
{
    Lines colours;
    for (int row = 0; row < 3; ++row) {
        printerDC().Clear();
        Zebra("@ZEBR@02180Row");
        colours.push_back(std::to_string(printerDC().bkColor));
        // 180 mm band, one 72-pixel cell high, from the row's own position.
        const int top = 384 + row * 72;
        EXPECT_EQ(printerDC().Drawing(), (Lines{"ExtTextOut 192 " + std::to_string(top) + " opt=2 rect=192," +
                                                std::to_string(top) + ",4512," + std::to_string(top + 72) + " Row"}));
    }
    EXPECT_EQ(colours, (Lines{std::to_string(0xC0C0C0), std::to_string(0xFFFFFF), std::to_string(0xC0C0C0)}));
}

// A y of -2 flips the row state; an explicit y or -1 leaves it as it was. The width is kept in
// output pixels: 100 x 24 = 2400, or 600 at divisor 4.
TEST_F(Shapes, ZebraShadesAndWidths)
{
    struct Case {
        std::string tag;
        long double y, zoom;
        Color colour;
        int width;
        bool flips;
    } cases[] = {
        {"@ZEBR@01100Row", -2, 0, 0x808080, 2400, true},
        {"@ZEBR@02100Row", -2, 0, 0xC0C0C0, 2400, true},
        {"@ZEBR@03100Row", -2, 0, 0xDBDBDB, 2400, true},
        {"@ZEBR@09100Row", -2, 0, 0xFFFFFF, 2400, true},  // no colour of its own
        {"@ZEBR@02100Row", 30, 0, 0xC0C0C0, 2400, false},
        {"@ZEBR@02100Row", -1, 0, 0xC0C0C0, 2400, false},
        {"@ZEBR@02100Row", -2, 4, 0xC0C0C0, 600, true},  // output pixels at 25 %
    };
    for (const auto& c : cases) {
        if (c.zoom != 0) ScreenAt(c.zoom);
        // Reset for each case, otherwise a row following one that flipped the state would be drawn
        // white.
        s.shapes.FZebraOff = false;
        Zebra(c.tag, c.y);
        EXPECT_EQ(s.FCurrentStyle.BackColor, c.colour) << c.tag;
        EXPECT_EQ(s.text.FZebraWidth, c.width) << c.tag;
        EXPECT_EQ(s.shapes.FZebraOff, c.flips) << c.tag << " " << static_cast<double>(c.y);
    }
}

// The name ends at the next "@", loses its extension and gets a leading "^" unless it already has
// one. If a "^" stands behind a directory, what comes before it is dropped.
TEST(BitmapTags, Names)
{
    struct Case {
        std::string tag, name;
    } cases[] = {
        {"@BMP@GNRE1@190040", "^GNRE1"},
        {"@BMP@^GNRE1", "^GNRE1"},
        {"@BMP@GNRE1.bmp", "^GNRE1"},
        {"@BMP@C:\\Forms\\^LOGO.bmp@050025", "^LOGO"},
        {"@BMP@forms/LOGO", "^forms/LOGO"},  // without "^" the directory stays in the stem
        {"@BMP@", "^"},
    };
    for (const auto& c : cases) EXPECT_EQ(BitmapNameOfTag(c.tag), c.name) << c.tag;
}

// Width and height take three characters each. If either is missing or unreadable both become -1
// and no error is raised, so a bad size does not stop the bitmap from being drawn in its natural
// one.
TEST(BitmapTags, Sizes)
{
    struct Case {
        std::string tag;
        long double width, height;
    } cases[] = {
        {"@BMP@LOGO@050025", 50, 25}, {"@BMP@LOGO@2,5010", 2.5L, 10}, {"@BMP@LOGO", -1, -1},
        {"@BMP@LOGO@05x025", -1, -1}, {"@BMP@LOGO@050", -1, -1},      {"@BMP@LOGO@", -1, -1},
    };
    for (const auto& c : cases) {
        long double w = 0, h = 0;
        BitmapSizeOfTag(c.tag, w, h);
        EXPECT_EQ(w, c.width) << c.tag;
        EXPECT_EQ(h, c.height) << c.tag;
    }
}

// 50 by 25 mm becomes 1200 by 600 pixels. Without a size the bitmap's own pixels are used, and 200
// / 24 = 8.33 mm advances the line by 8, at 50 % as well. Capturing draws nothing but still
// advances, while an unknown or empty name does neither.
TEST_F(Shapes, Bitmaps)
{
    bitmaps.sizes["LOGO"] = {300, 200};
    struct Case {
        const char* what;
        std::string tag;
        TOutputMode mode;
        long double zoom;
        Lines drawn;
        long double advance;
    } cases[] = {
        {"stretched", "@BMP@LOGO@050025", omPrint, 1, {"StretchBitmap 192 384 1200 600 LOGO"}, 25},
        {"natural size", "@BMP@LOGO", omPrint, 1, {"StretchBitmap 192 384 300 200 LOGO"}, 8},  // 8.33 mm
        {"natural size at 50 %", "@BMP@^LOGO.bmp", omScreen, 2, {"StretchBitmap 96 192 150 100 LOGO"}, 8},
        {"capture", "@BMP@LOGO@050025", omCapture, 1, {}, 25},
        {"not a bitmap", "@BMP@NOPE@050025", omPrint, 1, {}, 0},
        {"no name", "@BMP@@050025", omPrint, 1, {}, 0},
    };
    for (const auto& c : cases) {
        output = c.mode;
        s.geometry.FZoom = c.zoom;
        printerDC().Clear();
        preview.canvas.Clear();
        s.geometry.FCurrentY = 0;
        Bitmap(c.tag);
        EXPECT_EQ(c.mode == omScreen ? preview.canvas.Drawing() : printerDC().Drawing(), c.drawn) << c.what;
        EXPECT_EQ(s.geometry.FCurrentY, c.advance) << c.what;
    }
    s.services.bitmaps = nullptr;
    Bitmap("@BMP@LOGO");
    EXPECT_EQ(s.geometry.FCurrentY, 0);
}

// The recorder is passed in place of the painter and reports that it flows text. It receives the
// position in pixels, the extent in pixels and millimetres, and the x and y as given, so -2
// arrives unresolved.
TEST_F(Shapes, ADeviceThatFlowsTextAdvancesByTheRoundedExtentAlone)
{
    ScreenAt(1);
    recorder.flows = true;
    bitmaps.sizes["LOGO"] = {24, 48};
    struct Case {
        std::string tag;
        std::string call;
        long double advance;
    } cases[] = {
        {"@LINE@190010", "Line 192 384 4560 240 mm 190 10 at 0 -2", 10},
        {"@LINE@", "Line 192 384 0 0 mm 0 0 at 0 -2", 0},  // no 1 mm minimum
        {"@RECT@050020", "Rect 192 384 1200 480 mm 50 20 at 0 -2", 20},
    };
    for (const auto& c : cases) {
        recorder.Clear();
        s.geometry.FCurrentY = 0;
        const long double top = BandTop(s);
        if (c.tag.rfind("@LINE@", 0) == 0)
            DrawLineItem(s, T(), recorder, c.tag, 0, -2, top, 0);
        else
            DrawRectItem(s, T(), recorder, c.tag, 0, -2, top, 0);
        EXPECT_EQ(recorder.log, (Lines{c.call})) << c.tag;
        EXPECT_EQ(s.geometry.FCurrentY, c.advance) << c.tag;
    }
    recorder.Clear();
    s.geometry.FCurrentY = 0;
    DrawBitmapItem(s, T(), recorder, "@BMP@LOGO", 0, -2, BandTop(s), 0);
    EXPECT_EQ(recorder.log, (Lines{"Bitmap 192 384 24 48"}));
}

// "9e9" fits the three characters of a size and is far beyond the coordinate range, so line ends
// and bitmap sizes stop at 2^30. Ordinary values next to them are unaffected: y = 5 still gives
// (16 + 5) x 24 = 504.
TEST_F(Shapes, EnormousValuesAreClampedOnTheWayToTheDevice)
{
    bitmaps.sizes["LOGO"] = {10, 10};
    const int far = 1 << 30;
    Line("@LINE@9e99e9");
    DrawRectItem(s, T(), Device(), "@RECT@999999@2147483647", 1e300L, 1e300L, BandTop(s), 0);
    DrawBitmapItem(s, T(), Device(), "@BMP@LOGO@9e99e9", -1e300L, 5, BandTop(s), 0);
    DrawTextItem(s, T(), Device(), "far", 0, 1e4000L, 5, BandTop(s), 0);
    EXPECT_EQ(printerDC().Drawing(),
              (Lines{"MoveTo 192 384", "LineTo " + std::to_string(far) + " " + std::to_string(far),
                     "Rectangle " + std::to_string(far) + " " + std::to_string(far) + " " + std::to_string(far) + " " +
                         std::to_string(far),
                     "StretchBitmap " + std::to_string(-far) + " 504 " + std::to_string(far) + " " +
                         std::to_string(far) + " LOGO",
                     "TextOut " + std::to_string(far) + " 504 far"}));
    // The prefix "w=3" skips the 1 pixel pen of the line and finds the rectangle's, whose
    // requested 2147483647 is held at 32767.
    EXPECT_EQ(FirstCall(printerDC(), "SelectPen w=3"), "SelectPen w=32767 c=0");
    EXPECT_EQ(printerDC().pen, Pen{});
}

}  // namespace
}  // namespace qdx::testing
