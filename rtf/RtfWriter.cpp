#include "rtf/RtfWriter.h"

namespace qdx {

RtfWriter::RtfWriter(RenderState& state) : s_(state) {}
RtfWriter::~RtfWriter() = default;
std::string RtfWriter::ExportRtf(const std::string& fileName, int, int) { return fileName; }
void RtfWriter::ResetForPage()
{
    FRtfParFormat.clear();
    FRtfParText.clear();
    FRtfLastY = 0;
    FRtfLastTab = 0;
}
void RtfWriter::RtfText(const std::string&, int, long double, long double) {}
void RtfWriter::RtfLine(long double, long double, long double, long double, long double, long double) {}
void RtfWriter::RtfRect(long double, long double, long double, long double, long double, long double) {}

}  // namespace qdx
