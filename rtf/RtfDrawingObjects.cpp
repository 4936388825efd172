// "@LINE@" and "@RECT@" items as shapes anchored to their paragraph.
#include "rtf/RtfWriter.h"

#include "platform/Convert.h"
#include "rtf/RtfUnits.h"

namespace qdx {

namespace {

std::string Property(const char* name, std::int64_t value)
{
    return std::string("{\\sp{\\sn ") + name + "}{\\sv " + Num(value) + "}}";
}

// Rounds to whole twips: 25.4 mm gives 1440, and 1 mm (56.69) gives 57.
std::int64_t Twips(long double mm) { return RoundHalfEven(MmToTwips(mm)); }

// 15 twips, in English metric units.
constexpr std::int64_t kLineWidth = 9525;

}  // namespace

void RtfWriter::Line(const DeviceLine& line)
{
    // The extra twip keeps a line with no height or no width from collapsing to an extent of 0.
    // The mask keeps the three colour bytes and drops the top one.
    AddShape(
        line.y, Twips(line.itemX), Twips(line.widthMm) + 1, Twips(line.heightMm) + 1,
        Property("shapeType", 20) + Property("lineColor", line.color & 0xFFFFFF) + Property("lineWidth", kLineWidth));
}

void RtfWriter::Rectangle(const DeviceRect& rect)
{
    // Sizes get no extra twip here, unlike in Line, and the outline has colour 0 whatever the
    // fill.
    AddShape(rect.y, Twips(rect.itemX), Twips(rect.widthMm), Twips(rect.heightMm),
             Property("shapeType", 1) + Property("fFilled", 1) + Property("fillColor", rect.backColor & 0xFFFFFF) +
                 Property("lineColor", 0) + Property("lineWidth", kLineWidth));
}

}  // namespace qdx
