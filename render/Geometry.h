// Device geometry: page size, device scale, zoom divisor, margin correction, bands, the
// current line and the device position of an item.
#pragma once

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
long double ZoomDivisor(RenderState& s);
// What the zoom divides, by where the items go. Each kind of measure has its own rule, kept as
// reports have always been laid out: positions are divided except in a print from the preview;
// rectangles and zebra bands wherever no printer draws (capture and screen); lines, bitmaps and
// the spreading of characters on the screen alone. 1 where the zoom does not apply.
long double PositionDivisor(RenderState& s);
long double ShapeDivisor(RenderState& s);
long double ScreenDivisor(RenderState& s);
// A printer draws the items (a direct print, or a print from the preview): fonts are made at
// the printer's size.
bool PrinterDraws(const RenderState& s);
// A job is being written (captured or printed directly), not replayed: the current line's
// progress down the page decides the page breaks.
bool WritingJob(const RenderState& s);
void CorrectMargins(RenderState& s);
long double BandTop(RenderState& s);
long double CurrentLineTop(RenderState& s);
// The device position of an item (printer pixels, divided by the zoom unless reprinting);
// advances the current line and may set FPageBreakPending.
DevicePoint ComputeItemPosition(RenderState& s, long double x, long double y, long double bandTop, long double offset,
                                int advanceKind, long double advanceAmount);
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
