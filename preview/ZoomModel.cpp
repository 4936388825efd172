#include "preview/ZoomModel.h"

#include "platform/Convert.h"
#include "render/PageShadow.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qdx {

namespace {

// Round(extent x scale / 10 / divisor), or 0 when that is no usable pixel count.
int ScaledPixels(int extent, long double scale, long double divisor)
{
    const long double pixels = static_cast<long double>(extent) * scale / 10 / divisor;
    if (!std::isfinite(pixels) || pixels <= 0) return 0;
    constexpr long double kMax = 1 << 24;  // beyond any widget size
    if (pixels >= kMax) return static_cast<int>(kMax);
    return static_cast<int>(RoundHalfEven(pixels));
}

constexpr long double kMinPercent = 10;
constexpr long double kMaxPercent = 300;
// Divisors closer than this are the same size on any screen.
constexpr long double kSameDivisor = 1e-9L;

}  // namespace

std::optional<long double> PageWidthZoomIn(long double fittedDivisor, const std::array<long double, 4>& levels)
{
    if (!std::isfinite(fittedDivisor) || fittedDivisor <= 0) return std::nullopt;
    for (auto it = levels.rbegin(); it != levels.rend(); ++it)
        if (*it < fittedDivisor - kSameDivisor) return *it;
    const long double percent = 100 / fittedDivisor;
    if (percent >= kMaxPercent) return std::nullopt;
    return std::min(kMaxPercent, (std::floor(percent / 10) + 1) * 10);
}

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

long double TrueSizeZoom(long double printerPixelsPerMm, long double screenDpi)
{
    if (!(printerPixelsPerMm > 0) || !(screenDpi > 0)) return 100;
    // Zooms up to 4 are level divisors, not percentages.
    return std::max(5.0L, 100 * screenDpi / 25.4L / printerPixelsPerMm);
}

long double WholePageZoom(long double pageWidth, long double pageHeight, int width, int height)
{
    if (!(pageWidth > 0) || !(pageHeight > 0) || width <= 0 || height <= 0) return kMinPercent;
    return std::max(kMinPercent, 100 * std::min(width / pageWidth, height / pageHeight));
}

int ZoomPercent(long double zoom)
{
    if (!std::isfinite(zoom)) return 0;
    // A level is a divisor: level 2 (1.6) is 63 %.
    const long double percent = zoom >= 1 && zoom <= 4 ? 100 / zoom : zoom;
    return static_cast<int>(RoundHalfEven(percent));
}

int ZoomBoxIndexOf(long double zoom)
{
    if (!std::isfinite(zoom)) return -1;
    const auto rounded = RoundHalfEven(zoom);
    for (std::size_t i = 0; i < kZoomBoxValues.size(); ++i)
        if (rounded == kZoomBoxValues[i]) return static_cast<int>(i);
    return -1;
}

std::optional<int> ZoomOfBoxIndex(int index)
{
    if (index < 0 || index >= static_cast<int>(kZoomBoxValues.size())) return std::nullopt;
    return kZoomBoxValues[index];
}

PixelSize PageBoxSize(int pageWidth, int pageHeight, long double scaleX, long double scaleY, long double divisor)
{
    return {ScaledPixels(pageWidth, scaleX, divisor) + kPageShadowPixels,
            ScaledPixels(pageHeight, scaleY, divisor) + kPageShadowPixels};
}

PixelSize InitialClientSize(int pageWidth, int pageHeight, long double scaleX, long double scaleY, long double divisor,
                            int screenWidth, int screenHeight)
{
    PixelSize size{ScaledPixels(pageWidth, scaleX, divisor) + 40, ScaledPixels(pageHeight, scaleY, divisor) + 40 + 29};
    if (size.width < 135) size.width = 135;
    const int maxHeight = static_cast<int>(RoundHalfEven(screenHeight * 0.8L));
    if (maxHeight < size.height) size.height = maxHeight;
    const int maxWidth = static_cast<int>(RoundHalfEven(screenWidth * 0.8L));
    if (maxWidth < size.width) size.width = maxWidth;
    return size;
}

}  // namespace qdx
