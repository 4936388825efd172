// "@LINE@" and "@RECT@" items as RTF drawing objects anchored to the pending paragraph.
#include "rtf/RtfWriter.h"

#include "platform/Convert.h"
#include "render/Geometry.h"

namespace qdx {

namespace {

std::string Num(std::int64_t value) { return std::to_string(value); }

// Red (low), green and blue bytes of a colour.
std::string Rgb(std::uint32_t color, const char* red, const char* green, const char* blue)
{
    return std::string(red) + Num(color & 0xFF) + green + Num((color >> 8) & 0xFF) + blue + Num((color >> 16) & 0xFF);
}

// Vertical offset of the object from its paragraph: relative to the current line for items at
// a fixed position, none for items on the current line.
long double ObjectTop(const RenderState& s, long double itemY)
{
    const long double base = itemY < 0 ? itemY : s.geometry.FCurrentY;
    return itemY - base;
}

}  // namespace

void RtfWriter::Line(const DeviceLine& line)
{
    const long double w = line.widthMm, h = line.heightMm, itemX = line.itemX, itemY = line.itemY;
    RtfParagraphBreak(line.y);
    FRtfParText += "{\\*\\do\\dobxcolumn\\dobypara\\dodhgt0\\dpline\\dpptx0\\dppty0\\dpptx1728\\dppty144\\dpx" +
                   Num(RoundHalfEven(MmToTwips(itemX))) + "\\dpy" +
                   Num(RoundHalfEven(MmToTwips(ObjectTop(s_, itemY)))) + "\\dpxsize" +
                   Num(RoundHalfEven(MmToTwips(w)) + 1) + "\\dpysize" + Num(RoundHalfEven(MmToTwips(h)) + 1) +
                   "\\dplinew15" + Rgb(line.color, "\\dplinecor", "\\dplinecog", "\\dplinecob") + "}";
    // A line on the advancing current line closes a tiny paragraph of its own.
    if (itemY == -2) FRtfParText += " \\fs4\\par \\fs" + RtfFontSize() + " ";
}

void RtfWriter::Rectangle(const DeviceRect& rect)
{
    const long double w = rect.widthMm, h = rect.heightMm, itemX = rect.itemX, itemY = rect.itemY;
    RtfParagraphBreak(rect.y);
    FRtfParText += "{\\*\\do\\dobxcolumn\\dobypara\\dodhgt0\\dprect\\dpx" + Num(RoundHalfEven(MmToTwips(itemX))) +
                   "\\dpy" + Num(RoundHalfEven(MmToTwips(ObjectTop(s_, itemY)))) + "\\dpxsize" +
                   Num(RoundHalfEven(MmToTwips(w))) + "\\dpysize" + Num(RoundHalfEven(MmToTwips(h))) +
                   "\\dpfillfgcr255\\dpfillfgcg255\\dpfillfgcb255" +
                   Rgb(rect.backColor, "\\dpfillbgcr", "\\dpfillbgcg", "\\dpfillbgcb") +
                   "\\dpfillpat1\\dplinew15\\dplinecor0\\dplinecog0\\dplinecob0}";
}

}  // namespace qdx
