// A drawing surface with the meanings of a classic printer/screen device context: logical
// fonts, text metrics and extents, text alignment flags, opaque text output with per-character
// advances, pens, brushes, lines, rectangles, stretched bitmaps, device capabilities and
// documents and pages. Implemented over QPainter (platform/qt) and by a recording double for
// tests (platform/testing).
//
// Coordinates are device pixels. Colours are 0x00BBGGRR. Texts are code page 1252 bytes.
// Fonts, pens and brushes are values: Select* installs one and returns the one it replaced, so
// "restore the previous object" is Select*(previous).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qdx {

using Color = std::uint32_t;  // 0x00BBGGRR

struct LogFont {
    int Height = 0;  // < 0: character height without internal leading; > 0: cell height; 0: default
    int Width = 0;   // average character width; 0: the face's own
    int Escapement = 0;
    int Orientation = 0;
    int Weight = 400;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    std::uint8_t CharSet = 0;       // 0 = ANSI
    std::uint8_t OutPrecision = 0;  // 5 = device fonts preferred
    std::uint8_t ClipPrecision = 0;
    std::uint8_t Quality = 0;
    std::uint8_t PitchAndFamily = 0;  // 0 default, 1 fixed, 2 variable
    std::string FaceName;

    bool operator==(const LogFont&) const = default;
};

struct TextMetrics {
    int Height = 0;  // cell height: ascent + descent
    int Ascent = 0;
    int Descent = 0;
    int InternalLeading = 0;
    int ExternalLeading = 0;
    int AveCharWidth = 0;
    int MaxCharWidth = 0;
};

struct Size {
    int cx = 0;
    int cy = 0;
    bool operator==(const Size&) const = default;
};

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const Rect&) const = default;
};

struct Pen {
    int Width = 1;
    Color Colour = 0;
    bool operator==(const Pen&) const = default;
};

struct Brush {
    Color Colour = 0xFFFFFF;
    bool operator==(const Brush&) const = default;
};

// Text alignment flags (combinable as on the classic device context).
enum TextAlign : unsigned {
    TA_LEFT = 0,
    TA_TOP = 0,
    TA_UPDATECP = 1,
    TA_RIGHT = 2,
    TA_CENTER = 6,
    TA_BOTTOM = 8,
    TA_BASELINE = 24,
};

enum BackgroundMode : int { TRANSPARENT = 1, OPAQUE = 2 };

enum ExtTextOutOption : unsigned { ETO_OPAQUE = 2, ETO_CLIPPED = 4 };

enum DeviceCap : int {
    HORZSIZE = 4,  // printable width, whole millimetres
    VERTSIZE = 6,  // printable height, whole millimetres
    HORZRES = 8,   // printable width, pixels
    VERTRES = 10,  // printable height, pixels
    LOGPIXELSX = 88,
    LOGPIXELSY = 90,
    PHYSICALWIDTH = 110,  // paper width, pixels
    PHYSICALHEIGHT = 111,
    PHYSICALOFFSETX = 112,  // printable area offset, pixels
    PHYSICALOFFSETY = 113,
    TECHNOLOGY = 2,
};

enum Technology : int { DT_PLOTTER = 0, DT_RASDISPLAY = 1, DT_RASPRINTER = 2, DT_CHARSTREAM = 4 };

// A picture that a DeviceContext can draw; made by a BitmapSource.
class Bitmap {
public:
    virtual ~Bitmap() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
};

// Finds report bitmaps and glyphs by resource name. Returns null when there is no such picture
// or it cannot be read.
class BitmapSource {
public:
    virtual ~BitmapSource() = default;
    virtual std::shared_ptr<const Bitmap> Load(const std::string& name) = 0;
};

class DeviceContext {
public:
    virtual ~DeviceContext() = default;

    virtual int GetDeviceCaps(DeviceCap index) = 0;

    // Fonts
    virtual LogFont SelectFont(const LogFont& font) = 0;  // returns the previous font
    virtual LogFont CurrentFont() = 0;
    virtual TextMetrics GetTextMetrics() = 0;  // of the current font
    virtual Size GetTextExtent(const std::string& text) = 0;

    // Text state; each setter returns the previous value
    virtual unsigned SetTextAlign(unsigned flags) = 0;
    virtual int SetBkMode(int mode) = 0;
    virtual Color SetBkColor(Color color) = 0;
    virtual Color SetTextColor(Color color) = 0;

    // Text output at (x, y) interpreted by the text alignment.
    virtual void TextOut(int x, int y, const std::string& text) = 0;
    // options: ETO_OPAQUE paints rect in the background colour first; rect may be null;
    // advances, when not null, holds one advance per character.
    virtual void ExtTextOut(int x, int y, unsigned options, const Rect* rect, const std::string& text,
                            const std::vector<int>* advances) = 0;

    // Shapes
    virtual Pen SelectPen(const Pen& pen) = 0;
    virtual Brush SelectBrush(const Brush& brush) = 0;
    virtual void MoveTo(int x, int y) = 0;
    virtual void LineTo(int x, int y) = 0;
    // Outline with the pen, fill with the brush; right and bottom edges excluded.
    virtual void Rectangle(int left, int top, int right, int bottom) = 0;
    // Fill with a colour, no outline; right and bottom edges excluded.
    virtual void FillRect(const Rect& rect, Color color) = 0;
    // Whole bitmap stretched to (x, y, width, height), plain source copy.
    virtual void StretchBitmap(int x, int y, int width, int height, const Bitmap& bitmap) = 0;

    // Documents and pages (printers); screens and images answer true and ignore them.
    virtual bool StartDoc(const std::string& documentName) = 0;
    virtual bool StartPage() = 0;
    virtual bool EndPage() = 0;
    virtual bool EndDoc() = 0;
    // Drops a document begun and not ended: nothing of it is delivered.
    virtual void AbortDoc() = 0;
};

}  // namespace qdx
