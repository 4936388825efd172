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
    // Opens or closes the footer group when the item's band enters or leaves it; true if so.
    bool RtfBandSwitch(long double y);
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

    // Vertical layout. Positions down the page are twips from the paper's top edge; the body
    // and each footer are flows of their own, each with the bottom of its last paragraph.
    struct Flow {
        std::int64_t cursor = 0;
        bool first = true;  // no paragraph yet, so none to end with \par
    };
    std::int64_t TopTwips(long double deviceY) const;
    std::int64_t CellTwips() const;  // the current item's character cell
    std::int64_t FlowBottomTwips() const;
    void OpenParagraph(long double deviceY);
    // Writes the pending paragraph; nextTop is where the next one starts, or with last the
    // bottom of the flow.
    void CloseParagraph(std::int64_t nextTop, bool last);
    void CloseFooter();
    void EndPage();
    // Starts or continues the paragraph of a drawing object at deviceY; its offset from the anchor.
    std::int64_t ObjectTwips(long double deviceY);

    RenderState& s_;
    std::unique_ptr<AtomicFile> FRtfFile;
    std::vector<TQDXPrintFont> styles_;  // the style table's rows
    int itemStyleRow_ = 0;
    int itemBand_ = 0;
    int bodyStyle_ = -1;  // FRtfLastStyle of the body while a footer group is open
    Flow body_, footer_;
    Flow* flow_ = &body_;
    bool pending_ = false;  // a paragraph is being gathered
    bool pageWritten_ = false;
    bool afterSection_ = false;  // a page before this one ended its section
    std::int64_t pendingTop_ = 0;     // where the pending paragraph belongs
    std::int64_t pendingCell_ = 1;    // its tallest character cell
    std::int64_t pendingAnchor_ = 0;  // the flow's cursor when it began
    bool pendingLead_ = false;        // ends the paragraph before it
};

}  // namespace qdx
