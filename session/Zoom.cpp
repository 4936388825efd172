#include "session/Zoom.h"

#include "platform/Convert.h"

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
std::array<long double, 4> LevelDivisors(const std::array<long double, 4>& table)
{
    std::array<long double, 4> levels{};
    for (std::size_t i = 0; i < levels.size(); ++i) levels[i] = std::fabs(table[i]);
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

// The level whose divisor is the one the page is shown at; else the component's own.
int ShownLevel(const ZoomScale& scale)
{
    for (std::size_t i = 0; i < scale.levels.size(); ++i)
        if (std::fabs(scale.levels[i]) == scale.shownDivisor) return static_cast<int>(i) + 1;
    return scale.fallbackLevel;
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

Zoom Zoom::Of(long double number, const std::array<long double, 4>& levels)
{
    if (number >= 1 && number <= 4)
        for (int i = 0; i < static_cast<int>(levels.size()); ++i)
            if (std::fabs(levels[static_cast<std::size_t>(i)]) == number) return Level(i + 1);
    return Number(number);
}

Zoom Zoom::Remembered(long double stored, const std::array<long double, 4>& levels)
{
    for (long double level : LevelDivisors(levels))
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

std::optional<Zoom> Zoom::In(const ZoomScale& scale)
{
    const long double zoom = scale.number;
    if (zoom >= kMaxPercent) return std::nullopt;
    if (zoom > 4) return Number(zoom + kPercentStep);
    if (zoom == 0) {
        // Page width is as big as the window makes it: the next step is bigger than that.
        const auto next = PageWidthZoomIn(scale.shownDivisor, LevelDivisors(scale.levels));
        if (!next) return std::nullopt;
        return Number(*next);
    }
    const int level = ShownLevel(scale);
    if (level <= 1) return std::nullopt;
    return Level(level - 1);
}

std::optional<Zoom> Zoom::Out(const ZoomScale& scale)
{
    const long double zoom = scale.number;
    if (zoom > 4) return Number(std::max(kMinPercent, zoom - kPercentStep));
    if (zoom == 0) {
        const auto next = PageWidthZoomOut(scale.shownDivisor, LevelDivisors(scale.levels));
        if (!next) return std::nullopt;
        return Number(*next);
    }
    const int level = ShownLevel(scale);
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

long double Zoom::NumberWith(const std::array<long double, 4>& levels) const
{
    switch (kind_) {
    case Kind::Level:
        if (level_ == 0) return value_;
        // A level outside the table is taken as the number itself.
        if (level_ >= 1 && level_ <= static_cast<int>(levels.size()))
            return std::fabs(levels[static_cast<std::size_t>(level_ - 1)]);
        return level_;
    case Kind::Percent: return value_;
    case Kind::PageWidth: return 0;
    }
    return value_;
}

}  // namespace qdx
