// DeviceContext over QPainter: a raster page (QImage), a printed document (a PDF handed on to
// a file or a queue when it ends) or a widget being painted (a QPainter the caller owns).
//
// Fonts follow the classic logical-font rules (negative height = character height without
// internal leading, positive = cell height, non-zero width = average character width reached by
// stretching the face horizontally); advances are whole device pixels, so text extents and drawn
// text agree exactly. Shapes are drawn aliased on the pixel grid: rectangles and fills exclude
// their right and bottom edges, lines exclude their end point.
#pragma once

#include "platform/DeviceContext.h"
#include "platform/qt/QtFonts.h"
#include "platform/qt/StagedPdfDocument.h"

#include <QtCore/QString>
#include <QtGui/QGlyphRun>
#include <QtGui/QPageLayout>
#include <QtGui/QPainter>
#include <QtGui/QTransform>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QScreen;

namespace qdx {

// What GetDeviceCaps answers.
struct QtDeviceCaps {
    int dpiX = 96, dpiY = 96;
    int physicalWidth = 0, physicalHeight = 0;    // paper (or surface) in pixels
    int offsetX = 0, offsetY = 0;                 // printable area offset in pixels
    int printableWidth = 0, printableHeight = 0;  // HORZRES / VERTRES
    int horzSizeMm = -1, vertSizeMm = -1;         // HORZSIZE / VERTSIZE; -1: from the printable area
    int technology = DT_RASPRINTER;

    // A page of the given size and resolution without unprintable border.
    static QtDeviceCaps Page(int widthPixels, int heightPixels, int dpiX, int dpiY);
    // A printer's page layout at its resolution (pixels = millimetres x dpi / 25.4, rounded),
    // painted inside the layout's margins; a raw queue answers DT_CHARSTREAM, anything else
    // DT_RASPRINTER.
    static QtDeviceCaps Printer(const QPageLayout& layout, int resolution, bool rawQueue);
    // A screen (DT_RASDISPLAY); null: a 1920 x 1080 screen at 96 dpi.
    static QtDeviceCaps Screen(const QScreen* screen);

    int Get(DeviceCap index) const;
    bool operator==(const QtDeviceCaps&) const = default;
};

class QtDeviceContext : public DeviceContext {
public:
    // A raster page over image, which must outlive the context. Caps: a page of the image's
    // size at the given resolution. Painting starts at once.
    QtDeviceContext(QImage& image, int dpiX, int dpiY);
    // Drawing through a painter the caller owns and keeps active while the context lives
    // (a widget's paint event). The painter's state is restored when the context goes.
    QtDeviceContext(QPainter& painter, const QtDeviceCaps& caps);
    // A printed document: StartDoc begins it and paints on its device, StartPage after the
    // first page starts a new one, EndDoc ends painting and hands the document on. Measuring
    // works before StartDoc; drawing outside a document is ignored.
    QtDeviceContext(std::unique_ptr<StagedPdfDocument> document, const QtDeviceCaps& caps);
    ~QtDeviceContext() override;

    QtDeviceContext(const QtDeviceContext&) = delete;
    QtDeviceContext& operator=(const QtDeviceContext&) = delete;

    const QtDeviceCaps& Caps() const { return caps_; }

    // Where a printed document's positions are measured from: the corner of the printable area,
    // as a printer's device context has it (the default), or, with paper, the paper's edge, as
    // the preview and the PDF show the page. Set before StartDoc.
    void SetPaperOrigin(bool paper) { paperOrigin_ = paper; }
    // Counts into counter every drawing call of a printed document whose box is not wholly
    // inside the printable area (part of it would not print); StartDoc sets it to 0.
    void CountOutsidePrintableArea(std::shared_ptr<int> counter) { outside_ = std::move(counter); }
    // The active painter; null on a printer outside a document.
    QPainter* Painter() const { return painter_; }

    int GetDeviceCaps(DeviceCap index) override { return caps_.Get(index); }

    LogFont SelectFont(const LogFont& font) override;
    LogFont CurrentFont() override { return font_; }
    TextMetrics GetTextMetrics() override;
    Size GetTextExtent(const std::string& text) override;

    unsigned SetTextAlign(unsigned flags) override;
    int SetBkMode(int mode) override;
    Color SetBkColor(Color color) override;
    Color SetTextColor(Color color) override;

    void TextOut(int x, int y, const std::string& text) override;
    void ExtTextOut(int x, int y, unsigned options, const Rect* rect, const std::string& text,
                    const std::vector<int>* advances) override;

    Pen SelectPen(const Pen& pen) override;
    Brush SelectBrush(const Brush& brush) override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void Rectangle(int left, int top, int right, int bottom) override;
    void FillRect(const Rect& rect, Color color) override;
    void StretchBitmap(int x, int y, int width, int height, const Bitmap& bitmap) override;

    bool StartDoc(const std::string& documentName) override;
    bool StartPage() override;
    bool EndPage() override;
    bool EndDoc() override;
    void AbortDoc() override;

private:
    void Attach(QPainter* painter);
    void Detach();
    const QtRealisedFont& Font();
    LogFont Key(const LogFont& font) const;
    void DrawText(int x, int y, unsigned options, const Rect* rect, const std::string& text,
                  const std::vector<int>* advances);
    // Counts box (device coordinates, right and bottom edges outside) when it leaves the
    // printable area.
    void Placed(const QRect& box);

    QtDeviceCaps caps_;
    std::unique_ptr<StagedPdfDocument> document_;
    QPagedPaintDevice* device_ = nullptr;  // the document's, while it is open
    std::unique_ptr<QPainter> ownPainter_;
    QPainter* painter_ = nullptr;
    bool borrowed_ = false;
    QTransform base_;  // the painter's world transform when attached

    bool docOpen_ = false;
    bool firstPage_ = false;
    bool paperOrigin_ = false;
    std::shared_ptr<int> outside_;

    LogFont font_;
    std::shared_ptr<const QtRealisedFont> realised_;
    // The fonts selected before, the latest first: items select a font and then the one before it
    // again, and a page's rows take turns among a few styles.
    std::array<std::shared_ptr<const QtRealisedFont>, 4> recent_;
    unsigned align_ = TA_LEFT | TA_TOP;
    int bkMode_ = OPAQUE;
    Color bkColor_ = 0xFFFFFF;
    Color textColor_ = 0;
    Pen pen_;
    Brush brush_;
    int curX_ = 0, curY_ = 0;

    // Reused between calls
    std::vector<quint32> glyphs_;
    std::vector<QPointF> positions_;
    QGlyphRun run_;
};

// 0x00BBGGRR to QColor.
QColor ToQColor(Color color);

}  // namespace qdx
