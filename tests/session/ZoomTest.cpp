// The zoom's rules over a bare render state: the zoom buttons' steps, zooms kept as numbers, and
// the zooms made from a resolution or a screen.
#include "session/Zoom.h"

#include "render/Geometry.h"
#include "render/RenderState.h"

#include <gtest/gtest.h>

#include <optional>

namespace qdx {
namespace {

// A state whose page width, fitted to the screen, divides the printer's pixels by fitted.
RenderState StateAt(long double zoom, long double fitted = 2)
{
    RenderState s;
    s.services.screenWidth = 1000;
    s.geometry.FScaleX = fitted * 10 * s.services.screenWidth / PageWidth(s);
    s.geometry.FZoom = zoom;
    return s;
}

// What the steps read of the state, as the component gives it.
ZoomScale ScaleOf(RenderState& s)
{
    return {s.geometry.FZoom, s.geometry.FZoomLevels, ZoomDivisor(s), s.props.FatorVisualizacao};
}

// The component's number after a step, nothing when there was none.
std::optional<long double> Stepped(std::optional<Zoom> (*step)(const ZoomScale&), long double zoom, long double fitted)
{
    RenderState s = StateAt(zoom, fitted);
    const std::optional<Zoom> next = step(ScaleOf(s));
    if (!next) return std::nullopt;
    return next->NumberWith(s.geometry.FZoomLevels);
}

TEST(Zoom, ButtonsStepByTenPerCentByLevelAndFromPageWidth)
{
    const std::optional<long double> none;
    const struct {
        const char* what;
        long double zoom;
        long double fitted;
        std::optional<long double> in, out;
    } cases[] = {
        {"percent", 100, 2, 110, 90},
        {"past the largest", 300, 2, none, 290},
        {"the last step may pass 300", 295, 2, 305, 285},
        {"at most down to 10", 15, 2, 25, 10},
        {"largest level", 1, 2, none, 1.6L},
        {"smallest level", 4, 2, 2.6L, none},
        {"page width between levels", 0, 2, 1.6L, 2.6L},
        {"page width beyond the levels", 0, 0.5L, 210, 1},
        {"page width above 300", 0, 0.3L, none, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Stepped(Zoom::In, c.zoom, c.fitted), c.in) << c.what;
        EXPECT_EQ(Stepped(Zoom::Out, c.zoom, c.fitted), c.out) << c.what;
    }
}

TEST(Zoom, NumbersKeepTheirMeaning)
{
    RenderState s = StateAt(1);
    const struct {
        long double number;
        Zoom::Kind kind;
        int level;
    } cases[] = {{0, Zoom::Kind::PageWidth, 0},
                 {1.6L, Zoom::Kind::Level, 2},
                 {2, Zoom::Kind::Level, 0},
                 {0.5L, Zoom::Kind::Percent, 0},
                 {75, Zoom::Kind::Percent, 0}};
    const auto& levels = s.geometry.FZoomLevels;
    for (const auto& c : cases) {
        const long double number = Zoom::Number(c.number).NumberWith(levels);
        EXPECT_EQ(number, c.number);
        EXPECT_EQ(Zoom::Of(number, levels).kind(), c.kind) << static_cast<double>(c.number);
        EXPECT_EQ(Zoom::Of(number, levels).level(), c.level) << static_cast<double>(c.number);
    }
    // Levels give their table's divisors, by absolute value; a level past the table is its number.
    EXPECT_EQ(Zoom::Level(3).NumberWith(levels), 2.6L);
    EXPECT_EQ(Zoom::Level(7).NumberWith(levels), 7);
    // A level kept with less precision is the level again; anything else stays as it was.
    EXPECT_EQ(Zoom::Remembered(1.6L + 1e-12L, levels), Zoom::Number(1.6L));
    EXPECT_EQ(Zoom::Of(Zoom::Remembered(1.6L + 1e-12L, levels).NumberWith(levels), levels), Zoom::Level(2));
    EXPECT_EQ(Zoom::Remembered(1.7L, levels), Zoom::Number(1.7L));
}

TEST(Zoom, ResolutionsAndScreensGivePercentages)
{
    EXPECT_EQ(Zoom::ForDpi(150, 600), Zoom::Percent(25));
    // A percentage that would read as a divisor becomes the lowest that does not.
    EXPECT_EQ(Zoom::ForDpi(12, 600).percent(), 4.0001L);
    EXPECT_NEAR(static_cast<double>(Zoom::TrueSize(600 / 25.4L, 96).percent()), 16, 1e-9);
    EXPECT_EQ(Zoom::TrueSize(1000, 96), Zoom::Number(5));  // never a divisor
    EXPECT_EQ(Zoom::TrueSize(0, 96), Zoom::Number(100));
    EXPECT_EQ(Zoom::WholePage(1000, 2000, 500, 500), Zoom::Number(25));
    EXPECT_EQ(Zoom::WholePage(1000, 2000, 10, 10), Zoom::Number(10));
    EXPECT_EQ(Zoom::ShownPercent(2.6L), 38);
    EXPECT_EQ(Zoom::ShownPercent(137), 137);
}

}  // namespace
}  // namespace qdx
