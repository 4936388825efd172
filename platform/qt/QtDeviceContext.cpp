/*
 * Turns device-context calls for text, lines, rectangles, bitmaps and pages into QPainter calls on
 * an image, a borrowed painter or a staged document. Attach takes the painter and records its
 * transform in base_; DrawText and StretchBitmap change the transform for a while and set it back
 * to base_. With painter_ null nothing is painted, but fonts can still be measured and the current
 * position still moves. With a document, painting is possible only between StartDoc and EndDoc or
 * AbortDoc, and StartPage begins the sheets in between. QtDeviceCaps holds the sizes and
 * resolutions that the coordinates refer to.
 */
#include "platform/qt/QtDeviceContext.h"

#include "platform/qt/QtBitmap.h"
#include "platform/qt/QtText.h"

#include <QtGui/QGlyphRun>
#include <QtGui/QPageLayout>
#include <QtGui/QScreen>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace qdx {

namespace {

// Rounds to the nearest pixel: 210 mm at 300 dpi is 2480.3, so 2480.
int MmToPixels(double mm, int dpi) { return static_cast<int>(std::lround(mm * dpi / 25.4)); }

// Character height of a logical font of height 0: 10 points.
int DefaultCharHeight(int dpiY) { return static_cast<int>(std::lround(10.0 * dpiY / 72.0)); }

// hairline: a one-pixel pen becomes the thinnest line the output can show (width 0 in a PDF),
// one pixel of the reader's screen or printer as in the preview, not one pixel of the document's
// resolution.
QPen PenOf(const Pen& pen, bool forLine, bool hairline)
{
    QPen p(ToQColor(pen.Colour));
    // Widths of 0 or less count as 1, so the hairline and end cap tests below treat them as
    // one-pixel pens too.
    const int width = std::max(1, pen.Width);
    p.setWidth(hairline && width == 1 ? 0 : width);
    p.setCosmetic(hairline && width == 1);
    // A one-pixel line leaves out its end point; wider pens have round ends like the classic
    // geometric pen. Rectangle outlines keep square corners.
    if (forLine) {
        p.setCapStyle(width == 1 ? Qt::FlatCap : Qt::RoundCap);
        p.setJoinStyle(Qt::RoundJoin);
    } else {
        p.setCapStyle(Qt::SquareCap);
        p.setJoinStyle(Qt::MiterJoin);
    }
    return p;
}

}  // namespace

