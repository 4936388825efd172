// The painter device over a recording device context, and the recording device played again.
#include "device/PainterDevice.h"
#include "device/testing/RecordingDevice.h"
#include "platform/testing/RecordingDeviceContext.h"

#include <gtest/gtest.h>

namespace qdx::testing {
namespace {

using Lines = std::vector<std::string>;

// The context starts with a font named "Before", so a test can see whether the painter put the
// earlier font back. The font height of 72 gives the bands their height, and the two colours
// differ so that a swap would show.
struct Painter : ::testing::Test {
    RecordingDeviceContext dc;
    TQDXPrintFont style;
    LogFont font;
    Painter()
    {
        style.Color = 0x0000FF;
        style.BackColor = 0x00FF00;
        font.Height = 72;
        font.FaceName = "Arial";
        dc.font.FaceName = "Before";
    }
};

// The background colour is handed to the context although the mode is transparent, and the
// alignment value passes through unchanged.
TEST_F(Painter, TextIsDrawnInItsFontAndColoursAndTheFontGivenBack)
{
    PainterDevice painter(&dc);
    const std::string text = "Total";
    painter.Text(DeviceText{text, 2, 100.5L, 200.4L, style, font});
    EXPECT_EQ(dc.Drawing(), (Lines{"TextOut 100 200 Total"}));  // rounded half to even
    EXPECT_EQ(dc.textAlign, 2u);
    EXPECT_EQ(dc.textColor, 0x0000FFu);
    EXPECT_EQ(dc.bkColor, 0x00FF00u);
    EXPECT_EQ(dc.bkMode, TRANSPARENT);
    EXPECT_EQ(dc.font.FaceName, "Before");
}

// The band starts at the text position and measures width by font height: 10 + 100 = 110 and 20 +
// 72 = 92. The three advances, one for each letter, travel with the call and leave the rectangle
// as it is.
TEST_F(Painter, ABandIsAsHighAsTheTextCellAndSpreadCharactersKeepIt)
{
    PainterDevice painter(&dc);
    const std::string row = "Row";
    painter.ZebraBand(DeviceText{row, 0, 10, 20, style, font}, 100);
    const std::vector<int> advances{5, 6, 5};
    painter.ZebraBand(DeviceText{row, 0, 10, 20, style, font, &advances}, 100);
    painter.Text(DeviceText{row, 0, 10, 20, style, font, &advances});
    painter.ZebraBand(DeviceText{row, 0, 10, 20, style, font}, 0);  // no width: plain text
    EXPECT_EQ(dc.Drawing(), (Lines{"ExtTextOut 10 20 opt=2 rect=10,20,110,92 Row",
                                   "ExtTextOut 10 20 opt=2 rect=10,20,110,92 dx=5,6,5 Row",
                                   "ExtTextOut 10 20 opt=2 dx=5,6,5 Row", "TextOut 10 20 Row"}));
}

// Of the 200 x 300 box, 5 pixels each way are kept for the shadow, so the white area ends at 195 x
// 295. White must be painted in BeginPage, or it would cover the items; the shadow follows in
// EndPage.
TEST_F(Painter, ThePageBoxIsWhiteUnderThePageWithAShadowAfterIt)
{
    PainterDevice painter(&dc, Size{200, 300});
    painter.BeginPage(1);
    painter.Line(DeviceLine{1, 2, 10, 0});
    painter.EndPage(1);
    EXPECT_EQ(dc.Drawing(), (Lines{"FillRect 0 0 195 295 c=16777215", "MoveTo 1 2", "LineTo 11 2",
                                   "FillRect 196 4 200 299 c=0", "FillRect 4 296 200 300 c=0"}));
    PainterDevice printer(&dc);  // a printer page has no box
    dc.Clear();
    printer.BeginPage(1);
    printer.EndPage(1);
    EXPECT_TRUE(dc.Drawing().empty());
}

// A null context must turn the drawing calls into no-ops instead of being dereferenced. The empty
// log also shows that asking a painter about spreading touches its context in no way.
TEST_F(Painter, WithoutADeviceContextNothingIsDrawnAndNothingSpread)
{
    PainterDevice painter(nullptr, Size{200, 300});
    EXPECT_FALSE(painter.SpreadsCharacters());
    EXPECT_TRUE(PainterDevice(&dc).SpreadsCharacters());
    const std::string text = "x";
    painter.BeginPage(1);
    painter.Text(DeviceText{text, 0, 0, 0, style, font});
    painter.Rectangle(DeviceRect{});
    painter.EndPage(1);
    EXPECT_TRUE(dc.log.empty());
}

// The whole logs are compared, not just the drawing calls, so state changes such as fonts and
// colours must come in the same order from the recording as from direct calls.
TEST_F(Painter, ARecordedPagePlaysOntoThePainterAsDrawnDirectly)
{
    RecordingDevice recorder;
    const std::string text = "Um";
    const std::vector<int> advances{7, 7};
    recorder.BeginPage(1);
    recorder.Text(DeviceText{text, 6, 10, 20, style, font, &advances});
    recorder.ZebraBand(DeviceText{text, 0, 10, 30, style, font}, 50);
    recorder.Line(DeviceLine{0, 0, 5, 5});
    recorder.Rectangle(DeviceRect{1, 1, 4, 4, 0, 0, 0, 0, 3, 0x00FF00, 0xFF0000});
    recorder.EndPage(1);

    RecordingDeviceContext direct;
    // Both contexts begin with the same font, so the font each painter finds and gives back cannot
    // make them differ.
    direct.font = dc.font;
    PainterDevice straight(&direct);
    straight.BeginPage(1);
    straight.Text(DeviceText{text, 6, 10, 20, style, font, &advances});
    straight.ZebraBand(DeviceText{text, 0, 10, 30, style, font}, 50);
    straight.Line(DeviceLine{0, 0, 5, 5});
    straight.Rectangle(DeviceRect{1, 1, 4, 4, 0, 0, 0, 0, 3, 0x00FF00, 0xFF0000});
    straight.EndPage(1);

    PainterDevice replayed(&dc);
    recorder.PlayOnto(replayed);
    EXPECT_EQ(dc.log, direct.log);
    // The recorder also keeps a readable log of the calls it received: text, alignment and
    // position, before any rounding by a painter.
    EXPECT_EQ(recorder.log.front(), "BeginPage 1");
    EXPECT_EQ(recorder.log[1], "Text Um 6 10 20");
}

}  // namespace
}  // namespace qdx::testing
