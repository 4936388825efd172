#include "render/Geometry.h"

#include "platform/Convert.h"
#include "render/PrinterSetup.h"
#include "render/Text.h"
#include "render/TextUtil.h"

#include <algorithm>
#include <cmath>

namespace qdx {

namespace {

// Form size (tenths of mm) before orientation: the custom size or the printer's form.
void FormSize(RenderState& s, int& width, int& length)
{
    width = s.props.LarguraPagina;
    length = s.props.ComprimentoPagina;
    if (!IsCustomForm(s.props.Formulario)) GetFormSize(s, s.props.Formulario, width, length);
}

// Pixels per millimetre from a printable size in pixels and in whole millimetres; a device
// that reports no size in millimetres falls back to its resolution.
long double PixelsPerMm(DeviceContext& dc, DeviceCap res, DeviceCap size, DeviceCap logPixels)
{
    int mm = dc.GetDeviceCaps(size);
    if (mm > 0) return static_cast<long double>(dc.GetDeviceCaps(res)) / mm;
    return dc.GetDeviceCaps(logPixels) / 25.399982L;
}

}  // namespace

int PageWidth(RenderState& s)
{
    int w, l;
    FormSize(s, w, l);
    return s.props.Orientacao == 2 ? l : w;
}

int PageHeight(RenderState& s)
{
    int w, l;
    FormSize(s, w, l);
    return s.props.Orientacao == 2 ? w : l;
}

bool IsGraphicPrinter(RenderState& s)
{
    DeviceContext* dc = s.printer.FPrinterDC.get();
    return !dc || dc->GetDeviceCaps(TECHNOLOGY) != DT_CHARSTREAM;
}

void ComputeDeviceScale(RenderState& s)
{
    DeviceContext* dc = s.printer.FPrinterDC.get();
    // The scale keeps its earlier values when there is no device context.
    if (!dc) return;
    auto& g = s.geometry;
    if (IsGraphicPrinter(s)) {
        g.FScaleX = PixelsPerMm(*dc, HORZRES, HORZSIZE, LOGPIXELSX);
        g.FScaleY = PixelsPerMm(*dc, VERTRES, VERTSIZE, LOGPIXELSY);
    } else {
        // A character-stream printer has no usable pixel metrics: a fixed grid from the page.
        g.FScaleX = static_cast<long double>(PageWidth(s)) * 4.722L / 2159 * 5.2L;
        g.FScaleY = static_cast<long double>(PageHeight(s)) * 5.677L / 2794 * 4;
    }
}

PageTransform ShownView(RenderState& s)
{
    PageTransform t = PageTransform::View(1);
    const long double zoom = s.geometry.FZoom;
    if (zoom >= 1 && zoom <= 4) {
        t.zoom = zoom;
    } else if (zoom != 0) {
        t.zoom = 100 / zoom;
    } else {
        // Page width: the usable width of the window (or screen).
        const std::optional<int> shown = s.window.clientWidth ? s.window.clientWidth() : std::nullopt;
        t.fitWidth = std::max(shown ? *shown - 60 : s.services.screenWidth, 1);
    }
    return t;
}

long double ZoomOf(RenderState& s, const PageTransform& t)
{
    if (t.fitWidth <= 0) return t.zoom;
    // The page's printer pixels over the width they are to fill.
    long double d = static_cast<long double>(PageWidth(s)) * s.geometry.FScaleX / 10 / t.fitWidth;
    if (!std::isfinite(d) || d == 0) return 1;
    return d;
}

PageTransform ZoomFixed(RenderState& s, const PageTransform& t)
{
    if (t.fitWidth <= 0) return t;
    PageTransform fixed = t;
    fixed.zoom = ZoomOf(s, t);
    fixed.fitWidth = 0;
    return fixed;
}

long double ZoomDivisor(RenderState& s) { return ZoomOf(s, ShownView(s)); }

long double ShapeDivisor(RenderState& s, const PageTransform& t) { return t.printer ? 1 : ZoomOf(s, t); }

long double ViewDivisor(RenderState& s, const PageTransform& t) { return t.view ? ZoomOf(s, t) : 1; }

void SetZoomLevel(RenderState& s, int n)
{
    if (n >= 1 && n <= 4)
        s.geometry.FZoom = std::fabs(s.geometry.FZoomLevels[n - 1]);
    else
        s.geometry.FZoom = n;
}

void CorrectMargins(RenderState& s)
{
    if (!s.props.CorrecaoMargens) return;
    DeviceContext* dc = s.printer.FPrinterDC.get();
    auto& g = s.geometry;
    if (!dc || g.FScaleX <= 0 || g.FScaleY <= 0) return;  // no printer, no geometry
    auto& p = s.props;
    // Margins are only ever raised to the unprintable border, never lowered.
    long double top = dc->GetDeviceCaps(PHYSICALOFFSETY) / g.FScaleY;
    // Rounded up so that the margin clears the border: 85 pixels at 10 per millimetre are 8.5, so
    // a margin of 8 becomes 9 and one of 9 stays.
    if (top > p.MargemSuperior) p.MargemSuperior = static_cast<int>(Ceil(top));
    long double left = dc->GetDeviceCaps(PHYSICALOFFSETX) / g.FScaleX;
    if (left > p.MargemEsquerda) p.MargemEsquerda = static_cast<int>(Ceil(left));
    long double bottom = (dc->GetDeviceCaps(PHYSICALHEIGHT) - dc->GetDeviceCaps(VERTRES)) / g.FScaleY;
    if (bottom > p.MargemInferior) p.MargemInferior = static_cast<int>(Ceil(bottom));
    g.FMarginsChanged = false;
}

long double BandTop(RenderState& s)
{
    const auto& p = s.props;
    switch (s.geometry.FBand) {
    // Summed as extended reals: margins come from report tags and may be any integer.
    case 0: return static_cast<long double>(p.MargemSuperior) + p.MargemNaoImprimivel + p.MargemCabecalho;
    case 1: return static_cast<long double>(p.MargemSuperior) + p.MargemNaoImprimivel;
    // Measured up from the page's lower edge: 2970 tenths with margins of 8 and 0 give 289.
    case 2: return PageHeight(s) / 10.0L - p.MargemInferior - p.MargemRodape;
    default: return 0;
    }
}

long double CurrentLineTop(RenderState& s) { return BandTop(s) + s.geometry.FCurrentY; }

long double LineHeightPixels(RenderState& s)
{
    const auto& g = s.geometry;
    long double h;
    if (s.props.AlturaLinha != 0) {
        h = s.props.AlturaLinha / 10.0L * g.FScaleY;
    } else if (s.FCurrentStyle.LineHeight != 0) {
        h = s.FCurrentStyle.LineHeight * g.FScaleY;
    } else {
        TextMeasure m = MeasureText(s, "");
        h = UsesTrueFont(s) ? static_cast<long double>(m.metrics.Height) : 4.2L * g.FScaleY;
    }
    if (!IsGraphicPrinter(s) && !s.props.PreVisualizar) h *= 0.8L;
    return h;
}

DevicePoint ComputeItemPosition(RenderState& s, const PageTransform& t, long double x, long double y,
                                long double bandTop, long double offset, int advanceKind, long double advanceAmount)
{
    auto& g = s.geometry;
    const auto& p = s.props;
    if (g.FBand != g.FLastBand) {
        g.FLastBand = g.FBand;
        g.FCurrentY = 0;
    }

    DevicePoint pos;
    pos.X = (x + offset + p.MargemEsquerda) * g.FScaleX;

    const bool advancing = y == -2;
    long double lineHeight = 0;
    if (y != -1 && !advancing) {
        pos.Y = (bandTop + y) * g.FScaleY;
    } else {
        pos.Y = (bandTop + g.FCurrentY) * g.FScaleY;
        // The line height matters only when the line advances (and for the overflow test).
        if (advancing) {
            lineHeight = LineHeightPixels(s);
            switch (advanceKind) {
            case akText: g.FCurrentY += lineHeight / g.FScaleY; break;
            case akBitmap:
            case akLine:
            case akRect: g.FCurrentY += advanceAmount; break;
            default: break;
            }
        }
    }

    const long double d = ZoomOf(s, t);
    pos.X /= d;
    pos.Y /= d;
    if (t.originX != 0) pos.X += t.originX;
    if (t.originY != 0) pos.Y += t.originY;

    if (p.ControlePagina && t.writing && advancing && g.FBand == 0) {
        long double bottom = PageHeight(s) / 10.0L - p.MargemInferior - p.MargemRodape - lineHeight / g.FScaleY;
        if (CurrentLineTop(s) > bottom) g.FPageBreakPending = true;
    }
    return pos;
}

long double MmToTwipsX(long double mm) { return mm * 60; }
long double MmToTwipsY(long double mm) { return mm * 45; }

int DeviceCoord(long double value)
{
    if (std::isnan(value)) return 0;
    constexpr long double kLimit = 1 << 30;
    if (value > kLimit) value = kLimit;
    if (value < -kLimit) value = -kLimit;
    // Halves to even, as RoundHalfEven: llrint rounds in the current mode, which stays the
    // default, and spares every item's positions the floating-point environment nearbyint
    // saves and restores around each call.
    return static_cast<int>(std::llrint(value));
}

}  // namespace qdx
