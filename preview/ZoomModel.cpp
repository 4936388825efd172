/*
 * Works out sizes and zoom box entries for the preview from the arguments and the table of box
 * values alone. Both size functions share one conversion to pixels, which turns unusable scales
 * and divisors into 0 before shadow or margin is added.
 */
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
    // A zero divisor ends here as infinity or NaN, before the cast to int. A usable case: 2100 at
    // scale 8 and divisor 2 gives 840.
    if (!std::isfinite(pixels) || pixels <= 0) return 0;
    constexpr long double kMax = 1 << 24;  // beyond any widget size
    if (pixels >= kMax) return static_cast<int>(kMax);
    return static_cast<int>(RoundHalfEven(pixels));
}

}  // namespace

int ZoomBoxIndexOf(long double zoom)
{
    if (!std::isfinite(zoom)) return -1;
    // 99.6 becomes 100 and finds entry 3; 0.4 becomes 0 and finds the page-width entry, 5.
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
    // The screen limit comes after the minimum and wins over it: a screen 150 wide gives 120, not
    // 135.
    const int maxWidth = static_cast<int>(RoundHalfEven(screenWidth * 0.8L));
    if (maxWidth < size.width) size.width = maxWidth;
    return size;
}

}  // namespace qdx
