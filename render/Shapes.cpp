/*
 * Turns command tags into shapes on a ReportDevice. Fixed character positions in a tag give sizes
 * in millimetres, which FScaleX and FScaleY turn into printer pixels and a view divisor then into
 * output pixels. ComputeItemPosition places lines, rectangles and bitmaps and receives the
 * millimetres by which the item may advance the current line. Zebra tags go through DrawTextItem
 * instead, sharing FZebraWidth, FZebraOff and the current style's BackColor with it.
 */
#include "render/Shapes.h"

#include "platform/Convert.h"
#include "render/Geometry.h"
#include "render/Text.h"
#include "render/TextUtil.h"

#include <algorithm>
#include <cmath>

namespace qdx {

namespace {

// Nearest whole number (ties to even) kept as an extended value, for advances in millimetres.
long double RoundMm(long double mm) { return std::nearbyint(mm); }

// Codes outside 1 to 3 keep the style's own background.
Color ShadeColor(int code, Color own)
{
    switch (code) {
    case 1: return 0x808080;
    case 2: return 0xC0C0C0;
    case 3: return 0xDBDBDB;
    default: return own;
    }
}

}  // namespace

void DrawLineItem(RenderState& s, const PageTransform& t, ReportDevice& device, const std::string& text, long double x,
                  long double y, long double bandTop, long double offset)
{
    // A tag too short to hold a field gives 0 for it: "@LINE@050" is 50 mm wide with no vertical
    // extent.
    long double w = text.size() > 7 ? TagFloat(CopyChars(text, 7, 3)) : 0;
    long double h = text.size() > 11 ? TagFloat(CopyChars(text, 10, 3)) : 0;

    // Advance with Y = -2: the vertical extent in whole millimetres, as rectangles do; on a
    // page at least 1 mm, so that a horizontal line (or one running upwards) still moves the
    // current line past itself.
    const long double advance = device.FlowsText() ? RoundMm(h) : std::max<long double>(1, RoundMm(h));
    // With 12 pixels per millimetre, 50 mm becomes 600 printer pixels, and a divisor of 2 makes
    // that 300 on the output.
    long double wp = w * s.geometry.FScaleX;
    long double hp = h * s.geometry.FScaleY;
    DevicePoint pos = ComputeItemPosition(s, t, x, y, bandTop, offset, akLine, advance);
    const long double d = ViewDivisor(s, t);
    wp /= d;
    hp /= d;
    device.Line(DeviceLine{pos.X, pos.Y, wp, hp, w, h, x, y, s.FCurrentStyle.Color});
}

void DrawRectItem(RenderState& s, const PageTransform& t, ReportDevice& device, const std::string& text, long double x,
                  long double y, long double bandTop, long double offset)
{
    long double w = TagFloat(CopyChars(text, 7, 3));
    long double h = TagFloat(CopyChars(text, 10, 3));
    int penWidth = 1;
    // The pen width is optional and follows a second "@" in thirteenth place: "@RECT@100050@3" is
    // 100 by 50 mm with pen 3.
    if (text.size() >= 13 && text[12] == '@') penWidth = TagInt(CopyFrom(text, 14));

    // Unlike a line, a rectangle has no 1 mm minimum: height 0 passes an advance of 0.
    DevicePoint pos = ComputeItemPosition(s, t, x, y, bandTop, offset, akRect, RoundMm(h));
    long double wp = w * s.geometry.FScaleX;
    long double hp = h * s.geometry.FScaleY;
    const long double d = ShapeDivisor(s, t);
    wp /= d;
    hp /= d;
    device.Rectangle(
        DeviceRect{pos.X, pos.Y, wp, hp, w, h, x, y, penWidth, s.FCurrentStyle.Color, s.FCurrentStyle.BackColor});
}

void DrawZebraItem(RenderState& s, const PageTransform& t, ReportDevice& device, const std::string& text, int alignment,
                   long double x, long double y, long double bandTop, long double offset)
{
    // "@ZEBR@02190Total" reads as shade 2, a band of 190 mm and the text "Total".
    const int code = TagInt(CopyChars(text, 7, 2));
    const int bandMm = TagInt(CopyChars(text, 9, 3));

    long double width = bandMm * s.geometry.FScaleX;
    width /= ShapeDivisor(s, t);
    // Must be set before DrawTextItem, which calls ZebraBand only for a width above 0 and
    // otherwise draws plain text.
    s.text.FZebraWidth = DeviceCoord(width);

    // On an unshaded row the band is still drawn, in the style's own background.
    if (!s.shapes.FZebraOff) s.FCurrentStyle.BackColor = ShadeColor(code, s.FCurrentStyle.BackColor);
    DrawTextItem(s, t, device, CopyFrom(text, 12), alignment, x, y, bandTop, offset);
    // Rows on the advancing current line alternate shaded and unshaded.
    if (y == -2) s.shapes.FZebraOff = !s.shapes.FZebraOff;
}

void DrawBitmapItem(RenderState& s, const PageTransform& t, ReportDevice& device, const std::string& text,
                    long double x, long double y, long double bandTop, long double offset)
{
    const std::string resource = BitmapNameOfTag(text).substr(1);
    if (resource.empty() || !s.services.bitmaps) return;
    std::shared_ptr<const Bitmap> bitmap = s.services.bitmaps->Load(resource);
    if (!bitmap) return;  // no such picture: skipped without a message, no advance

    long double bw, bh;
    BitmapSizeOfTag(text, bw, bh);
    long double w, h;
    if (bw == -1 && bh == -1) {
        // Natural size: one bitmap pixel per printer pixel.
        w = bitmap->Width();
        h = bitmap->Height();
    } else {
        w = bw * s.geometry.FScaleX;
        h = bh * s.geometry.FScaleY;
    }
    // Computed while h is still in printer pixels, so zoom cannot alter the advance: 300 pixels at
    // 12 per millimetre give 25 mm.
    DevicePoint pos = ComputeItemPosition(s, t, x, y, bandTop, offset, akBitmap, RoundMm(h / s.geometry.FScaleY));
    const long double d = ViewDivisor(s, t);
    w /= d;
    h /= d;
    device.Bitmap(DeviceBitmap{pos.X, pos.Y, w, h, *bitmap});
}

std::string BitmapNameOfTag(const std::string& text)
{
    std::string name = CopyFrom(text, 6);
    if (auto at = name.find('@'); at != std::string::npos) name.erase(at);
    if (auto dot = name.find('.'); dot != std::string::npos) name.erase(dot);
    if (auto caret = name.find('^'); caret != std::string::npos) name.erase(0, caret + 1);
    return "^" + name;
}

void BitmapSizeOfTag(const std::string& text, long double& width, long double& height)
{
    width = height = -1;
    const std::string rest = CopyFrom(text, 6);
    const auto at = rest.find('@');
    if (at == std::string::npos) return;
    const long long start = static_cast<long long>(at) + 2;  // 1-based, after the "@"
    auto w = TryStrToFloat(TrimBlanks(CopyChars(rest, start, 3)));
    auto h = TryStrToFloat(TrimBlanks(CopyChars(rest, start + 3, 3)));
    // One unreadable field discards both, so the picture falls back to its natural size instead of
    // raising.
    if (!w || !h) return;
    width = *w;
    height = *h;
}

}  // namespace qdx
