/*
 * Simulates a screen or printer without producing pixels: a test checks the state kept here and
 * the lines logged. The select and set calls store the new value and return the previous one, so a
 * caller can put it back afterwards. Text is measured by plain arithmetic on the font last
 * selected, so SelectFont has to come before GetTextExtent. Lines go through Log, and DrawingOf
 * later picks out those that draw or divide a document into pages. FakeBitmapSource hands out
 * bitmaps whose names then show up in the log.
 */
#include "platform/testing/RecordingDeviceContext.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

namespace qdx::testing {

DeviceCaps DeviceCaps::A4(int dpi)
{
    DeviceCaps c;
    c.dpiX = c.dpiY = dpi;
    // Rounded to the nearest pixel: at 600 dpi 210 mm is 4960.6, so 4961, and 297 mm is 7015.7, so
    // 7016.
    c.physicalWidth = static_cast<int>(std::lround(210.0 / 25.4 * dpi));
    c.physicalHeight = static_cast<int>(std::lround(297.0 / 25.4 * dpi));
    // The whole sheet is printable and the offsets keep their default 0; a test that needs
    // unprintable borders sets these fields itself.
    c.printableWidth = c.physicalWidth;
    c.printableHeight = c.physicalHeight;
    return c;
}

RecordingDeviceContext::RecordingDeviceContext(DeviceCaps c) : caps(c) {}

int RecordingDeviceContext::GetDeviceCaps(DeviceCap index)
{
    switch (index) {
    case HORZRES: return caps.printableWidth;
    case VERTRES: return caps.printableHeight;
    // A size set by the test wins; 0 means derive it. The cast drops the fraction, so 4961 pixels
    // at 600 dpi give 210 mm but 4960 (209.97) give 209. The resolution must not be 0 when the
    // size is derived.
    case HORZSIZE: return caps.horzSizeMm ? caps.horzSizeMm : static_cast<int>(caps.printableWidth * 25.4 / caps.dpiX);
    case VERTSIZE: return caps.vertSizeMm ? caps.vertSizeMm : static_cast<int>(caps.printableHeight * 25.4 / caps.dpiY);
    case LOGPIXELSX: return caps.dpiX;
    case LOGPIXELSY: return caps.dpiY;
    case PHYSICALWIDTH: return caps.physicalWidth;
    case PHYSICALHEIGHT: return caps.physicalHeight;
    case PHYSICALOFFSETX: return caps.offsetX;
    case PHYSICALOFFSETY: return caps.offsetY;
    case TECHNOLOGY: return caps.technology;
    }
    // An index not listed above answers 0 instead of failing.
    return 0;
}

namespace {

// Metrics of the largest fonts reach the limits of int; like a real device, the double answers
// with the nearest value it can hold rather than wrapping round.
int Saturated(long long value)
{
    return static_cast<int>(
        std::clamp<long long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

// Depends on the font alone, so tests can work out expected positions by hand. Height -83 gives
// leading 83 / 8 = 10, cell height 93, descent 18, ascent 75, average width 46 and maximum width
// 92.
TextMetrics RecordingDeviceContext::MetricsOf(const LogFont& f)
{
    TextMetrics m;
    // Widened first, because negating the smallest int would overflow an int.
    const long long h = f.Height;
    if (h > 0) {
        m.Height = f.Height;
        m.InternalLeading = f.Height / 9;
    } else if (h < 0) {
        m.InternalLeading = Saturated(-h / 8);
        m.Height = Saturated(-h + m.InternalLeading);
    } else {
        m.Height = 16;
        m.InternalLeading = 2;
    }
    m.Descent = m.Height / 5;
    // Taken as the remainder, so ascent and descent add up to the height exactly despite the
    // integer division.
    m.Ascent = m.Height - m.Descent;
    m.AveCharWidth = f.Width != 0 ? f.Width : m.Height / 2;
    m.MaxCharWidth = Saturated(2LL * m.AveCharWidth);
    return m;
}

// Counts bytes, not characters: a two-byte UTF-8 letter is two widths wide. "Hello" at height -83
// measures 5 * 46 = 230 by 93.
Size RecordingDeviceContext::GetTextExtent(const std::string& text)
{
    TextMetrics m = MetricsOf(font);
    return {Saturated(static_cast<long long>(text.size()) * m.AveCharWidth), m.Height};
}

LogFont RecordingDeviceContext::SelectFont(const LogFont& f)
{
    LogFont previous = font;
    font = f;
    // The font is already stored here, so measuring stays right even when logging is off.
    if (!recording) return previous;
    std::ostringstream s;
    s << "SelectFont h=" << f.Height << " w=" << f.Width << " wt=" << f.Weight << " pf=" << int(f.PitchAndFamily)
      << " face=" << f.FaceName;
    Log(s.str());
    return previous;
}

unsigned RecordingDeviceContext::SetTextAlign(unsigned flags)
{
    unsigned previous = textAlign;
    textAlign = flags;
    if (recording) Log("SetTextAlign " + std::to_string(flags));
    return previous;
}

int RecordingDeviceContext::SetBkMode(int mode)
{
    int previous = bkMode;
    bkMode = mode;
    if (recording) Log("SetBkMode " + std::to_string(mode));
    return previous;
}

Color RecordingDeviceContext::SetBkColor(Color color)
{
    Color previous = bkColor;
    bkColor = color;
    if (recording) Log("SetBkColor " + std::to_string(color));
    return previous;
}

Color RecordingDeviceContext::SetTextColor(Color color)
{
    Color previous = textColor;
    textColor = color;
    if (recording) Log("SetTextColor " + std::to_string(color));
    return previous;
}

void RecordingDeviceContext::TextOut(int x, int y, const std::string& text)
{
    if (recording) Log("TextOut " + std::to_string(x) + " " + std::to_string(y) + " " + text);
}

// A null rect or null advances leaves its part out of the line. The text comes last because it may
// hold spaces itself, as in "ExtTextOut 10 20 opt=0 dx=46,46 Hi".
void RecordingDeviceContext::ExtTextOut(int x, int y, unsigned options, const Rect* rect, const std::string& text,
                                        const std::vector<int>* advances)
{
    if (!recording) return;
    std::ostringstream s;
    s << "ExtTextOut " << x << " " << y << " opt=" << options;
    if (rect) s << " rect=" << rect->left << "," << rect->top << "," << rect->right << "," << rect->bottom;
    if (advances) {
        s << " dx=";
        for (std::size_t i = 0; i < advances->size(); ++i) s << (i ? "," : "") << (*advances)[i];
    }
    s << " " << text;
    Log(s.str());
}

Pen RecordingDeviceContext::SelectPen(const Pen& p)
{
    Pen previous = pen;
    pen = p;
    if (recording) Log("SelectPen w=" + std::to_string(p.Width) + " c=" + std::to_string(p.Colour));
    return previous;
}

Brush RecordingDeviceContext::SelectBrush(const Brush& b)
{
    Brush previous = brush;
    brush = b;
    if (recording) Log("SelectBrush c=" + std::to_string(b.Colour));
    return previous;
}

void RecordingDeviceContext::MoveTo(int x, int y)
{
    penX = x;
    penY = y;
    if (recording) Log("MoveTo " + std::to_string(x) + " " + std::to_string(y));
}

// The line logs only the end point; the start is the position left by the previous MoveTo or
// LineTo. The end becomes the new position, so calls chain into a polyline.
void RecordingDeviceContext::LineTo(int x, int y)
{
    if (recording) Log("LineTo " + std::to_string(x) + " " + std::to_string(y));
    penX = x;
    penY = y;
}

void RecordingDeviceContext::Rectangle(int l, int t, int r, int b)
{
    if (recording)
        Log("Rectangle " + std::to_string(l) + " " + std::to_string(t) + " " + std::to_string(r) + " " +
            std::to_string(b));
}

void RecordingDeviceContext::FillRect(const Rect& rc, Color color)
{
    if (recording)
        Log("FillRect " + std::to_string(rc.left) + " " + std::to_string(rc.top) + " " + std::to_string(rc.right) +
            " " + std::to_string(rc.bottom) + " c=" + std::to_string(color));
}

void RecordingDeviceContext::StretchBitmap(int x, int y, int w, int h, const Bitmap& bitmap)
{
    if (!recording) return;
    std::string name;
    // Only a FakeBitmap has a name to log; for another kind of bitmap the line ends after the
    // height.
    if (auto* fb = dynamic_cast<const FakeBitmap*>(&bitmap)) name = " " + fb->Name();
    Log("StretchBitmap " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(w) + " " +
        std::to_string(h) + name);
}

// The document and page calls are logged even when recording is false. They report success
// whatever their order, so a test has to check the order from the log.
bool RecordingDeviceContext::StartDoc(const std::string& name)
{
    Log("StartDoc " + name);
    return true;
}
bool RecordingDeviceContext::StartPage()
{
    Log("StartPage");
    return true;
}
bool RecordingDeviceContext::EndPage()
{
    Log("EndPage");
    return true;
}
bool RecordingDeviceContext::EndDoc()
{
    Log("EndDoc");
    return true;
}
void RecordingDeviceContext::AbortDoc() { Log("AbortDoc"); }

// Keeps the order of the lines and drops state changes such as SelectFont. Document and page calls
// are kept too, so the result also shows on which page something was drawn.
std::vector<std::string> RecordingDeviceContext::DrawingOf(const std::vector<std::string>& lines)
{
    std::vector<std::string> out;
    for (const auto& line : lines) {
        for (const char* prefix : {"TextOut", "ExtTextOut", "MoveTo", "LineTo", "Rectangle", "FillRect",
                                   "StretchBitmap", "StartDoc", "StartPage", "EndPage", "EndDoc", "AbortDoc"}) {
            // The name must be followed by a space or the end of the line, so a longer call name
            // that merely starts the same does not match. "StartPage" passes by its length,
            // "TextOut 10 20 Hello" by the space.
            if (line.rfind(prefix, 0) == 0 && (line.size() == std::char_traits<char>::length(prefix) ||
                                               line[std::char_traits<char>::length(prefix)] == ' ')) {
                out.push_back(line);
                break;
            }
        }
    }
    return out;
}

// A name without an entry in sizes gives null, which lets a test play a missing picture. Each
// successful call makes a new object.
std::shared_ptr<const Bitmap> FakeBitmapSource::Load(const std::string& name)
{
    auto it = sizes.find(name);
    if (it == sizes.end()) return nullptr;
    return std::make_shared<FakeBitmap>(name, it->second.first, it->second.second);
}

}  // namespace qdx::testing
