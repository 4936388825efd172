// RTF export: the recorded report replayed as an RTF document.
#pragma once

#include "render/RenderState.h"

#include <cstdio>
#include <string>
#include <vector>

namespace qdx {

class RtfWriter : public RtfLink {
public:
    explicit RtfWriter(RenderState& state);
    ~RtfWriter() override;
    RtfWriter(const RtfWriter&) = delete;
    RtfWriter& operator=(const RtfWriter&) = delete;

    // Pages fromPage..toPage (0 = first / last); empty name: "QDXRTF.RTF" in the temporary
    // directory. Returns the file name written.
    std::string ExportRtf(const std::string& fileName, int fromPage, int toPage);
    // Start of every replayed page: pending paragraph emptied, last Y and tab at 0.
    void ResetForPage();

    // RtfLink
    void RtfText(const std::string& text, int alignment, long double x, long double y) override;
    void RtfLine(long double w, long double h, long double itemX, long double itemY, long double x,
                 long double y) override;
    void RtfRect(long double w, long double h, long double itemX, long double itemY, long double x,
                 long double y) override;

    std::string FRtfParFormat;
    std::string FRtfParText;
    long double FRtfLastY = 0;
    long double FRtfLastTab = 0;
    int FRtfLastBand = 0;
    int FRtfLastStyle = -1;
    std::vector<std::uint32_t> FRtfColors;

private:
    RenderState& s_;
};

}  // namespace qdx
