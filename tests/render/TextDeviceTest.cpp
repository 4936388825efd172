// The text device: each item placed by its own font's measures, and the measuring context left
// as it was given, whether a page ends or is taken unfinished.
#include "device/TextDevice.h"
#include "platform/testing/RecordingDeviceContext.h"

#include <gtest/gtest.h>

namespace qdx::testing {
namespace {

LogFont Font(const char* face, int height)
{
    LogFont font;
    font.FaceName = face;
    font.Height = height;
    return font;
}

struct Placed {
    std::string text;
    int left, top, right, bottom, baseline, em;
    bool operator==(const Placed&) const = default;
};

Placed Of(const PlacedText& item)
{
    return {item.text, item.left, item.top, item.right, item.bottom, item.baseline, item.em};
}

class TextDeviceTest : public ::testing::Test {
protected:
    RecordingDeviceContext measure;
    TQDXPrintFont style;
    // The fake's measures: a font of height -h has a cell of h + h/8, characters of half the cell.
    const LogFont small = Font("Arial", -16);    // cell 18, characters 9 wide
    const LogFont large = Font("Courier", -40);  // cell 45, characters 22 wide
    const std::vector<int> spread{5, 5, 6};

    void SetUp() override { measure.font = Font("Measure", -8); }

    void Draw(TextDevice& device, const std::string& text, const LogFont& font, int alignment, long double x,
              long double y, const std::vector<int>* advances = nullptr)
    {
        device.Text(DeviceText{text, alignment, x, y, style, font, advances});
    }
};

// Fonts taking turns item after item: each item is still measured in its own, and the measuring
// context gets its font back at the page's end.
TEST_F(TextDeviceTest, ItemsInFontsTakingTurnsAreEachMeasuredInTheirOwn)
{
    TextDevice device(measure);
    device.BeginPage(1);
    Draw(device, "abc", small, TA_LEFT, 10.4L, 20.5L);   // rounded halves to even: 20
    Draw(device, "de", large, TA_RIGHT, 100, 30);        // ends at x
    Draw(device, "f", small, TA_CENTER, 50, 40.5L);      // 9 wide, centred on 50: from 46
    Draw(device, "ghi", large, TA_LEFT, 0, 0, &spread);  // its advances give its width
    device.EndPage(1);
    EXPECT_EQ(measure.font.FaceName, "Measure");

    ASSERT_EQ(device.Pages().size(), 1u);
    std::vector<Placed> got;
    for (const PlacedText& item : device.Pages().front()) got.push_back(Of(item));
    EXPECT_EQ(got, (std::vector<Placed>{
                       {"abc", 10, 20, 37, 38, 20 + RecordingDeviceContext::MetricsOf(small).Ascent, 16},
                       {"de", 56, 30, 100, 75, 30 + RecordingDeviceContext::MetricsOf(large).Ascent, 40},
                       {"f", 46, 40, 55, 58, 40 + RecordingDeviceContext::MetricsOf(small).Ascent, 16},
                       {"ghi", 0, 0, 16, 45, RecordingDeviceContext::MetricsOf(large).Ascent, 40},
                   }));
}

// A replay that fails leaves its page unfinished: taking the pages ends it, gives the measuring
// context its font back, and the next page starts afresh.
TEST_F(TextDeviceTest, TakingAnUnfinishedPageEndsIt)
{
    TextDevice device(measure);
    device.BeginPage(1);
    Draw(device, "one", small, TA_LEFT, 0, 0);
    device.EndPage(1);
    device.BeginPage(2);
    Draw(device, "two", large, TA_LEFT, 0, 0);
    const std::vector<std::vector<PlacedText>> pages = device.TakePages();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[1].front().text, "two");
    EXPECT_EQ(measure.font.FaceName, "Measure");
    EXPECT_TRUE(device.Pages().empty());

    device.BeginPage(3);
    Draw(device, "three", small, TA_LEFT, 0, 0);
    device.EndPage(3);
    ASSERT_EQ(device.Pages().size(), 1u);
    EXPECT_EQ(device.Pages().front().front().text, "three");
}

// Dropped in the middle of a page, the device still gives the measuring context its font back.
TEST_F(TextDeviceTest, TheMeasuringFontComesBackWhenTheDeviceGoes)
{
    {
        TextDevice device(measure);
        Draw(device, "loose", large, TA_LEFT, 0, 0);  // before any page: the first one starts
        ASSERT_EQ(device.Pages().size(), 1u);
        EXPECT_EQ(measure.font.FaceName, "Courier");
    }
    EXPECT_EQ(measure.font.FaceName, "Measure");
}

}  // namespace
}  // namespace qdx::testing
