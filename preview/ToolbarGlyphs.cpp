/*
 * Turns a button's resource name into an icon that is painted from simple shapes on request. The
 * name is looked up once and becomes a glyph value, which an icon engine keeps and paints whenever
 * Qt asks for a size and mode. Pixmap requests end in the same paint routine as direct painting,
 * so both give the same picture. The palette is read at each paint, so the engine holds no colour.
 */
#include "preview/ToolbarGlyphs.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

#include <algorithm>
#include <cstring>

namespace qdx {

namespace {

enum class Glyph { First, Previous, Next, Last, Print, ZoomIn, ZoomOut, Close, None };

Glyph GlyphOf(const char* name)
{
    const struct {
        const char* name;
        Glyph glyph;
    } table[] = {
        {"PRIMEIRA", Glyph::First}, {"ANTERIOR", Glyph::Previous}, {"PROXIMA", Glyph::Next},  {"ULTIMA", Glyph::Last},
        {"IMPRIME", Glyph::Print},  {"MAIS", Glyph::ZoomIn},       {"MENOS", Glyph::ZoomOut}, {"FECHAR", Glyph::Close},
    };
    // The comparison is exact and case-sensitive, so "mais" finds nothing; strcmp needs a name
    // that is not null.
    for (const auto& entry : table)
        if (std::strcmp(entry.name, name) == 0) return entry.glyph;
    return Glyph::None;
}

// A triangle centred on height 8 of the box, pointing left when tipX is below baseX and right when
// it is above: (4.5, 11.5) points left, (11.5, 4.5) right.
QPainterPath Triangle(qreal tipX, qreal baseX)
{
    QPainterPath path;
    path.moveTo(tipX, 8);
    path.lineTo(baseX, 3);
    path.lineTo(baseX, 13);
    path.closeSubpath();
    return path;
}

// Draws the glyph into a 16 x 16 box.
void DrawGlyph(QPainter& p, Glyph glyph, const QColor& ink)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(ink);
    p.setPen(Qt::NoPen);
    const QPen line(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    switch (glyph) {
    case Glyph::First:
        p.drawRect(QRectF(3, 3, 1.8, 10));
        p.drawPath(Triangle(5.5, 12.5));
        break;
    case Glyph::Previous: p.drawPath(Triangle(4.5, 11.5)); break;
    case Glyph::Next: p.drawPath(Triangle(11.5, 4.5)); break;
    case Glyph::Last:
        p.drawPath(Triangle(10.5, 3.5));
        p.drawRect(QRectF(11.2, 3, 1.8, 10));
        break;
    case Glyph::Print:
        p.setPen(line);
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(4.5, 1.5, 7, 4));                    // paper going in
        p.drawRoundedRect(QRectF(1.5, 5.5, 13, 6), 1.5, 1.5);  // body
        p.setBrush(ink);
        p.drawRect(QRectF(4.5, 9.5, 7, 5));  // paper coming out
        break;
    case Glyph::ZoomIn:
    case Glyph::ZoomOut:
        p.setPen(line);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
        p.setPen(QPen(ink, 2.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
        p.setPen(line);
        p.drawLine(QPointF(3.8, 6), QPointF(8.2, 6));
        if (glyph == Glyph::ZoomIn) p.drawLine(QPointF(6, 3.8), QPointF(6, 8.2));
        break;
    case Glyph::Close:
        p.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
        break;
    case Glyph::None: break;
    }
}

class VectorGlyphEngine : public QIconEngine {
public:
    explicit VectorGlyphEngine(Glyph glyph) : glyph_(glyph) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        const QPalette palette = QApplication::palette();
        const QColor ink = mode == QIcon::Disabled ? palette.color(QPalette::Disabled, QPalette::ButtonText)
                                                   : palette.color(QPalette::Active, QPalette::ButtonText);
        // The caller's painter must come back unchanged, since the shift, the scale and
        // DrawGlyph's pen and brush would otherwise stay on it.
        painter->save();
        // The largest centred square keeps the glyph's proportions: in a 24 x 16 rectangle side is
        // 16, the shift is 4 pixels to the right and the scale is 1.
        const qreal side = std::min(rect.width(), rect.height());
        painter->translate(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2);
        painter->scale(side / 16, side / 16);
        DrawGlyph(*painter, glyph_, ink);
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1);
    }

    // size is in device pixels already.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        QPixmap pixmap(size);
        // A new pixmap has undefined contents, so it is cleared before the glyph is drawn over it.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        painter.end();
        // Set after painting: a painter on a pixmap with ratio 2 would scale its coordinates, and
        // a 32-pixel rectangle would cover 64 pixels.
        pixmap.setDevicePixelRatio(scale);
        return pixmap;
    }

    QIconEngine* clone() const override { return new VectorGlyphEngine(glyph_); }

private:
    Glyph glyph_;
};

}  // namespace

QIcon ScalableToolbarIcon(const std::string& name)
{
    const Glyph glyph = GlyphOf(name.c_str());
    if (glyph == Glyph::None) return {};
    // QIcon takes ownership of the engine.
    return QIcon(new VectorGlyphEngine(glyph));
}

}  // namespace qdx