// Red is in the lowest byte, then green, then blue: 0xFF8040 gives red 0x40, green 0x80 and blue
// 0xFF.
QColor ToQColor(Color c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

// ---------------------------------------------------------------------------------------------
// Caps

QtDeviceCaps QtDeviceCaps::Page(int widthPixels, int heightPixels, int dpiX, int dpiY)
{
    QtDeviceCaps c;
    // A resolution of zero or less would break the divisions by dpi in Get, so 96 takes its place.
    c.dpiX = dpiX > 0 ? dpiX : 96;
    c.dpiY = dpiY > 0 ? dpiY : 96;
    c.physicalWidth = c.printableWidth = widthPixels;
    c.physicalHeight = c.printableHeight = heightPixels;
    c.technology = DT_RASPRINTER;
    return c;
}

QtDeviceCaps QtDeviceCaps::Printer(const QPageLayout& layout, int resolution, bool rawQueue)
{
    QtDeviceCaps c;
    c.dpiX = c.dpiY = resolution > 0 ? resolution : 300;
    // The full rectangle is the paper, the paint rectangle what lies within its margins; the
    // distance between their top left corners becomes the unprintable offset.
    const QRectF full = layout.fullRect(QPageLayout::Millimeter);
    const QRectF paint = layout.paintRect(QPageLayout::Millimeter);
    c.physicalWidth = MmToPixels(full.width(), c.dpiX);
    c.physicalHeight = MmToPixels(full.height(), c.dpiY);
    c.offsetX = MmToPixels(paint.left() - full.left(), c.dpiX);
    c.offsetY = MmToPixels(paint.top() - full.top(), c.dpiY);
    c.printableWidth = MmToPixels(paint.width(), c.dpiX);
    c.printableHeight = MmToPixels(paint.height(), c.dpiY);
    // Whole millimetres, cut off rather than rounded: 203.9 becomes 203. The pixel sizes above are
    // worked out from the uncut values.
    c.horzSizeMm = static_cast<int>(paint.width());
    c.vertSizeMm = static_cast<int>(paint.height());
    c.technology = rawQueue ? DT_CHARSTREAM : DT_RASPRINTER;
    return c;
}

QtDeviceCaps QtDeviceCaps::Screen(const QScreen* screen)
{
    QtDeviceCaps c;
    c.technology = DT_RASDISPLAY;
    // Without a screen, a 1920 by 1080 display is assumed, so callers still get usable sizes.
    if (!screen) {
        c.physicalWidth = c.printableWidth = 1920;
        c.physicalHeight = c.printableHeight = 1080;
        return c;
    }
    c.dpiX = std::max(1, static_cast<int>(std::lround(screen->logicalDotsPerInchX())));
    c.dpiY = std::max(1, static_cast<int>(std::lround(screen->logicalDotsPerInchY())));
    const QSize size = screen->geometry().size();
    c.physicalWidth = c.printableWidth = size.width();
    c.physicalHeight = c.printableHeight = size.height();
    const QSizeF mm = screen->physicalSize();
    // A screen may report no physical size; the millimetre fields then keep their initial values
    // instead of becoming 0.
    if (mm.width() > 0 && mm.height() > 0) {
        c.horzSizeMm = static_cast<int>(std::lround(mm.width()));
        c.vertSizeMm = static_cast<int>(std::lround(mm.height()));
    }
    return c;
}

int QtDeviceCaps::Get(DeviceCap index) const
{
    switch (index) {
    case HORZRES: return printableWidth;
    case VERTRES: return printableHeight;
    // A negative millimetre size means not known, and it is then derived from pixels and
    // resolution: 1920 pixels at 96 dpi give 508 mm.
    case HORZSIZE: return horzSizeMm >= 0 ? horzSizeMm : static_cast<int>(printableWidth * 25.4 / dpiX);
    case VERTSIZE: return vertSizeMm >= 0 ? vertSizeMm : static_cast<int>(printableHeight * 25.4 / dpiY);
    case LOGPIXELSX: return dpiX;
    case LOGPIXELSY: return dpiY;
    case PHYSICALWIDTH: return physicalWidth;
    case PHYSICALHEIGHT: return physicalHeight;
    case PHYSICALOFFSETX: return offsetX;
    case PHYSICALOFFSETY: return offsetY;
    case TECHNOLOGY: return technology;
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Construction

QtDeviceContext::QtDeviceContext(QImage& image, int dpiX, int dpiY)
    : caps_(QtDeviceCaps::Page(image.width(), image.height(), dpiX, dpiY))
{
    // Uses the resolution in caps_, where Page has already replaced unusable arguments by 96. 96
    // dpi is stored as 3780 dots per metre.
    image.setDotsPerMeterX(static_cast<int>(std::lround(caps_.dpiX / 0.0254)));
    image.setDotsPerMeterY(static_cast<int>(std::lround(caps_.dpiY / 0.0254)));
    ownPainter_ = std::make_unique<QPainter>(&image);
    Attach(ownPainter_.get());
}

QtDeviceContext::QtDeviceContext(QPainter& painter, const QtDeviceCaps& caps) : caps_(caps)
{
    // The save here is matched by the restore in the destructor, so the owner gets the painter
    // back with its own pen, clip and transform. The painter must therefore outlive this object.
    borrowed_ = true;
    painter.save();
    Attach(&painter);
}

// No painter exists until StartDoc; before that, text can be measured but drawing calls paint
// nothing.
QtDeviceContext::QtDeviceContext(std::unique_ptr<StagedPdfDocument> document, const QtDeviceCaps& caps)
    : caps_(caps), document_(std::move(document))
{
}

QtDeviceContext::~QtDeviceContext()
{
    // A document still open here is abandoned, not delivered: only EndDoc completes one. This
    // comes first because it also ends the painter on the document's device.
    AbortDoc();
    if (borrowed_ && painter_) painter_->restore();
    painter_ = nullptr;
}

void QtDeviceContext::Attach(QPainter* painter)
{
    painter_ = painter;
    // An inactive painter is treated as none, so the drawing methods need to test only for null.
    if (!painter_ || !painter_->isActive()) {
        painter_ = nullptr;
        return;
    }
    // A borrowed painter may already be scaled or moved; keeping its transform as the base places
    // all drawing within the owner's coordinates.
    base_ = painter_->worldTransform();
    // A printed page is painted from the printable area's corner; measured from the paper's
    // edge, everything moves back by the unprintable border.
    if (document_ && paperOrigin_) {
        // The shift applies before the painter's own transform: with an offset of 50, x = 50 from
        // the paper's edge lands on 0, the left of the printable area.
        base_ = QTransform::fromTranslate(-caps_.offsetX, -caps_.offsetY) * base_;
        painter_->setWorldTransform(base_);
    }
    // Shapes stay on whole pixels, which the half-pixel outline in Rectangle relies on; only
    // glyphs and scaled pictures are smoothed.
    painter_->setRenderHint(QPainter::Antialiasing, false);
    painter_->setRenderHint(QPainter::TextAntialiasing, true);
    painter_->setRenderHint(QPainter::SmoothPixmapTransform, true);
}

void QtDeviceContext::Detach() { painter_ = nullptr; }

void QtDeviceContext::Placed(const QRect& box)
{
    // Counts only for documents, and only when a counter has been set. An item partly outside the
    // printable area counts once, like one wholly outside.
    if (!outside_ || !document_ || !painter_ || box.isEmpty()) return;
    const QRect printable(paperOrigin_ ? caps_.offsetX : 0, paperOrigin_ ? caps_.offsetY : 0, caps_.printableWidth,
                          caps_.printableHeight);
    if (!printable.contains(box)) ++*outside_;
}

// ---------------------------------------------------------------------------------------------
// Fonts and text state

const QtRealisedFont& QtDeviceContext::Font()
{
    // Realised on first use and kept until SelectFont changes the font, so selecting a font that
    // is never measured or drawn costs no realisation.
    if (!realised_) realised_ = RealiseFont(font_, DefaultCharHeight(caps_.dpiY));
    return *realised_;
}

LogFont QtDeviceContext::Key(const LogFont& font) const
{
    // The default height counts only for a font without a height of its own.
    return RealisedFontKey(font, font.Height == 0 ? DefaultCharHeight(caps_.dpiY) : 0);
}

LogFont QtDeviceContext::SelectFont(const LogFont& font)
{
    LogFont previous = font_;
    if (font == font_) return previous;
    const LogFont key = Key(font);
    // The font is taken from the recent ones when it is there (else the oldest is forgotten),
    // and the one selected until now goes to their front.
    auto slot = std::find_if(recent_.begin(), recent_.end(), [&key](const auto& f) { return f && f->request == key; });
    std::shared_ptr<const QtRealisedFont> found;
    if (slot != recent_.end())
        found = std::move(*slot);
    else
        slot = std::prev(recent_.end());
    // Shifts the entries before the slot back by one, over the slot itself. With A, B, C kept and
    // C chosen, the list becomes free, A, B; when nothing matched, the last entry is overwritten
    // and so forgotten.
    std::move_backward(recent_.begin(), slot, std::next(slot));
    // This may be null, when the previous font was never used; the search above therefore tests
    // each entry before reading it.
    recent_.front() = std::move(realised_);
    realised_ = std::move(found);  // realised when first used, unless it was kept
    font_ = font;
    return previous;
}

TextMetrics QtDeviceContext::GetTextMetrics() { return Font().metrics; }

Size QtDeviceContext::GetTextExtent(const std::string& text)
{
    const QtRealisedFont& f = Font();
    int width = 0;
    // Each byte is one character and advances are simply added, as DrawText does without given
    // advances, so measured and drawn widths agree.
    for (unsigned char c : text) width += f.Advance(c);
    return {width, f.metrics.Height};
}

unsigned QtDeviceContext::SetTextAlign(unsigned flags)
{
    unsigned previous = align_;
    align_ = flags;
    return previous;
}

int QtDeviceContext::SetBkMode(int mode)
{
    int previous = bkMode_;
    bkMode_ = mode;
    return previous;
}

Color QtDeviceContext::SetBkColor(Color color)
{
    Color previous = bkColor_;
    bkColor_ = color;
    return previous;
}

Color QtDeviceContext::SetTextColor(Color color)
{
    Color previous = textColor_;
    textColor_ = color;
    return previous;
}

void QtDeviceContext::TextOut(int x, int y, const std::string& text) { DrawText(x, y, 0, nullptr, text, nullptr); }

void QtDeviceContext::ExtTextOut(int x, int y, unsigned options, const Rect* rect, const std::string& text,
                                 const std::vector<int>* advances)
{
    DrawText(x, y, options, rect, text, advances);
}

void QtDeviceContext::DrawText(int x, int y, unsigned options, const Rect* rect, const std::string& text,
                               const std::vector<int>* advances)
{
    const QtRealisedFont& f = Font();
    const std::size_t n = text.size();

    // Glyph positions along the line, from the text's left edge.
    glyphs_.clear();
    positions_.clear();
    int width = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // A character without a glyph is not drawn but still takes up its width below.
        if (f.glyphs[c] != 0) {
            glyphs_.push_back(f.glyphs[c]);
            positions_.emplace_back(width, 0.0);
        }
        // Characters beyond the end of advances use the font's own width. Advances of 10 and 12
        // for three characters put them at 0, 10 and 22.
        width += (advances && i < advances->size()) ? (*advances)[i] : f.Advance(c);
    }

    // In this mode the current position replaces the given point, also as the centre of rotation
    // below.
    if (align_ & TA_UPDATECP) {
        x = curX_;
        y = curY_;
    }
    int left = x;
    // TA_CENTER contains the bit of TA_RIGHT, so it serves as the mask and the result is compared
    // whole; testing for TA_RIGHT alone would also match centred text.
    switch (align_ & TA_CENTER) {
    case TA_RIGHT: left = x - width; break;
    case TA_CENTER: left = x - width / 2; break;
    default: break;
    }
    int top = y;
    // The same masking for the vertical flags. With ascent 12, height 15 and y = 100, the top is
    // 88 for baseline and 85 for bottom alignment.
    switch (align_ & TA_BASELINE) {
    case TA_BASELINE: top = y - f.metrics.Ascent; break;
    case TA_BOTTOM: top = y - f.metrics.Height; break;
    default: break;
    }
    // Centred text leaves the current position alone. This comes before the painter test, so
    // positions advance the same when nothing is painted.
    if (align_ & TA_UPDATECP) {
        if ((align_ & TA_CENTER) == TA_LEFT)
            curX_ = x + width;
        else if ((align_ & TA_CENTER) == TA_RIGHT)
            curX_ = x - width;
    }

    if (!painter_) return;
    QPainter& p = *painter_;

    // A repaint of part of a page: text wholly outside the exposed area costs nothing.
    if (font_.Escapement == 0 && p.hasClipping()) {
        // At least one pixel each way, because an empty rectangle intersects nothing and would
        // always be skipped.
        QRect box(left, top, std::max(width, 1), std::max(f.metrics.Height, 1));
        if ((options & ETO_OPAQUE) && rect)
            box = box.united(QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top));
        if (!p.clipBoundingRect().toAlignedRect().intersects(box)) return;
    }

    // Rotation about the reference point, for a non-zero escapement (tenths of a degree).
    QTransform turn;
    if (font_.Escapement != 0) {
        // Qt applies the last call first: the point moves to the origin, is turned, and moves
        // back. Escapement counts anticlockwise and Qt clockwise, hence the minus: 900 makes the
        // text run upwards.
        turn.translate(x, y);
        turn.rotate(-font_.Escapement / 10.0);
        turn.translate(-x, -y);
    }
    const bool turned = font_.Escapement != 0;

    {
        QRect box(left, top, width, f.metrics.Height);
        if ((options & ETO_OPAQUE) && rect)
            box = box.united(QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top));
        if ((options & ETO_CLIPPED) && rect)
            box = box.intersected(QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top));
        // For turned text, the upright box around the turned one is checked, which can be larger
        // than the ink.
        if (n > 0 || ((options & ETO_OPAQUE) && rect)) Placed(turned ? turn.mapRect(box) : box);
    }

    // The given rectangle is filled unturned even for turned text, and it replaces the background
    // that OPAQUE mode would paint behind the characters.
    if ((options & ETO_OPAQUE) && rect) {
        p.fillRect(QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top),
                   ToQColor(bkColor_));
    } else if (bkMode_ == OPAQUE && n > 0) {
        if (turned) p.setWorldTransform(turn * base_);
        p.fillRect(QRect(left, top, width, f.metrics.Height), ToQColor(bkColor_));
        if (turned) p.setWorldTransform(base_);
    }
    if (glyphs_.empty() || !f.raw.isValid()) return;

    const bool clipped = (options & ETO_CLIPPED) && rect;
    if (clipped) {
        // The clip is set while base_ is in force, so the rectangle is not turned or stretched
        // with the glyphs; the restore at the end removes it.
        p.save();
        p.setClipRect(QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top),
                      Qt::IntersectClip);
    }
    // Local frame: origin at the left end of the baseline, glyphs stretched horizontally.
    QTransform frame;
    frame.translate(left, top + f.ascentPixels);
    // The scale also acts on glyph positions, so they are divided first: with a stretch of 0.5,
    // position 20 becomes 40 and is painted at 20 again.
    if (f.stretch != 1.0) {
        frame.scale(f.stretch, 1.0);
        for (QPointF& pos : positions_) pos.setX(pos.x() / f.stretch);
    }
    // Read from left to right: glyph coordinates are placed on the baseline, turned about the
    // reference point, then taken to the device.
    p.setWorldTransform(frame * turn * base_);
    p.setPen(ToQColor(textColor_));

    run_.setRawFont(f.raw);
    // The run refers to these arrays without copying them, so neither may change before
    // drawGlyphRun has returned.
    run_.setRawData(glyphs_.data(), positions_.data(), static_cast<int>(glyphs_.size()));
    run_.setUnderline(font_.Underline);
    run_.setStrikeOut(font_.StrikeOut);
    p.drawGlyphRun(QPointF(0, 0), run_);

    p.setWorldTransform(base_);
    if (clipped) p.restore();
}

