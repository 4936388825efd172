#include "render/Text.h"

#include "platform/Convert.h"
#include "platform/Cp1252.h"
#include "platform/Errors.h"
#include "render/Geometry.h"
#include "render/TextUtil.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace qdx {

namespace {

constexpr long double kInchMm = 25.399982L;
constexpr long double kPitchCellMm = 4.2L;  // cell height of pitch fonts and text-only printers
constexpr const char* kPitchPreviewFace = "Courier New";

// a × b / c rounded to the nearest, halves away from zero; -1 when c is 0 or on overflow.
int MulDiv(int a, int b, int c)
{
    if (c == 0) return -1;
    if (c < 0) {
        a = -a;
        c = -c;
    }
    // The product of two ints can need 64 bits. For 12 points at 600 dpi this gives (7200 + 36) /
    // 72 = 100.
    std::int64_t product = static_cast<std::int64_t>(a) * b;
    std::int64_t half = c / 2;
    std::int64_t q = product >= 0 ? (product + half) / c : (product - half) / c;
    if (q > 2147483647 || q < -2147483647) return -1;
    return static_cast<int>(q);
}

// Fraction dropped, clamped like DeviceCoord.
int TruncCoord(long double value)
{
    // Comparisons with NaN are false, so it would pass the clamp and reach the cast, which is
    // undefined for it.
    if (std::isnan(value)) return 0;
    constexpr long double kLimit = 1 << 30;
    if (value > kLimit) value = kLimit;
    if (value < -kLimit) value = -kLimit;
    return static_cast<int>(Trunc(value));
}

// Character height in printer pixels before any zoom: what the drawing font starts from.
long double PrinterFontHeight(RenderState& s)
{
    const TQDXPrintFont& f = s.FCurrentStyle;
    if (UsesTrueFont(s)) {
        // A point size gives a negative height, which in GDI asks for a character height; a
        // positive one asks for a cell height.
        if (f.PointSize != 0) return PointsToPixels(s, f.PointSize);
        return DeviceCoord(f.Height * s.geometry.FScaleY);
    }
    return kPitchCellMm * s.geometry.FScaleY;
}

LogFont BaseFont(RenderState& s)
{
    LogFont font;
    font.Weight = s.FCurrentStyle.Weight;
    font.CharSet = 0;
    font.OutPrecision = 5;  // device fonts preferred
    font.ClipPrecision = 0;
    font.Quality = 0;
    return font;
}

// The style names a pitch font: its name ends in "cpi", in any case.
bool NamesPitchFont(std::string_view name)
{
    return name.size() >= 3 && UpperCp1252Equals(name.substr(name.size() - 3), "CPI");
}

// Restores the item font's predecessors even when drawing raises.
struct ItemFontGuard {
    RenderState& s;
    ~ItemFontGuard() { ReleaseItemFont(s); }
};

}  // namespace

int PointsToPixels(RenderState& s, int points)
{
    DeviceContext* dc = s.printer.FPrinterDC.get();
    int dpi = dc ? dc->GetDeviceCaps(LOGPIXELSY) : 0;
    // Without a printer the resolution is 0, and so is the result.
    return -MulDiv(points, dpi, 72);
}

bool UsesTrueFont(RenderState& s) { return IsGraphicPrinter(s) && !NamesPitchFont(s.FCurrentStyle.Name); }

bool IsCpiFont(const RenderState& s) { return NamesPitchFont(s.FCurrentStyle.Name); }

int CpiOfFont(const RenderState& s)
{
    const std::string& name = s.FCurrentStyle.Name;
    if (!NamesPitchFont(name)) return 12;
    // The three characters before "cpi" (fewer in a short name).
    const long long len = static_cast<long long>(name.size());
    const long long first = len - 5 < 1 ? 1 : len - 5;
    std::string digits = TrimBlanks(CopyChars(name, first, len - 2 - first));
    // "x 5" (a letter, a blank, a digit) names pitch 5.
    if (digits.size() >= 2 && digits[0] != ' ' && digits[1] == ' ') digits = CopyChars(digits, 3, 1);
    return StrToInt(digits);
}

long double CharWidthMm(RenderState& s)
{
    if (IsCpiFont(s)) {
        const int cpi = CpiOfFont(s);
        if (cpi <= 0) throw EConvertError("'" + Cp1252ToUtf8(s.FCurrentStyle.Name) + "' is not a valid pitch");
        return kInchMm / cpi;
    }
    if (s.geometry.FScaleX == 0) return 0;
    // MeasureText calls back into CharWidthMm only for pitch fonts, which have returned above, so
    // the two cannot recurse endlessly. The metrics need no text.
    return MeasureText(s, "").metrics.MaxCharWidth / s.geometry.FScaleX;
}

