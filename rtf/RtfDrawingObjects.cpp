// "@LINE@" and "@RECT@" items as RTF drawing objects anchored to the pending paragraph.
#include "rtf/RtfWriter.h"

#include "platform/Convert.h"
#include "render/Geometry.h"

namespace qdx {

namespace {

std::string Num(std::int64_t value) { return std::to_string(value); }

// A shape anchored to the pending paragraph: left, top (from where the paragraph's space before
// begins), width and height in twips. Drawn behind the text, and the text does not flow around
// it, as the report's own page draws them.
std::string Shape(bool footer, std::int64_t left, std::int64_t top, std::int64_t width, std::int64_t height,
                  const std::string& properties)
{
    return "{\\shp{\\*\\shpinst\\shpleft" + Num(left) + "\\shptop" + Num(top) + "\\shpright" + Num(left + width) +
           "\\shpbottom" + Num(top + height) + (footer ? "\\shpfhdr1" : "\\shpfhdr0") +
           "\\shpbxcolumn\\shpbxignore\\shpbypara\\shpbyignore\\shpwr3\\shpwrk0\\shpfblwtxt1\\shpz0" + properties +
           "}}";
}

std::string Property(const char* name, std::int64_t value)
{
    return std::string("{\\sp{\\sn ") + name + "}{\\sv " + Num(value) + "}}";
}

// 15 twips, in English metric units.
constexpr std::int64_t kLineWidth = 9525;

}  // namespace

void RtfWriter::Line(const DeviceLine& line)
{
    const long double w = line.widthMm, h = line.heightMm, itemX = line.itemX;
    const std::int64_t top = ObjectTwips(line.y);
    FRtfParText += Shape(FRtfLastBand == 2, RoundHalfEven(MmToTwips(itemX)), top, RoundHalfEven(MmToTwips(w)) + 1,
                         RoundHalfEven(MmToTwips(h)) + 1,
                         Property("shapeType", 20) + Property("lineColor", line.color & 0xFFFFFF) +
                             Property("lineWidth", kLineWidth));
}

void RtfWriter::Rectangle(const DeviceRect& rect)
{
    const long double w = rect.widthMm, h = rect.heightMm, itemX = rect.itemX;
    const std::int64_t top = ObjectTwips(rect.y);
    FRtfParText += Shape(FRtfLastBand == 2, RoundHalfEven(MmToTwips(itemX)), top, RoundHalfEven(MmToTwips(w)),
                         RoundHalfEven(MmToTwips(h)),
                         Property("shapeType", 1) + Property("fFilled", 1) +
                             Property("fillColor", rect.backColor & 0xFFFFFF) + Property("lineColor", 0) +
                             Property("lineWidth", kLineWidth));
}

}  // namespace qdx