// ---------------------------------------------------------------------------------------------
// Shapes

Pen QtDeviceContext::SelectPen(const Pen& pen)
{
    Pen previous = pen_;
    pen_ = pen;
    return previous;
}

Brush QtDeviceContext::SelectBrush(const Brush& brush)
{
    Brush previous = brush_;
    brush_ = brush;
    return previous;
}

void QtDeviceContext::MoveTo(int x, int y)
{
    curX_ = x;
    curY_ = y;
}

void QtDeviceContext::LineTo(int x, int y)
{
    if (painter_) {
        // A rectangle built from two corner points includes both, so a level line from 10 to 50
        // gives a box 41 by 1, not an empty one that Placed would ignore.
        Placed(QRect(QPoint(std::min(curX_, x), std::min(curY_, y)), QPoint(std::max(curX_, x), std::max(curY_, y))));
        painter_->setPen(PenOf(pen_, true, document_ != nullptr));
        painter_->setBrush(Qt::NoBrush);
        painter_->drawLine(QPointF(curX_, curY_), QPointF(x, y));
    }
    curX_ = x;
    curY_ = y;
}

void QtDeviceContext::Rectangle(int left, int top, int right, int bottom)
{
    // Right and bottom are exclusive. From 10 to 20 the fill covers columns 10 to 19, and the
    // outline runs from 10.5 to 19.5, on the first and last of them.
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    if (!painter_ || right - left < 1 || bottom - top < 1) return;
    Placed(QRect(left, top, right - left, bottom - top));
    painter_->fillRect(QRect(left, top, right - left, bottom - top), ToQColor(brush_.Colour));
    painter_->setPen(PenOf(pen_, false, document_ != nullptr));
    painter_->setBrush(Qt::NoBrush);
    // On the aliased grid, an outline through x + 0.5 covers pixel column x.
    painter_->drawRect(QRectF(left + 0.5, top + 0.5, right - left - 1, bottom - top - 1));
}

