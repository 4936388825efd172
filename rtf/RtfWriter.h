// RTF export: the recorded report replayed as an RTF document.
//
// The export has no model of its own. It switches the component into RTF mode and replays the
// pages; text, line and rectangle drawing then land here. Items that share one vertical device
// position become one paragraph, their horizontal positions tab stops; a paragraph is kept
// pending (FRtfParFormat + FRtfParText) until an item on another line arrives or the page ends.
//
// The file is written under a temporary name and renamed into place when complete, so a failed
// export leaves any earlier file of that name as it was.
#pragma once

#include "render/RenderState.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qdx {

class AtomicFile;

class RtfWriter : public RtfLink {
public:
    explicit RtfWriter(RenderState& state);
    ~RtfWriter() override;
    RtfWriter(const RtfWriter&) = delete;
    RtfWriter& operator=(const RtfWriter&) = delete;

    // Pages fromPage..toPage (0 = first / last); empty name: "QDXRTF.RTF" in the temporary
    // directory. Returns the file name written. On any failure the component leaves RTF mode,
    // the temporary file is discarded and the error propagates.
    std::string ExportRtf(const std::string& fileName, int fromPage, int toPage);
    // Start of every replayed page: pending paragraph emptied, last Y and tab at 0.
    void ResetForPage();

    // RtfLink
    void RtfText(const std::string& text, int alignment, long double x, long double y) override;
    void RtfLine(long double w, long double h, long double itemX, long double itemY, long double x,
                 long double y) override;
    void RtfRect(long double w, long double h, long double itemX, long double itemY, long double x,
                 long double y) override;

    // Pending paragraph and export bookkeeping.
    void RtfParagraphBreak(long double y);
    void RtfBandSwitch();
    void RtfTabStop(int alignment, long double x);
    // Size word of the item's style in half-points, as text.
    std::string RtfFontSize() const;
    // 0-based position of a colour in FRtfColors; -1 when absent.
    int RtfColorIndex(std::uint32_t color) const;
    // Appends the text colours of the styles not yet in FRtfColors.
    void CollectRtfColors();

    std::string FRtfParFormat;
    std::string FRtfParText;
    long double FRtfLastY = 0;
    long double FRtfLastTab = 0;
    int FRtfLastBand = 0;
    int FRtfLastStyle = -1;
    std::vector<std::uint32_t> FRtfColors;

private:
    ReplayLink& Replay() const;
    TQDXPrintFont ItemStyle() const;
    void Write(const std::string& bytes);
    void WriteHeader();
    void WritePages(int fromPage, int toPage);

    RenderState& s_;
    std::unique_ptr<AtomicFile> FRtfFile;
};

}  // namespace qdx
