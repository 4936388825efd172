// The one output interface. A written or replayed page is drawn onto a ReportDevice: the
// rendering rules (render/) place each item and hand it over in device coordinates; the device
// turns it into pixels, RTF, printer commands or records. Every call has an empty default, so a
// device implements only what it produces; the few capability questions let the rules prepare
// what one kind of output needs without knowing which output it is.
#pragma once

#include "platform/DeviceContext.h"
#include "render/PageTransform.h"
#include "render/PrintTypes.h"

#include <string>
#include <vector>

namespace qdx {

// A text item. Positions are output pixels with their fractions: each device rounds them its
// own way.
struct DeviceText {
    const std::string& text;
    int alignment = 0;  // TextAlign flags: left 0, right 2, centre 6
    long double x = 0;
    long double y = 0;
    const TQDXPrintFont& style;  // the item's style (a zebra band's shade in BackColor)
    const LogFont& font;         // the style as a font for this output's resolution
    // One advance per character when the characters are spread over the printed width.
    const std::vector<int>* advances = nullptr;
};

// "@LINE@": from (x, y) by (width, height) output pixels. The millimetre values are the tag's
// own (extents) and the item's (X, Y as written, -1 and -2 included).
struct DeviceLine {
    long double x = 0, y = 0, width = 0, height = 0;
    long double widthMm = 0, heightMm = 0, itemX = 0, itemY = 0;
    Color color = 0;
};

// "@RECT@": outlined with the pen, filled with backColor.
struct DeviceRect {
    long double x = 0, y = 0, width = 0, height = 0;
    long double widthMm = 0, heightMm = 0, itemX = 0, itemY = 0;
    int penWidth = 1;
    Color color = 0;
    Color backColor = 0xFFFFFF;
};

// "@BMP@": the whole picture stretched to (x, y, width, height) output pixels.
struct DeviceBitmap {
    long double x = 0, y = 0, width = 0, height = 0;
    const qdx::Bitmap& bitmap;
};

class ReportDevice {
public:
    virtual ~ReportDevice() = default;

    // A replayed page's start, and its end after its last record.
    virtual void BeginPage(int page) {}
    virtual void EndPage(int page) {}

    // The recorded item whose drawing follows, when a page is replayed: its row in the style
    // table and its band (0 body, 1 header, 2 footer).
    virtual void BeginItem(int styleRow, int band) {}

    virtual void Text(const DeviceText& text) {}
    // A text on a shaded band bandWidth output pixels wide, as high as the text's cell; a
    // device without bands writes the text alone.
    virtual void ZebraBand(const DeviceText& text, int bandWidth) { Text(text); }
    virtual void Line(const DeviceLine& line) {}
    virtual void Rectangle(const DeviceRect& rect) {}
    virtual void Bitmap(const DeviceBitmap& bitmap) {}

    // Wants DeviceText::advances when a zoomed preview spreads the characters over the printed
    // width.
    virtual bool SpreadsCharacters() const { return false; }
    // Text flows in paragraphs rather than sitting on a page: a line on the advancing current
    // line then closes a paragraph of its own and moves the line by its rounded extent alone,
    // not by at least the 1 mm a page needs to get past a horizontal line.
    virtual bool FlowsText() const { return false; }
    // Draws nothing: only the texts, their styles and places reach it, so that work done for
    // the picture alone may be left out.
    virtual bool TakesTextsOnly() const { return false; }
};

// Takes the calls and draws nothing: the output of a job that only records.
class NullDevice final : public ReportDevice {};

// A recorded report as the outputs that replay it see it.
class PageSource {
public:
    virtual ~PageSource() = default;
    virtual int PageCount() const = 0;
    // False when the report holds no item at all (its first page is empty).
    virtual bool HasItems() const = 0;
    // The rows of the style table as styles; raises EConvertError when a row does not convert.
    virtual std::vector<TQDXPrintFont> Styles() const = 0;
    // Draws page (1-based) onto the device under transform: BeginPage, the page's items, EndPage.
    virtual void RenderPage(int page, ReportDevice& device, const PageTransform& transform) = 0;
};

}  // namespace qdx