void QtDeviceContext::FillRect(const Rect& rect, Color color)
{
    // Reversed corners draw nothing here, whereas Rectangle swaps them.
    if (!painter_ || rect.right <= rect.left || rect.bottom <= rect.top) return;
    Placed(QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top));
    painter_->fillRect(QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top), ToQColor(color));
}

void QtDeviceContext::StretchBitmap(int x, int y, int width, int height, const Bitmap& bitmap)
{
    const auto* qb = dynamic_cast<const QtBitmap*>(&bitmap);
    if (!painter_ || !qb || qb->Image().isNull() || width == 0 || height == 0) return;
    Placed(QRect(std::min(x, x + width), std::min(y, y + height), std::abs(width), std::abs(height)));
    // Negative sizes mirror, as a stretching block transfer does.
    QTransform mirror;
    if (width < 0 || height < 0) {
        // The picture is drawn with positive sizes and flipped about (x, y). With x = 100 and
        // width -40 it is drawn from 100 to 140 and lands on 60 to 100, the box given to Placed.
        mirror.translate(x, y);
        mirror.scale(width < 0 ? -1 : 1, height < 0 ? -1 : 1);
        mirror.translate(-x, -y);
        painter_->setWorldTransform(mirror * base_);
    }
    painter_->drawImage(QRectF(x, y, std::abs(width), std::abs(height)), qb->Image(), QRectF(qb->Image().rect()));
    if (width < 0 || height < 0) painter_->setWorldTransform(base_);
}