// Without a printer the measures stay at their defaults. The font selected before is put back,
// which matters while DrawTextItem has the item's font selected.
TextMeasure MeasureText(RenderState& s, const std::string& text)
{
    TextMeasure m;
    DeviceContext* dc = s.printer.FPrinterDC.get();
    if (!dc) return m;
    LogFont font = BaseFont(s);
    font.Height = DeviceCoord(PrinterFontHeight(s));
    font.Width = IsCpiFont(s) ? DeviceCoord(CharWidthMm(s) * s.geometry.FScaleX) : 0;
    font.PitchAndFamily = 0;
    font.FaceName = UsesTrueFont(s) ? s.FCurrentStyle.Name : kPitchPreviewFace;
    LogFont previous = dc->SelectFont(font);
    m.metrics = dc->GetTextMetrics();
    m.extent = dc->GetTextExtent(text);
    dc->SelectFont(previous);
    return m;
}

void CreateItemFont(RenderState& s, const PageTransform& t)
{
    const bool forPrinter = t.printer;
    const TQDXPrintFont& style = s.FCurrentStyle;
    const bool trueFont = UsesTrueFont(s);
    long double h = PrinterFontHeight(s);
    if (!forPrinter) h /= ZoomOf(s, t);

    LogFont font = BaseFont(s);
    font.Height = DeviceCoord(h);
    // On the printer a pitch font is asked for by its face name alone.
    font.Width = (IsCpiFont(s) && !forPrinter) ? TruncCoord(CharWidthMm(s) * s.geometry.FScaleX / ZoomOf(s, t)) : 0;
    font.PitchAndFamily = style.Pitch;
    font.FaceName = (s.props.PreVisualizar && !trueFont) ? kPitchPreviewFace : style.Name;
    s.text.FItemFont = font;
}

void ReleaseItemFont(RenderState& s)
{
    auto& t = s.text;
    // FPrevPrinterFont is meaningful only while this flag is set; clearing it makes a second call
    // harmless.
    if (t.FPrinterFontSelected) {
        if (DeviceContext* printer = s.printer.FPrinterDC.get()) printer->SelectFont(t.FPrevPrinterFont);
        t.FPrinterFontSelected = false;
    }
    t.FItemFont.reset();
}

void DrawTextItem(RenderState& s, const PageTransform& given, ReportDevice& device, const std::string& text,
                  int alignment, long double x, long double y, long double bandTop, long double offset)
{
    if (s.geometry.FMarginsChanged) CorrectMargins(s);
    // Nothing below changes the page's size or the printer.
    const PageTransform t = ZoomFixed(s, given);
    CreateItemFont(s, t);

    ItemFontGuard guard{s};
    auto& ts = s.text;
    // While previewing, the printer measures with the item's font; nothing measures on it for
    // a device that draws nothing.
    if (s.props.PreVisualizar && !device.TakesTextsOnly()) {
        if (DeviceContext* printer = s.printer.FPrinterDC.get()) {
            ts.FPrevPrinterFont = printer->SelectFont(*ts.FItemFont);
            ts.FPrinterFontSelected = true;
        }
    }

    const DevicePoint pos = ComputeItemPosition(s, t, x, y, bandTop, offset, akText, 0);

    DeviceText item{text, alignment, pos.X, pos.Y, s.FCurrentStyle, *ts.FItemFont};
    const std::size_t n = text.size();
    std::vector<int> advances;
    if (device.SpreadsCharacters() && ViewDivisor(s, t) != 1 && n >= 2 && s.props.AjusteHorizontal) {
        // Spread the characters over the printed width scaled to the preview.
        const long double w = MeasureText(s, text).extent.cx / ZoomOf(s, t);
        const long double a = w / static_cast<long double>(n);
        advances.resize(n);
        long double sum = 0;
        for (std::size_t i = 1; i <= n; ++i) {
            int advance = DeviceCoord(static_cast<long double>(i) * a - sum);
            advances[i - 1] = advance;
            sum += advance;
        }
        item.advances = &advances;
    }
    if (ts.FZebraWidth > 0)
        device.ZebraBand(item, ts.FZebraWidth);
    else
        device.Text(item);
}

}  // namespace qdx
