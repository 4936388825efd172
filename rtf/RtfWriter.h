// RTF export: the recorded report replayed onto an RTF device.
//
// The export has no model of its own: the pages are replayed onto this device, and text, line
// and rectangle items land here. Items that share one vertical device position become one
// paragraph, their horizontal positions tab stops; a paragraph is kept pending (FRtfParFormat +
// FRtfParText) until an item on another line arrives or the page ends.
//
// The file is written under a temporary name and renamed into place when complete, so a failed
// export leaves any earlier file of that name as it was.
#pragma once

#include "render/RenderState.h"
#include "render/ReportDevice.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qdx {

class AtomicFile;

// RTF positions: twips, 1440 to the inch of 25.4 mm, both ways.
long double MmToTwips(long double mm);

class RtfWriter final : public ReportDevice {
public:
    // The page geometry (scale, zoom, margins, current line) is read from state.
    explicit RtfWriter(RenderState& state);
    ~RtfWriter() override;
    RtfWriter(const RtfWriter&) = delete;
    RtfWriter& operator=(const RtfWriter&) = delete;

    // Writes pages fromPage..toPage of the report into the file name. On any failure the
    // temporary file is discarded and the error propagates.
    void Export(PageSource& pages, const std::string& name, int fromPage, int toPage);

    // ReportDevice
    // Start of every replayed page: pending paragraph emptied, last Y and tab at 0.
    void BeginPage(int page) override;
    void BeginItem(int styleRow, int band) override;
    void Text(const DeviceText& text) override;
    void Line(const DeviceLine& line) override;
    void Rectangle(const DeviceRect& rect) override;
    bool FlowsText() const override { return true; }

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
    TQDXPrintFont ItemStyle() const;
    // Character formatting of the current item's style, ending in a blank.
    std::string StyleWords() const;
    void Write(const std::string& bytes);
    void WriteHeader();
    void WriteStyleTables();
    void WritePages(PageSource& pages, int fromPage, int toPage);

    RenderState& s_;
    std::unique_ptr<AtomicFile> FRtfFile;
    std::vector<TQDXPrintFont> styles_;  // the style table's rows
    int itemStyleRow_ = 0;
    int itemBand_ = 0;
    int bodyStyle_ = -1;  // FRtfLastStyle of the body while a footer group is open
};

}  // namespace qdx