// ---------------------------------------------------------------------------------------------
// Documents and pages

bool QtDeviceContext::StartDoc(const std::string& documentName)
{
    // Without a document the page calls have nothing to do and report success, so the same calling
    // sequence works for images and borrowed painters.
    if (!document_) return true;
    if (docOpen_) return false;
    QPagedPaintDevice* device = document_->Begin(documentName);
    if (!device) return false;
    ownPainter_ = std::make_unique<QPainter>();
    if (!ownPainter_->begin(device)) {
        ownPainter_.reset();
        // Begin has already succeeded, so the document must be told that nothing will follow.
        document_->Abandon();
        return false;
    }
    device_ = device;
    if (outside_) *outside_ = 0;
    Attach(ownPainter_.get());
    docOpen_ = true;
    firstPage_ = true;
    return true;
}

bool QtDeviceContext::StartPage()
{
    if (!document_) return true;
    if (!docOpen_) return false;
    // Beginning the painter has already opened the first sheet; a new page here would leave a
    // blank one in front. Three pages thus take two newPage calls.
    if (firstPage_) {
        firstPage_ = false;
        return true;
    }
    return device_->newPage();
}

bool QtDeviceContext::EndPage()
{
    if (!document_) return true;
    firstPage_ = false;  // the next StartPage begins a new sheet
    return docOpen_;
}

bool QtDeviceContext::EndDoc()
{
    if (!document_) return true;
    if (!docOpen_) return false;
    // Cleared before the delivery below, so that if End raises, the destructor's AbortDoc finds
    // nothing open and does not abandon the document a second time.
    docOpen_ = false;
    Detach();
    // The painter must end before the document does, since it paints on the document's device; its
    // result goes on to End.
    const bool painted = ownPainter_->end();
    ownPainter_.reset();
    device_ = nullptr;
    return document_->End(painted);
}

void QtDeviceContext::AbortDoc()
{
    // Does nothing when no document is open, which lets the destructor call it unconditionally,
    // also after EndDoc.
    if (!document_ || !docOpen_) return;
    docOpen_ = false;
    Detach();
    ownPainter_->end();
    ownPainter_.reset();
    device_ = nullptr;
    document_->Abandon();
}

}  // namespace qdx
