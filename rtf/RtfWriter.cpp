/*
 * Runs the export from header to closing brace: the font and colour tables are written first, then
 * each page is replayed onto this object and written out by WritePage. During the replay BeginItem
 * sets the style row and band that the item calls after it read. A style's row number is also its
 * font number, and its colour is found by position in FRtfColors, so both tables must be complete
 * before the first item arrives.
 */
#include "rtf/RtfWriter.h"

#include "platform/Convert.h"
#include "platform/Errors.h"
#include "platform/TempDir.h"
#include "render/Geometry.h"
#include "rtf/RtfUnits.h"

#include <algorithm>

namespace qdx {

namespace {

constexpr long double kInchMm = 25.399982L;

// Bytes from 0x80 up as \'hh: the file stays 7-bit, so readers need not guess its code page.
std::string EscapeHighBytes(const std::string& text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up are negative and would pass the test below
        // unescaped.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out += c;
        } else {
            // For example, byte 0xE9 becomes a backslash, an apostrophe and e9.
            out += "\\'";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        }
    }
    return out;
}

// A report text as RTF: "\\", "{" and "}" would otherwise be read as control words and groups,
// losing what follows them.
std::string EscapeText(const std::string& text)
{
    std::string plain;
    plain.reserve(text.size());
    for (const char c : text) {
        if (c == '\\' || c == '{' || c == '}') plain += '\\';
        plain += c;
    }
    // High bytes come second: done first, the backslashes they bring in would themselves be
    // doubled by the loop above.
    return EscapeHighBytes(plain);
}

}  // namespace

RtfWriter::RtfWriter(RenderState& state) : s_(state) {}
RtfWriter::~RtfWriter() = default;

TQDXPrintFont RtfWriter::ItemStyle() const
{
    // A row outside the table falls back to the state's current style.
    if (itemStyleRow_ >= 0 && itemStyleRow_ < static_cast<int>(styles_.size())) return styles_[itemStyleRow_];
    return s_.FCurrentStyle;
}

void RtfWriter::Write(const std::string& bytes)
{
    if (!FRtfFile) throw EInOutError("File not open");
    FRtfFile->Write(bytes);
}

void RtfWriter::Export(PageSource& pages, const std::string& name, int fromPage, int toPage)
{
    afterSection_ = false;
    // No table row is -1, so the first text written brings its own formatting.
    FRtfLastStyle = -1;
    try {
        FRtfFile = std::make_unique<AtomicFile>(name);
        if (pages.HasItems()) {
            WriteHeader();
            styles_ = pages.Styles();
            WriteStyleTables();
            WritePages(pages, fromPage, toPage);
        }
        Write("\r\n}");
        // Comes last, so a throw from any step before it leaves the file uncommitted for the
        // handler to discard.
        FRtfFile->Commit();
        FRtfFile.reset();
    } catch (...) {
        FRtfFile.reset();  // discards the temporary file
        throw;
    }
}

void RtfWriter::WriteHeader()
{
    const auto& p = s_.props;
    std::string header = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deftab720\\paperw" + Num(TenthsMmToTwips(PageWidth(s_))) +
                         "\\paperh" + Num(TenthsMmToTwips(PageHeight(s_)));
    if (p.Orientacao == 2) header += "\\landscape";
    // PageBottomTwips derives the same margin for the layout, so the two must change together.
    const std::string bottom = Num(MarginTwips(p.MargemInferior));
    Write(header + "\\margl" + Num(MarginTwips(p.MargemEsquerda)) + "\\margr0\\margt" +
          Num(MarginTwips(p.MargemSuperior)) + "\\margb" + bottom + "\\footery" + bottom + " ");
}

void RtfWriter::WriteStyleTables()
{
    // One entry for each row, even when names repeat, because StyleWords uses the row as the font
    // number.
    std::string fonts = "{\\fonttbl";
    for (std::size_t i = 0; i < styles_.size(); ++i)
        fonts += "{\\f" + Num(static_cast<std::int64_t>(i)) + " " + EscapeHighBytes(styles_[i].Name) + ";}";
    Write(fonts + "}\r\n");

    // Must run before the table is written and before any item asks RtfColorIndex for a position.
    CollectRtfColors();
    std::string colors = "{\\colortbl";
    for (std::uint32_t c : FRtfColors) {
        // Red in the low byte, blue in the third.
        colors += "\\red" + Num(c & 0xFF) + "\\green" + Num((c >> 8) & 0xFF) + "\\blue" + Num(c >> 16) + ";";
    }
    Write(colors + "}\r\n");
}

void RtfWriter::WritePages(PageSource& pages, int fromPage, int toPage)
{
    for (int page = fromPage; page <= toPage; ++page) {
        // The replay only gathers paragraphs; WritePage has to follow at once, since the next
        // BeginPage clears them.
        pages.RenderPage(page, *this, PageTransform::View(1));
        WritePage();
        // Each page is a section, so each keeps its own footer.
        if (page != toPage) {
            // Readers that take no section break for a paragraph's end get one: the new page
            // opens with an empty paragraph one twip tall.
            Write(" \\sect\\pard\\sl-1\\slmult0 ");
            // Set after the first page is written, so only later pages start a twip lower and open
            // with a paragraph end.
            afterSection_ = true;
        }
    }
}

void RtfWriter::CollectRtfColors()
{
    for (const TQDXPrintFont& style : styles_) {
        const std::uint32_t color = style.Color;
        // Each colour is kept once, in order of first use, which fixes its index.
        if (std::find(FRtfColors.begin(), FRtfColors.end(), color) == FRtfColors.end()) FRtfColors.push_back(color);
    }
}

int RtfWriter::RtfColorIndex(std::uint32_t color) const
{
    auto it = std::find(FRtfColors.begin(), FRtfColors.end(), color);
    return it == FRtfColors.end() ? -1 : static_cast<int>(it - FRtfColors.begin());
}

std::string RtfWriter::RtfFontSize() const
{
    const TQDXPrintFont style = ItemStyle();
    std::int64_t size = style.PointSize;
    if (size == 0) {
        // The height is taken in whole millimetres.
        const long double h = static_cast<long double>(RoundHalfEven(style.Height));
        // A height of 3 mm gives 7.09, rounded to 7, and so a size word of 14.
        size = RoundHalfEven(h / kInchMm * 60);
    }
    return Num(2 * size);
}

std::string RtfWriter::StyleWords() const
{
    const TQDXPrintFont style = ItemStyle();
    // The plain word resets all character formatting, including bold, so font, size and colour
    // must follow it. Only a weight of exactly 700 counts as bold. The final blank ends the last
    // control word, so digits that open a text are not read as part of it.
    return std::string(style.Weight == 700 ? "\\b" : "\\plain") + "\\f" + Num(itemStyleRow_) + "\\fs" + RtfFontSize() +
           "\\cf" + Num(RtfColorIndex(style.Color)) + " ";
}

void RtfWriter::BeginItem(int styleRow, int band)
{
    itemStyleRow_ = styleRow;
    itemBand_ = band;
}

void RtfWriter::Text(const DeviceText& t)
{
    Paragraph& paragraph = ParagraphAt(t.y);
    // The tallest item sets the cell for the whole line.
    paragraph.cell = std::max(paragraph.cell, CellTwips());
    Piece piece;
    piece.styleRow = itemStyleRow_;
    // Taken now because the pieces are written at the page's end, when the current item is a
    // different one.
    piece.styleWords = StyleWords();
    piece.tab = TabStop(paragraph, t.alignment, t.x);
    piece.text = EscapeText(t.text);
    paragraph.pieces.push_back(std::move(piece));
}

}  // namespace qdx
