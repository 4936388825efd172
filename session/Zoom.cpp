#include "session/Zoom.h"

#include "platform/Convert.h"
#include "render/Geometry.h"
#include "render/RenderState.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace qdx {

namespace {

// Just above the largest divisor, so that the component reads it as a percentage.
constexpr long double kLowestPercent = 4.0001L;
// The zoom steps' range of percentages.
constexpr long double kMinPercent = 10;
constexpr long double kMaxPercent = 300;
constexpr long double kPercentStep = 10;
// Divisors closer than this are the same size on any screen.
constexpr long double kSameDivisor = 1e-9L;
constexpr long double kMillimetresPerInch = 25.4L;

// The level divisors by absolute value, smallest first.
std::array<long double, 4> LevelDivisors(const RenderState& state)
{
    std::array<long double, 4> levels{};
    for (std::size_t i = 0; i < levels.size(); ++i) levels[i] = std::fabs(state.geometry.FZoomLevels[i]);
    std::sort(levels.begin(), levels.end());
    return levels;
}

// From the divisor that fits the page width to the next level divisor that shows the page
// bigger; past the levels, to the next whole ten per cent up to 300 %.
std::optional<long double> PageWidthZoomIn(long double fittedDivisor, const std::array<long double, 4>& levels)
{
    if (!std::isfinite(fittedDivisor) || fittedDivisor <= 0) return std::nullopt;
    for (auto it = levels.rbegin(); it != levels.rend(); ++it)
        if (*it < fittedDivisor - kSameDivisor) return *it;
    const long double percent = 100 / fittedDivisor;
    if (percent >= kMaxPercent) return std::nullopt;
    return std::min(kMaxPercent, (std::floor(percent / 10) + 1) * 10);
}

// As PageWidthZoomIn, smaller, down to 10 %.
std::optional<long double> PageWidthZoomOut(long double fittedDivisor, const std::array<long double, 4>& levels)
{
    if (!std::isfinite(fittedDivisor) || fittedDivisor <= 0) return std::nullopt;
    for (long double level : levels)
        if (level > fittedDivisor + kSameDivisor) return level;
    const long double percent = 100 / fittedDivisor;
    const long double smaller = std::max(kMinPercent, (std::ceil(percent / 10) - 1) * 10);
    if (smaller >= percent) return std::nullopt;
    return smaller;
}

}  // namespace

Zoom Zoom::Level(int level)
{
    Zoom z;
    z.kind_ = Kind::Level;
    z.level_ = level;
    return z;
}

Zoom Zoom::Percent(long double percent)
{
    Zoom z;
    z.kind_ = Kind::Percent;
    z.level_ = 0;
    z.value_ = percent <= 4 ? kLowestPercent : percent;
    return z;
}

Zoom Zoom::PageWidth()
{
    Zoom z;
    z.kind_ = Kind::PageWidth;
    z.level_ = 0;
    return z;
}

Zoom Zoom::Number(long double stored)
{
    if (stored == 0) return PageWidth();
    Zoom z;
    z.kind_ = stored < 1 || stored > 4 ? Kind::Percent : Kind::Level;
    z.level_ = 0;
    z.value_ = stored;
    return z;
}

Zoom Zoom::Of(const RenderState& state)
{
    const long double stored = state.geometry.FZoom;
    if (stored >= 1 && stored <= 4)
        for (int i = 0; i < static_cast<int>(state.geometry.FZoomLevels.size()); ++i)
            if (std::fabs(state.geometry.FZoomLevels[i]) == stored) return Level(i + 1);
    return Number(stored);
}

Zoom Zoom::Remembered(long double stored, const RenderState& state)
{
    for (long double level : LevelDivisors(state))
        if (std::fabs(stored - level) < kSameDivisor) stored = level;
    return Number(stored);
}

Zoom Zoom::TrueSize(long double printerPixelsPerMm, long double screenDpi)
{
    if (!(printerPixelsPerMm > 0) || !(screenDpi > 0)) return Number(100);
    // Zooms up to 4 are level divisors, not percentages.
    return Number(std::max(5.0L, 100 * screenDpi / kMillimetresPerInch / printerPixelsPerMm));
}

Zoom Zoom::WholePage(long double pageWidth, long double pageHeight, int width, int height)
{
    if (!(pageWidth > 0) || !(pageHeight > 0) || width <= 0 || height <= 0) return Number(kMinPercent);
    return Number(std::max(kMinPercent, 100 * std::min(width / pageWidth, height / pageHeight)));
}

Zoom Zoom::ForDpi(long double dpi, long double printerDpi) { return Percent(100.0L * dpi / printerDpi); }

std::optional<Zoom> Zoom::In(RenderState& state)
{
    const long double zoom = state.geometry.FZoom;
    if (zoom >= kMaxPercent) return std::nullopt;
    if (zoom > 4) return Number(zoom + kPercentStep);
    if (zoom == 0) {
        // Page width is as big as the window makes it: the next step is bigger than that.
        const auto next = PageWidthZoomIn(ZoomDivisor(state), LevelDivisors(state));
        if (!next) return std::nullopt;
        return Number(*next);
    }
    const int level = CurrentZoomLevel(state);
    if (level <= 1) return std::nullopt;
    return Level(level - 1);
}

std::optional<Zoom> Zoom::Out(RenderState& state)
{
    const long double zoom = state.geometry.FZoom;
    if (zoom > 4) return Number(std::max(kMinPercent, zoom - kPercentStep));
    if (zoom == 0) {
        const auto next = PageWidthZoomOut(ZoomDivisor(state), LevelDivisors(state));
        if (!next) return std::nullopt;
        return Number(*next);
    }
    const int level = CurrentZoomLevel(state);
    if (level >= 4) return std::nullopt;
    return Level(level + 1);
}

int Zoom::ShownPercent(long double stored)
{
    if (!std::isfinite(stored)) return 0;
    // A level is a divisor: level 2 (1.6) is 63 %.
    const long double percent = stored >= 1 && stored <= 4 ? 100 / stored : stored;
    return static_cast<int>(RoundHalfEven(percent));
}

void Zoom::ApplyTo(RenderState& state) const
{
    switch (kind_) {
    case Kind::Level:
        if (level_ != 0)
            SetZoomLevel(state, level_);
        else
            state.geometry.FZoom = value_;
        break;
    case Kind::Percent: state.geometry.FZoom = value_; break;
    case Kind::PageWidth: state.geometry.FZoom = 0; break;
    }
}

}  // namespace qdx
