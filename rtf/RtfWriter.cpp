#include "rtf/RtfWriter.h"

#include "platform/Convert.h"
#include "platform/Errors.h"
#include "platform/TempDir.h"
#include "render/Geometry.h"

#include <algorithm>
#include <cmath>

namespace qdx {

namespace {

constexpr long double kInchMm = 25.399982L;
constexpr long double kMarginTwipsPerMm = 56.7L;

std::string Num(std::int64_t value) { return std::to_string(value); }

// Page size in tenths of a millimetre as twips, rounded to the nearest: t × 1440 / 254 reduces
// to t × 720 / 127, whose remainder is never exactly half, so no tie arises.
std::int64_t TenthsMmToTwips(std::int64_t tenths)
{
    const std::int64_t scaled = 2 * tenths * 720 + (tenths >= 0 ? 127 : -127);
    return scaled / 254;
}

// Bytes from 0x80 up as \'hh: the file stays 7-bit, so readers need not guess its code page.
std::string EscapeHighBytes(const std::string& text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out += c;
        } else {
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
    return EscapeHighBytes(plain);
}

// Margins in twips as the page's layout has always had them: 56.7 to the mm, truncated.
std::int64_t MarginTwips(long double mm) { return Trunc(mm * kMarginTwipsPerMm); }

}  // namespace

long double MmToTwips(long double mm) { return mm * 1440 / 25.4L; }

RtfWriter::RtfWriter(RenderState& state) : s_(state) {}
RtfWriter::~RtfWriter() = default;

TQDXPrintFont RtfWriter::ItemStyle() const
{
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
    FRtfLastBand = 0;
    FRtfLastStyle = -1;
    try {
        FRtfFile = std::make_unique<AtomicFile>(name);
        if (pages.HasItems()) {
            WriteHeader();
            styles_ = pages.Styles();
            WriteStyleTables();
            WritePages(pages, fromPage, toPage);
        }
        if (FRtfLastBand == 2) Write("}");
        Write("\r\n}");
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
    const std::string bottom = Num(MarginTwips(p.MargemInferior));
    Write(header + "\\margl" + Num(MarginTwips(p.MargemEsquerda)) + "\\margr0\\margt" +
          Num(MarginTwips(p.MargemSuperior)) + "\\margb" + bottom + "\\footery" + bottom + " ");
}

void RtfWriter::WriteStyleTables()
{
    std::string fonts = "{\\fonttbl";
    for (std::size_t i = 0; i < styles_.size(); ++i)
        fonts += "{\\f" + Num(static_cast<std::int64_t>(i)) + " " + EscapeHighBytes(styles_[i].Name) + ";}";
    Write(fonts + "}\r\n");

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
        pages.ReplayPage(page, *this);
        // A footer group left open would swallow the section break: it closes on its own page.
        EndPage();
        // Each page is a section, so each keeps its own footer.
        if (page != toPage) {
            // Readers that take no section break for a paragraph's end get one: the new page
            // opens with an empty paragraph one twip tall.
            Write(" \\sect\\pard\\sl-1\\slmult0 ");
            afterSection_ = true;
        }
    }
}

void RtfWriter::CollectRtfColors()
{
    for (const TQDXPrintFont& style : styles_) {
        const std::uint32_t color = style.Color;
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
        size = RoundHalfEven(h / kInchMm * 60);
    }
    return Num(2 * size);
}

std::string RtfWriter::StyleWords() const
{
    const TQDXPrintFont style = ItemStyle();
    return std::string(style.Weight == 700 ? "\\b" : "\\plain") + "\\f" + Num(itemStyleRow_) + "\\fs" + RtfFontSize() +
           "\\cf" + Num(RtfColorIndex(style.Color)) + " ";
}

void RtfWriter::BeginPage(int)
{
    FRtfParFormat.clear();
    FRtfParText.clear();
    FRtfLastY = 0;
    FRtfLastTab = 0;
    pending_ = false;
    pageWritten_ = false;
    body_ = Flow{MarginTwips(s_.props.MargemSuperior) + (afterSection_ ? 1 : 0), !afterSection_};
    flow_ = &body_;
}

std::int64_t RtfWriter::TopTwips(long double y) const
{
    return RoundHalfEven(MmToTwips(ZoomDivisor(s_) * y / s_.geometry.FScaleY));
}

std::int64_t RtfWriter::CellTwips() const
{
    // The character cell: a point size with the usual leading, or the style's height in mm.
    const TQDXPrintFont style = ItemStyle();
    if (style.PointSize != 0) return static_cast<std::int64_t>(style.PointSize) * 23;
    return RoundHalfEven(MmToTwips(style.Height));
}

std::int64_t RtfWriter::FlowBottomTwips() const
{
    // Footers end at the bottom margin (\footery), the body there too when no footer follows.
    return TenthsMmToTwips(PageHeight(s_)) - MarginTwips(s_.props.MargemInferior);
}

void RtfWriter::OpenParagraph(long double y)
{
    FRtfParFormat.clear();
    FRtfParText.clear();
    FRtfLastY = y;
    FRtfLastTab = 0;
    pending_ = true;
    pendingTop_ = TopTwips(y);
    pendingCell_ = 1;
    pendingAnchor_ = flow_->cursor;
    pendingLead_ = !flow_->first;
    flow_->first = false;
}

// Readers lay an exact line height out with the baseline at 4/5 of it; a paragraph's top goes
// where its items are through the space before it, its height is its cell unless the next line
// comes sooner. Lines packed tighter than half a cell keep the cell (the text would be cut off)
// and the lines after them catch up when the report leaves room.
void RtfWriter::CloseParagraph(std::int64_t nextTop, bool last)
{
    if (!pending_) return;
    pending_ = false;
    const std::int64_t before = std::max<std::int64_t>(0, pendingTop_ - pendingAnchor_);
    const std::int64_t top = pendingAnchor_ + before;
    const std::int64_t room = nextTop - top;
    std::int64_t height = pendingCell_;
    if (last)
        height = std::min(height, room);
    else if (room < pendingCell_ && 2 * room >= pendingCell_)
        height = room;
    height = std::max<std::int64_t>(height, 1);
    flow_->cursor = top + height;
    std::string format = (pendingLead_ ? "\\par \\pard\\sl-" : "\\pard\\sl-") + Num(height) + "\\slmult0";
    if (before > 0) format += "\\sb" + Num(before);
    // A footer fills the space down to its bottom, so that it starts where its items do.
    if (last && flow_ == &footer_ && nextTop > flow_->cursor) format += "\\sa" + Num(nextTop - flow_->cursor);
    Write(format + FRtfParFormat + " " + FRtfParText);
    pageWritten_ = true;
}

bool RtfWriter::RtfBandSwitch(long double y)
{
    const int band = itemBand_;
    const bool opens = band == 2 && FRtfLastBand != 2;
    const bool closes = band != 2 && FRtfLastBand == 2;
    FRtfLastBand = band;
    if (opens) {
        CloseParagraph(TopTwips(y), false);
        // A reader sets a footer apart from the body, in its default font unless told: the
        // group opens in the style of its first item. Closing it brings the body's back.
        bodyStyle_ = FRtfLastStyle;
        Write("{\\footer " + StyleWords());
        FRtfLastStyle = itemStyleRow_;
        footer_ = Flow{TopTwips(y), true};
        flow_ = &footer_;
    } else if (closes) {
        CloseFooter();
    }
    return opens || closes;
}

void RtfWriter::CloseFooter()
{
    CloseParagraph(FlowBottomTwips(), true);
    Write("}");
    pageWritten_ = true;
    FRtfLastStyle = bodyStyle_;
    flow_ = &body_;
}

void RtfWriter::EndPage()
{
    if (FRtfLastBand == 2) {
        CloseFooter();
        FRtfLastBand = 0;
    } else {
        CloseParagraph(FlowBottomTwips(), true);
    }
    if (!pageWritten_) Write(" ");
}

void RtfWriter::RtfParagraphBreak(long double y)
{
    const bool switched = RtfBandSwitch(y);
    if (pending_ && !switched && y == FRtfLastY) return;
    CloseParagraph(TopTwips(y), false);
    OpenParagraph(y);
}

std::int64_t RtfWriter::ObjectTwips(long double y)
{
    RtfParagraphBreak(y);
    pendingCell_ = std::max(pendingCell_, CellTwips());
    // Drawing objects are placed from where the paragraph's space before begins.
    return TopTwips(y) - pendingAnchor_;
}

void RtfWriter::RtfTabStop(int alignment, long double x)
{
    const long double p = ZoomDivisor(s_) * x / s_.geometry.FScaleX - s_.props.MargemEsquerda;
    if (p == FRtfLastTab) return;
    FRtfLastTab = p;
    if (alignment == 2)
        FRtfParFormat += "\\tqr";
    else if (alignment == 6)
        FRtfParFormat += "\\tqc";
    const long double t = MmToTwips(p);
    if (std::isfinite(t) && Trunc(t) >= 1) {
        FRtfParFormat += "\\tx" + Num(RoundHalfEven(t));
        FRtfParText += " \\tab ";
    }
}

void RtfWriter::BeginItem(int styleRow, int band)
{
    itemStyleRow_ = styleRow;
    itemBand_ = band;
}

void RtfWriter::Text(const DeviceText& t)
{
    RtfParagraphBreak(t.y);
    pendingCell_ = std::max(pendingCell_, CellTwips());
    RtfTabStop(t.alignment, t.x);
    if (itemStyleRow_ != FRtfLastStyle) {
        FRtfParText += StyleWords();
        FRtfLastStyle = itemStyleRow_;
    }
    FRtfParText += EscapeText(t.text);
}

}  // namespace qdx
