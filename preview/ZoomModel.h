// The preview's zoom box and page sizes: which zoom box entry shows a zoom value, the zoom
// value of each entry, the page box size for a zoom divisor and the window's restored size.
#pragma once

#include <array>
#include <optional>

namespace qdx {

// Zoom values of the zoom box entries "25%" ... "Largura" (0 = page width).
inline constexpr std::array<int, 6> kZoomBoxValues{25, 50, 75, 100, 200, 0};

// One zoom step from page width, whose size depends on the window: from the fitted divisor to
// the next level divisor that shows the page bigger (in) or smaller (out); past the levels, to
// the next whole ten per cent (10 % to 300 %). levels are the level divisors, smallest first.
// Nothing when no step makes the page bigger (smaller).
std::optional<long double> PageWidthZoomIn(long double fittedDivisor, const std::array<long double, 4>& levels);
std::optional<long double> PageWidthZoomOut(long double fittedDivisor, const std::array<long double, 4>& levels);

// The zoom at which a page shows at its real size: printer pixels per millimetre against the
// screen's pixels per inch.
long double TrueSizeZoom(long double printerPixelsPerMm, long double screenDpi);
// The percentage at which the whole page (pageWidth x pageHeight pixels at 100 %) fits into
// width x height pixels; at least 10.
long double WholePageZoom(long double pageWidth, long double pageHeight, int width, int height);
// The zoom box's text for a zoom that is no entry of it: "137%".
int ZoomPercent(long double zoom);

// The entry that matches a zoom value (Round(zoom) against kZoomBoxValues), -1 for none.
int ZoomBoxIndexOf(long double zoom);
// The zoom value of an entry, nothing for an index outside the box.
std::optional<int> ZoomOfBoxIndex(int index);

struct PixelSize {
    int width = 0;
    int height = 0;
    bool operator==(const PixelSize&) const = default;
};

// Page box for a page of pageWidth x pageHeight tenths of a millimetre on a printer of
// scaleX x scaleY pixels per millimetre, divided by divisor, plus 5 pixels of shadow.
// A scale or divisor that gives no usable size (not yet known, not finite) leaves the shadow.
PixelSize PageBoxSize(int pageWidth, int pageHeight, long double scaleX, long double scaleY, long double divisor);

// Client size of the window when it is restored from maximized: the page plus 40 pixels of
// margin (and the 29-pixel toolbar), at least 135 wide, at most 80 % of the screen.
PixelSize InitialClientSize(int pageWidth, int pageHeight, long double scaleX, long double scaleY, long double divisor,
                            int screenWidth, int screenHeight);

}  // namespace qdx
