// Where a reader puts each paragraph of a page: readers lay a line of exact height out with the
// baseline at 4/5 of it, so a paragraph as tall as its character cell, its top where its items
// are, has them where the page has them. The space before each paragraph brings its top there;
// a line followed sooner than its cell (by the next line, the footer or the bottom margin) is
// only as tall as the distance, so the page never grows. Lines packed tighter than half a cell
// keep the cell (the text would be cut off) and the lines after them catch up where the report
// leaves room.
#include "rtf/RtfWriter.h"

#include "platform/Convert.h"
#include "render/Geometry.h"
#include "rtf/RtfUnits.h"

#include <algorithm>
#include <cmath>

namespace qdx {

void RtfWriter::BeginPage(int)
{
    body_.clear();
    footer_.clear();
}

std::int64_t RtfWriter::TopTwips(long double y) const { return RoundHalfEven(MmToTwips(y / s_.geometry.FScaleY)); }

std::int64_t RtfWriter::CellTwips() const
{
    // A point size with the usual leading, or the style's height in millimetres.
    const TQDXPrintFont style = ItemStyle();
    if (style.PointSize != 0) return static_cast<std::int64_t>(style.PointSize) * 23;
    return RoundHalfEven(MmToTwips(style.Height));
}

std::int64_t RtfWriter::PageBottomTwips() const
{
    // Footers end at the bottom margin (\footery), and so does the body when it has none.
    return TenthsMmToTwips(PageHeight(s_)) - MarginTwips(s_.props.MargemInferior);
}

RtfWriter::Paragraph& RtfWriter::ParagraphAt(long double y)
{
    std::vector<Paragraph>& flow = itemBand_ == 2 ? footer_ : body_;
    const std::int64_t top = TopTwips(y);
    // Items come line by line, so the line sought is nearly always the last one.
    for (auto it = flow.rbegin(); it != flow.rend(); ++it)
        if (it->top == top) return *it;
    Paragraph& paragraph = flow.emplace_back();
    paragraph.top = top;
    return paragraph;
}

std::string RtfWriter::TabStop(Paragraph& paragraph, int alignment, long double x)
{
    const long double p = x / s_.geometry.FScaleX - s_.props.MargemEsquerda;
    if (p == paragraph.lastTab) return "";
    paragraph.lastTab = p;
    if (alignment == 2)
        paragraph.tabs += "\\tqr";
    else if (alignment == 6)
        paragraph.tabs += "\\tqc";
    const long double t = MmToTwips(p);
    // An item at or left of the margin gets no tab stop and no tab.
    if (!std::isfinite(t) || Trunc(t) < 1) return "";
    paragraph.tabs += "\\tx" + Num(RoundHalfEven(t));
    return " \\tab ";
}

void RtfWriter::AddShape(long double y, std::int64_t left, std::int64_t width, std::int64_t height,
                         const std::string& properties)
{
    Paragraph& paragraph = ParagraphAt(y);
    paragraph.cell = std::max(paragraph.cell, CellTwips());
    Piece piece;
    piece.styleRow = itemStyleRow_;
    piece.styleWords = StyleWords();
    piece.isShape = true;
    piece.shape = Shape{left, TopTwips(y), width, height, itemBand_ == 2, properties};
    paragraph.pieces.push_back(std::move(piece));
}

void RtfWriter::WritePage()
{
    const auto byTop = [](const Paragraph& a, const Paragraph& b) { return a.top < b.top; };
    std::stable_sort(body_.begin(), body_.end(), byTop);
    std::stable_sort(footer_.begin(), footer_.end(), byTop);
    const std::int64_t bottom = PageBottomTwips();
    // After a section break the page opens with an empty paragraph one twip tall.
    WriteFlow(body_, MarginTwips(s_.props.MargemSuperior) + (afterSection_ ? 1 : 0), !afterSection_,
              footer_.empty() ? bottom : footer_.front().top, false);
    if (!footer_.empty()) {
        // A reader sets a footer apart from the body, in its default font unless told: the
        // group opens in the style of its first item. Closing it brings the body's back.
        const Piece& first = footer_.front().pieces.front();
        const int bodyStyle = FRtfLastStyle;
        Write("{\\footer " + first.styleWords);
        FRtfLastStyle = first.styleRow;
        WriteFlow(footer_, footer_.front().top, true, bottom, true);
        Write("}");
        FRtfLastStyle = bodyStyle;
    }
    if (body_.empty() && footer_.empty()) Write(" ");
}

void RtfWriter::WriteFlow(const std::vector<Paragraph>& flow, std::int64_t cursor, bool first, std::int64_t bottom,
                          bool fill)
{
    for (std::size_t i = 0; i < flow.size(); ++i) {
        const Paragraph& paragraph = flow[i];
        const bool last = i + 1 == flow.size();
        const std::int64_t anchor = cursor;
        std::int64_t top = std::max(anchor, paragraph.top);
        const std::int64_t room = (last ? bottom : flow[i + 1].top) - top;
        std::int64_t height = paragraph.cell;
        if (room < height && 2 * room >= height) height = room;
        height = std::max<std::int64_t>(height, 1);
        if (!fill) {
            // Lines the report puts below the body's end (off the paper, or where the footer
            // is) are squeezed in above it, a twip for each line still to come: the body never
            // runs onto another page. A footer grows upwards instead.
            const std::int64_t limit = bottom - static_cast<std::int64_t>(flow.size() - 1 - i);
            top = std::max(anchor, std::min(top, limit - 1));
            height = std::max<std::int64_t>(1, std::min(height, limit - top));
        }
        const std::int64_t before = top - anchor;
        cursor = top + height;

        std::string text = first ? "\\pard\\sl-" : "\\par \\pard\\sl-";
        text += Num(height) + "\\slmult0";
        if (before > 0) text += "\\sb" + Num(before);
        // A footer fills the room down to its bottom, so that it starts where its items do.
        if (last && fill && bottom > cursor) text += "\\sa" + Num(bottom - cursor);
        text += paragraph.tabs + " ";
        for (const Piece& piece : paragraph.pieces) text += PieceText(piece, anchor);
        Write(text);
        first = false;
    }
}

std::string RtfWriter::PieceText(const Piece& piece, std::int64_t anchor)
{
    if (piece.isShape) {
        // Shapes are placed from where their paragraph's space before begins; they sit behind
        // the text, which does not flow around them, as on the report's page.
        const Shape& s = piece.shape;
        const std::int64_t top = s.top - anchor;
        return "{\\shp{\\*\\shpinst\\shpleft" + Num(s.left) + "\\shptop" + Num(top) + "\\shpright" +
               Num(s.left + s.width) + "\\shpbottom" + Num(top + s.height) + (s.footer ? "\\shpfhdr1" : "\\shpfhdr0") +
               "\\shpbxcolumn\\shpbxignore\\shpbypara\\shpbyignore\\shpwr3\\shpwrk0\\shpfblwtxt1\\shpz0" +
               s.properties + "}}";
    }
    std::string text = piece.tab;
    if (piece.styleRow != FRtfLastStyle) {
        text += piece.styleWords;
        FRtfLastStyle = piece.styleRow;
    }
    text += piece.text;
    return text;
}

}  // namespace qdx
