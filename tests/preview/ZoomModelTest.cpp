#include "preview/ZoomModel.h"

#include <gtest/gtest.h>

namespace qdx {
namespace {

TEST(ZoomModel, ZoomBoxEntryOfEachZoomValue)
{
    const struct {
        long double zoom;
        int index;
    } cases[] = {
        {0, 5},    {25, 0}, {50, 1},    {75, 2},     {100, 3},    {200, 4},
        {150, -1}, {1, -1}, {1.6L, -1}, {24.5L, -1}, {25.5L, -1}, {74.6L, 2},
    };
    for (const auto& c : cases) EXPECT_EQ(ZoomBoxIndexOf(c.zoom), c.index) << static_cast<double>(c.zoom);
}

TEST(ZoomModel, ZoomValueOfEachEntry)
{
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(ZoomOfBoxIndex(i).has_value());
        EXPECT_EQ(ZoomBoxIndexOf(*ZoomOfBoxIndex(i)), i);
    }
    EXPECT_EQ(ZoomOfBoxIndex(5), 0);
    EXPECT_FALSE(ZoomOfBoxIndex(-1).has_value());
    EXPECT_FALSE(ZoomOfBoxIndex(6).has_value());
}

TEST(ZoomModel, PageBoxHoldsThePageAndItsShadow)
{
    // A4 on a 600-dpi printer: 4960 x 7016 printer pixels.
    const long double sx = 4960.0L / 210, sy = 7016.0L / 297;
    EXPECT_EQ(PageBoxSize(2100, 2970, sx, sy, 1), (PixelSize{4965, 7021}));
    EXPECT_EQ(PageBoxSize(2100, 2970, sx, sy, 4), (PixelSize{1245, 1759}));
    EXPECT_EQ(PageBoxSize(2100, 2970, sx, sy, 0.5L), (PixelSize{9925, 14037}));
    // No printer scale yet, or a divisor that gives no size: only the shadow.
    EXPECT_EQ(PageBoxSize(2100, 2970, 0, 0, 1), (PixelSize{5, 5}));
    EXPECT_EQ(PageBoxSize(2100, 2970, sx, sy, 0), (PixelSize{5, 5}));
    EXPECT_EQ(PageBoxSize(2100, 2970, sx, sy, -2), (PixelSize{5, 5}));
}

TEST(ZoomModel, RestoredClientSize)
{
    const long double sx = 4960.0L / 210, sy = 7016.0L / 297;
    // The page plus margins and toolbar when the screen holds it.
    EXPECT_EQ(InitialClientSize(2100, 2970, sx, sy, 4, 1920, 2400), (PixelSize{1280, 1823}));
    // At most 80 % of the screen, rounded half to even (1003 x 0.8 = 802.4, 803 x 0.8 = 642.4).
    EXPECT_EQ(InitialClientSize(2100, 2970, sx, sy, 1, 803, 1003), (PixelSize{642, 802}));
    // At least 135 wide for a narrow page.
    EXPECT_EQ(InitialClientSize(120, 2970, 25, sy, 4, 1920, 1080), (PixelSize{135, 864}));
    // The screen limit comes after the minimum width.
    EXPECT_EQ(InitialClientSize(120, 2970, 25, sy, 4, 100, 1080), (PixelSize{80, 864}));
}

}  // namespace
}  // namespace qdx
