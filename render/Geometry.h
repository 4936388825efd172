// Device geometry: page size, device scale, zoom divisor, margin correction, bands, the
// current line and the device position of an item.
#pragma once

#include "render/PageTransform.h"
#include "render/RenderState.h"

namespace qdx {

// Advance kinds of ComputeItemPosition.
enum AdvanceKind : int { akText = 0, akBitmap = 1, akLine = 2, akRect = 4, akNone = -1 };

struct DevicePoint {
    long double X = 0;
    long double Y = 0;
};

// Page width and height in tenths of a millimetre for the current form and orientation.
int PageWidth(RenderState& s);
int PageHeight(RenderState& s);
// False for a character-stream (text-only) printer.
bool IsGraphicPrinter(RenderState& s);
// FScaleX, FScaleY from the printer's device context.
void ComputeDeviceScale(RenderState& s);
// The window's zoom as a view's transform: FZoom 1 to 4 is a divisor, 0 the page width of the
// window (of the screen while none is shown), anything else a percentage.
PageTransform ShownView(RenderState& s);
// Printer pixels per output pixel under t, for the page as it is now.
long double ZoomOf(RenderState& s, const PageTransform& t);
// t with a page-width zoom worked out for the page as it is now: an item measures the page once
// rather than at every use of the zoom. Holds while the page's size and the printer stay.
PageTransform ZoomFixed(RenderState& s, const PageTransform& t);
// The zoom of the window's view.
long double ZoomDivisor(RenderState& s);

// What the zoom divides, each kind of measure by its own rule, kept as reports have always been
// laid out: positions always (ZoomOf); rectangles and zebra bands unless a printer draws; lines,
// bitmaps and the spreading of characters in a view alone. 1 where the zoom does not apply.
long double ShapeDivisor(RenderState& s, const PageTransform& t);
long double ViewDivisor(RenderState& s, const PageTransform& t);

void CorrectMargins(RenderState& s);
long double BandTop(RenderState& s);
long double CurrentLineTop(RenderState& s);
// The device position of an item (its printer pixels under t); advances the current line and,
// while a job is written, may set FPageBreakPending.
DevicePoint ComputeItemPosition(RenderState& s, const PageTransform& t, long double x, long double y,
                                long double bandTop, long double offset, int advanceKind, long double advanceAmount);
// Zoom model: level n (1..4) selects |FZoomLevels[n]|, anything else is taken as FZoom.
void SetZoomLevel(RenderState& s, int n);
long double MmToTwipsX(long double mm);
long double MmToTwipsY(long double mm);
// Line height of FCurrentStyle in printer pixels (AlturaLinha, the style's LineHeight or the
// measured font; 0.8 of it on a text-only printer when printing directly).
long double LineHeightPixels(RenderState& s);
// A device coordinate handed to the platform: rounded half to even, clamped to +-2^30 so that
// sums of coordinates stay in range; NaN gives 0.
int DeviceCoord(long double value);

}  // namespace qdx
