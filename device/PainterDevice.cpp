/*
 * Draws report items on a DeviceContext, converting their positions to device coordinates on the
 * way. With a page box, BeginPage paints the white sheet and EndPage the shadow, so the items of a
 * page belong between the two calls. Text and ZebraBand share DrawText, which differs for them in
 * the background band. Fonts, pens and brushes selected for an item are put back afterwards, so
 * the next item starts from the context's own; text colours, alignment and background mode stay as
 * last set.
 */
#include "device/PainterDevice.h"

#include "render/Geometry.h"
#include "render/PageShadow.h"

#include <algorithm>

namespace qdx {

namespace {

constexpr int kMaxPenWidth = 32767;
// The page box keeps a border free for the shadow, which is offset by one pixel less.
constexpr int kShadowBorder = kPageShadowPixels;
constexpr int kShadowOffset = kPageShadowPixels - 1;
constexpr Color kWhite = 0xFFFFFF;
constexpr Color kBlack = 0x000000;

// Restores the font the device context had before an item, even when drawing raises.
struct FontGuard {
    // A reference, so the context must outlive the guard; DrawText keeps the guard local for this
    // reason.
    DeviceContext& dc;
    LogFont previous;
    ~FontGuard() { dc.SelectFont(previous); }
};

}  // namespace

// The context is borrowed and not deleted here, so it has to stay alive for as long as items are
// drawn.
PainterDevice::PainterDevice(DeviceContext* dc, std::optional<Size> pageBox) : dc_(dc), pageBox_(pageBox) {}

void PainterDevice::BeginPage(int)
{
    // Without a page box the background is left untouched.
    if (dc_ && pageBox_) dc_->FillRect({0, 0, pageBox_->cx - kShadowBorder, pageBox_->cy - kShadowBorder}, kWhite);
}

void PainterDevice::EndPage(int)
{
    if (!dc_ || !pageBox_) return;
    const int w = pageBox_->cx;
    const int h = pageBox_->cy;
    // If kPageShadowPixels were 4, a box of 100 by 80 would get its white sheet from 0,0 to 96,76,
    // this right strip from 97,3 to 100,79 and the bottom strip from 3,77 to 100,80. Starting 3
    // pixels in gives the shadow its offset look.
    dc_->FillRect({w - kShadowOffset, kShadowOffset, w, h - 1}, kBlack);
    dc_->FillRect({kShadowOffset, h - kShadowOffset, w, h}, kBlack);
}

void PainterDevice::Text(const DeviceText& text) { DrawText(text, 0); }

// A width of zero or less draws the text without a band, just as Text does.
void PainterDevice::ZebraBand(const DeviceText& text, int bandWidth) { DrawText(text, bandWidth); }

void PainterDevice::DrawText(const DeviceText& t, int bandWidth)
{
    if (!dc_) return;
    DeviceContext& dc = *dc_;
    dc.SetBkMode(TRANSPARENT);
    // SelectFont returns the font it replaces, so this one line both selects the item's font and
    // stores the old one. It has to come before GetTextMetrics below, which must measure the
    // item's font.
    FontGuard guard{dc, dc.SelectFont(t.font)};
    dc.SetTextAlign(static_cast<unsigned>(t.alignment));
    dc.SetBkColor(t.style.BackColor);
    dc.SetTextColor(t.style.Color);

    const int px = DeviceCoord(t.x);
    const int py = DeviceCoord(t.y);
    Rect band;
    const bool zebra = bandWidth > 0;
    if (zebra) {
        // The band starts at the text's own position: px 10 with a bandWidth of 200 spans 10 to
        // 210.
        band.left = px;
        band.top = py;
        // Summed wide and clamped: positions and cells may both be at the device's limit.
        band.right = DeviceCoord(static_cast<long double>(px) + bandWidth);
        // The band is as tall as the selected font, whatever the text contains.
        band.bottom = DeviceCoord(static_cast<long double>(py) + dc.GetTextMetrics().Height);
    }
    if (t.advances)
        dc.ExtTextOut(px, py, ETO_OPAQUE, zebra ? &band : nullptr, t.text, t.advances);
    else if (zebra)
        dc.ExtTextOut(px, py, ETO_OPAQUE, &band, t.text, nullptr);
    else
        dc.TextOut(px, py, t.text);
}

void PainterDevice::Line(const DeviceLine& l)
{
    if (!dc_) return;
    Pen previous = dc_->SelectPen(Pen{1, l.color});
    dc_->MoveTo(DeviceCoord(l.x), DeviceCoord(l.y));
    // The end point is summed first and converted once, rather than adding two values that were
    // already converted. Rectangle treats its far corner the same way.
    dc_->LineTo(DeviceCoord(l.x + l.width), DeviceCoord(l.y + l.height));
    dc_->SelectPen(previous);
}

void PainterDevice::Rectangle(const DeviceRect& r)
{
    if (!dc_) return;
    // The outline is in device pixels at every zoom.
    Brush previousBrush = dc_->SelectBrush(Brush{r.backColor});
    // A width of -5 becomes 0 and one of 40000 becomes 32767.
    Pen previousPen = dc_->SelectPen(Pen{std::clamp(r.penWidth, 0, kMaxPenWidth), r.color});
    dc_->Rectangle(DeviceCoord(r.x), DeviceCoord(r.y), DeviceCoord(r.x + r.width), DeviceCoord(r.y + r.height));
    dc_->SelectPen(previousPen);
    dc_->SelectBrush(previousBrush);
}

void PainterDevice::Bitmap(const DeviceBitmap& b)
{
    // Width and height are converted by themselves here, since StretchBitmap takes a size and not
    // a far corner.
    if (dc_)
        dc_->StretchBitmap(DeviceCoord(b.x), DeviceCoord(b.y), DeviceCoord(b.width), DeviceCoord(b.height), b.bitmap);
}

}  // namespace qdx
