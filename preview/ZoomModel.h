// The preview's zoom box and page sizes: which zoom box entry shows a zoom value, the zoom
// value of each entry, the page box size for a zoom divisor and the window's restored size.
// The zoom's own rules are session/Zoom's.
#pragma once

#include <array>
#include <optional>

namespace qdx {

// Zoom values of the zoom box entries "25%" ... "Largura" (0 = page width).
inline constexpr std::array<int, 6> kZoomBoxValues{25, 50, 75, 100, 200, 0};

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
