/*
 * Answers the questions a report's layout asks of a printer by arithmetic alone, with no font or
 * drawing library. The spooler knows one printer name; its device context gets a page size in
 * pixels from the paper in the DevMode, and derives text sizes from the selected font's height and
 * width. Selected fonts, pens, brushes and colours are remembered only so that callers can read or
 * restore them.
 */
#include "platform/NoDrawingPrinter.h"

#include <cmath>
#include <cstdlib>
#include <utility>

namespace qdx {

namespace {

// One fixed handle is enough, since an open printer has no state of its own; it must differ from
// 0, which OpenPrinter returns on failure.
constexpr PrinterHandle kHandle = 1;
constexpr int kStatusNotFound = 0x0406;  // as the scheduler answers for an unknown queue

// Paper sizes are in tenths of a millimetre, 254 to the inch: 2540 gives ten times the resolution.
int TenthsToPixels(int tenths) { return static_cast<int>(std::lround(tenths / 254.0 * kPdfPrinterDpi)); }

class NoDrawingContext final : public DeviceContext {
public:
    NoDrawingContext(int width, int height) : width_(width), height_(height) {}

    int GetDeviceCaps(DeviceCap index) override
    {
        switch (index) {
        case HORZRES:
        case PHYSICALWIDTH: return width_;
        case VERTRES:
        case PHYSICALHEIGHT: return height_;
        // Whole millimetres, fraction dropped: a 210 mm width that was rounded down to a pixel
        // reports 209.
        case HORZSIZE: return static_cast<int>(width_ * 25.4 / kPdfPrinterDpi);
        case VERTSIZE: return static_cast<int>(height_ * 25.4 / kPdfPrinterDpi);
        case LOGPIXELSX:
        case LOGPIXELSY: return kPdfPrinterDpi;
        case PHYSICALOFFSETX:
        case PHYSICALOFFSETY: return 0;
        case TECHNOLOGY: return DT_RASPRINTER;
        }
        return 0;
    }

    LogFont SelectFont(const LogFont& font) override { return std::exchange(font_, font); }
    LogFont CurrentFont() override { return font_; }
    TextMetrics GetTextMetrics() override
    {
        TextMetrics m;
        m.Height = CellHeight();
        m.Ascent = m.Height * 4 / 5;
        // Taken as the remainder, so that ascent and descent add up to the cell height exactly: a
        // height of 42 gives 33 and 9.
        m.Descent = m.Height - m.Ascent;
        m.AveCharWidth = CharWidth();
        m.MaxCharWidth = 2 * m.AveCharWidth;
        return m;
    }
    Size GetTextExtent(const std::string& text) override
    {
        // Every byte is one character of equal width, so the extent depends on the length alone:
        // five characters of width 20 measure 100.
        return {static_cast<int>(text.size()) * CharWidth(), CellHeight()};
    }

    unsigned SetTextAlign(unsigned flags) override { return std::exchange(align_, flags); }
    int SetBkMode(int mode) override { return std::exchange(bkMode_, mode); }
    Color SetBkColor(Color color) override { return std::exchange(bkColor_, color); }
    Color SetTextColor(Color color) override { return std::exchange(textColor_, color); }
    void TextOut(int, int, const std::string&) override {}
    void ExtTextOut(int, int, unsigned, const Rect*, const std::string&, const std::vector<int>*) override {}
    Pen SelectPen(const Pen& pen) override { return std::exchange(pen_, pen); }
    Brush SelectBrush(const Brush& brush) override { return std::exchange(brush_, brush); }
    void MoveTo(int, int) override {}
    void LineTo(int, int) override {}
    void Rectangle(int, int, int, int) override {}
    void FillRect(const Rect&, Color) override {}
    void StretchBitmap(int, int, int, int, const Bitmap&) override {}
    // Refuses the document, and the page calls below refuse likewise, so that no caller takes a
    // print for done.
    bool StartDoc(const std::string&) override { return false; }
    bool StartPage() override { return false; }
    bool EndPage() override { return false; }
    bool EndDoc() override { return false; }
    void AbortDoc() override {}

private:
    // The default face is ten points high, as on the other printers.
    int CellHeight() const
    {
        // The sign of Height, which tells character height from cell height, makes no difference
        // here: -40 and 40 both give 40. Zero gives ten points at 72 to the inch.
        return font_.Height != 0 ? std::abs(font_.Height) : static_cast<int>(std::lround(10.0 * kPdfPrinterDpi / 72));
    }
    // Without a width of its own a font counts as half as wide as it is high.
    int CharWidth() const { return font_.Width > 0 ? font_.Width : CellHeight() / 2; }

    int width_, height_;
    LogFont font_;
    unsigned align_ = TA_LEFT;
    int bkMode_ = OPAQUE;
    Color bkColor_ = 0xFFFFFF, textColor_ = 0;
    Pen pen_;
    Brush brush_;
};

}  // namespace

std::string NoDrawingPrinterSpooler::DefaultPrinterProfile() { return std::string(kPdfPrinterName) + ",PDF,FILE:"; }

PrinterHandle NoDrawingPrinterSpooler::OpenPrinter(const std::string& name)
{
    if (name == kPdfPrinterName) return kHandle;
    // The error stays until another replaces it; a later success does not clear it, so it means
    // something only right after a failed call.
    lastError_ = kStatusNotFound;
    return 0;
}

std::string NoDrawingPrinterSpooler::LastErrorText()
{
    return lastError_ ? "The printer or class does not exist." : std::string();
}

int NoDrawingPrinterSpooler::DocumentProperties(void*, PrinterHandle handle, const std::string&, DevMode* out,
                                                const DevMode* in, int mode)
{
    if (handle != kHandle) return -1;
    // The size query is answered before the flags are looked at and touches neither buffer.
    if (mode == DM_SIZE) return static_cast<int>(sizeof(DevMode));
    // Starts from the printer's defaults and lays the caller's settings over them. Working on a
    // local copy lets in and out be the same structure.
    DevMode d = PdfPrinterDefaults();
    if ((mode & DM_IN_BUFFER) && in) MergeDevMode(d, *in);
    if ((mode & DM_OUT_BUFFER) && out) *out = d;
    return IDOK;
}

bool NoDrawingPrinterSpooler::EnumForms(PrinterHandle handle, std::vector<FormInfo>& forms)
{
    // Succeeds with an empty list for the open printer; the list is emptied for a wrong handle
    // too.
    forms.clear();
    return handle == kHandle;
}

bool NoDrawingPrinterSpooler::GetForm(PrinterHandle, const std::string&, FormInfo&)
{
    lastError_ = kStatusNotFound;
    return false;
}

std::unique_ptr<DeviceContext> NoDrawingPrinterSpooler::CreateDC(const std::string&, const std::string& device,
                                                                 const DevMode& devMode)
{
    if (device != kPdfPrinterName) {
        lastError_ = kStatusNotFound;
        return nullptr;
    }
    // Both sides must be given, or the page is A4 (2100 by 2970 tenths of a millimetre). The paper
    // number is not consulted.
    const bool sized = devMode.PaperWidth > 0 && devMode.PaperLength > 0;
    int width = TenthsToPixels(sized ? devMode.PaperWidth : 2100);
    int height = TenthsToPixels(sized ? devMode.PaperLength : 2970);
    // Orientation 2 lays the paper on its side, explicit sizes included: A4 becomes 297 mm wide
    // and 210 mm high.
    if (devMode.Orientation == 2) std::swap(width, height);
    return std::make_unique<NoDrawingContext>(width, height);
}

}  // namespace qdx
