// RTF export: the recorded report replayed onto an RTF device.
//
// The export has no model of its own: the pages are replayed onto this device, and text, line
// and rectangle items land here. A page's items are gathered into paragraphs, one for each
// vertical position, their horizontal positions tab stops; when the page ends its paragraphs
// are written from the top of the page down, each with an exact line height and the space
// before it that puts it where the page has it. Footer items form the page's footer group.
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

class RtfWriter final : public ReportDevice {
public:
    // The page geometry (scale, zoom, margins) is read from state.
    explicit RtfWriter(RenderState& state);
    ~RtfWriter() override;
    RtfWriter(const RtfWriter&) = delete;
    RtfWriter& operator=(const RtfWriter&) = delete;

    // Writes pages fromPage..toPage of the report into the file name. On any failure the
    // temporary file is discarded and the error propagates.
    void Export(PageSource& pages, const std::string& name, int fromPage, int toPage);

    // ReportDevice
    // Start of every replayed page: no paragraph gathered yet.
    void BeginPage(int page) override;
    void BeginItem(int styleRow, int band) override;
    void Text(const DeviceText& text) override;
    void Line(const DeviceLine& line) override;
    void Rectangle(const DeviceRect& rect) override;
    bool FlowsText() const override { return true; }

    // Size word of the current item's style in half-points, as text.
    std::string RtfFontSize() const;
    // 0-based position of a colour in FRtfColors; -1 when absent.
    int RtfColorIndex(std::uint32_t color) const;
    // Appends the text colours of the styles not yet in FRtfColors.
    void CollectRtfColors();

    int FRtfLastStyle = -1;  // style row whose character formatting was written last
    std::vector<std::uint32_t> FRtfColors;

private:
    // A shape anchored to its paragraph, in twips; its top is known once the paragraph is placed.
    struct Shape {
        std::int64_t left = 0, top = 0, width = 0, height = 0;  // top from the paper's top edge
        bool footer = false;
        std::string properties;
    };
    // A text after its tab, or a shape.
    struct Piece {
        int styleRow = 0;
        std::string styleWords;  // the style's character formatting, ending in a blank
        std::string tab;         // the tab that moves to its tab stop, if any
        std::string text;        // escaped
        bool isShape = false;
        Shape shape;
    };
    // The items at one vertical position.
    struct Paragraph {
        std::int64_t top = 0;   // twips from the paper's top edge
        std::int64_t cell = 1;  // its tallest character cell
        long double lastTab = 0;
        std::string tabs;
        std::vector<Piece> pieces;
    };

    TQDXPrintFont ItemStyle() const;
    // Character formatting of the current item's style, ending in a blank.
    std::string StyleWords() const;
    void Write(const std::string& bytes);
    void WriteHeader();
    void WriteStyleTables();
    void WritePages(PageSource& pages, int fromPage, int toPage);

    // Layout (RtfLayout.cpp).
    std::int64_t TopTwips(long double deviceY) const;
    std::int64_t CellTwips() const;  // the current item's character cell
    std::int64_t PageBottomTwips() const;
    // The paragraph of the current item's band at deviceY, made when there is none.
    Paragraph& ParagraphAt(long double deviceY);
    // A tab stop for an item at device X, and the tab that moves to it ("" for none).
    std::string TabStop(Paragraph& paragraph, int alignment, long double x);
    void AddShape(long double deviceY, std::int64_t left, std::int64_t width, std::int64_t height,
                  const std::string& properties);
    void WritePage();
    // Writes paragraphs from cursor down, the last one before bottom where it has room; with
    // fill its space after reaches bottom.
    void WriteFlow(const std::vector<Paragraph>& flow, std::int64_t cursor, bool first, std::int64_t bottom, bool fill);
    std::string PieceText(const Piece& piece, std::int64_t anchor);

    RenderState& s_;
    std::unique_ptr<AtomicFile> FRtfFile;
    std::vector<TQDXPrintFont> styles_;  // the style table's rows
    int itemStyleRow_ = 0;
    int itemBand_ = 0;
    std::vector<Paragraph> body_, footer_;  // the page's paragraphs
    bool afterSection_ = false;             // a page before this one ended its section
};

}  // namespace qdx
