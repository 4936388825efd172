/*
 * Turns compiled-in pictures into Qt icons and cursors. A toolbar glyph is cut into a normal and a
 * disabled half whose key colour becomes transparent. A cursor number leads through a table to a
 * resource name, and the name to a picture and its hotspot; an unknown number ends at the arrow.
 * Program icons hold just a name and decode a picture when a size is asked for. CursorPicture and
 * AppIcon call InitResources first, since the paths they lead to lie in the compiled-in resources.
 */
#include "platform/qt/QtPictures.h"

#include "platform/qt/QtBitmapSource.h"
#include "resources/QdxResources.h"

#include <QtCore/QFileInfo>
#include <QtGui/QIconEngine>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>

#include <cstring>

namespace qdx {

namespace {

struct CursorEntry {
    int id;
    const char* name;
    // The point of the picture, in its own pixels from the top left, that marks the mouse
    // position.
    int hotX, hotY;
};

// Hotspots match the drawings of resources/tools/make_pictures.py.
constexpr CursorEntry kCursors[] = {
    {crMaoAberta, "CRMAOABERTA", 16, 16}, {crMaoFechada, "CRMAOFECHADA", 16, 18},
    {crMaoBaixo, "CRMAOBAIXO", 14, 29},   {crMaoCima, "CRMAOCIMA", 14, 2},
    {crZoom, "CRZOOM", 12, 12},           {crZoomIn, "CRZOOMIN", 12, 12},
    {crZoomOut, "CRZOOMOUT", 12, 12},
};

// With an odd width the division drops the last column: a glyph 33 wide gives two halves of 16.
// The conversion to ARGB32 makes each pixel one 32-bit word, which the loop relies on to compare
// and clear it. The alpha byte is left out of the comparison, so just the colour decides.
QPixmap Half(const QImage& glyph, int index, QRgb key)
{
    const int w = glyph.width() / 2;
    QImage half = glyph.copy(index * w, 0, w, glyph.height()).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < half.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(half.scanLine(y));
        for (int x = 0; x < half.width(); ++x)
            if ((line[x] & 0xFFFFFF) == (key & 0xFFFFFF)) line[x] = 0;
    }
    return QPixmap::fromImage(half);
}

// A program icon that decodes the picture of a size only when that size is asked for, and keeps
// none: the window system copies what it takes, and all six sizes decoded stayed resident for the
// life of the program. Sizes are matched as an icon of all the pictures would match them: the
// smallest of at least the area, else the largest, scaled down to fit.
class CompiledInIconEngine final : public QIconEngine {
public:
    explicit CompiledInIconEngine(QString name) : name_(std::move(name)) {}

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        // Pictures are never enlarged. A wanted 24 x 10 has an area of 240, which a 16-pixel
        // picture (256) covers, but that is too tall and shrinks to 10 x 10.
        const QSize best = BestSize(size);
        return best.width() > size.width() || best.height() > size.height() ? best.scaled(size, Qt::KeepAspectRatio)
                                                                            : best;
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        const QSize actual = actualSize(size, mode, state);
        // A request without width or height ends here, before anything is decoded.
        if (actual.isEmpty()) return QPixmap();
        QPixmap picture = QPixmap::fromImage(QtBitmapSource::CompiledInPicture(Path(BestSize(size))));
        if (picture.isNull()) return picture;
        // The aspect ratio was already settled by actualSize, so the picture is fitted to exactly
        // that size.
        if (picture.size() != actual) picture = picture.scaled(actual, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (mode == QIcon::Normal || mode == QIcon::Active) return picture;
        // Disabled and selected looks are the style's, as for any icon.
        return QIcon(picture).pixmap(actual, mode, state);
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        // Works in device pixels: a 16 x 16 rect at ratio 2 asks for a 32 x 32 picture, which is
        // then marked with ratio 2 so that it stays sharp instead of being scaled up.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        QPixmap picture = pixmap(rect.size() * ratio, mode, state);
        picture.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect, picture);
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (int size : kIconSizes) sizes.append(QSize(size, size));
        return sizes;
    }
    QIconEngine* clone() const override { return new CompiledInIconEngine(name_); }
    QString key() const override { return QStringLiteral("CompiledInIconEngine"); }

private:
    static QSize BestSize(const QSize& wanted)
    {
        // 64 bits, because 65536 x 65536 would already overflow an int.
        const qint64 area = qint64(wanted.width()) * wanted.height();
        int best = 0;
        // Stopping at the first size that is large enough gives the smallest one only while
        // kIconSizes is in ascending order; without a match the last size remains.
        for (int size : kIconSizes) {
            best = size;
            if (qint64(size) * size >= area) break;
        }
        return QSize(best, best);
    }
    // Takes a size from BestSize, not the scaled one, since pictures are named by their own width:
    // 32 gives "-32.png".
    QString Path(const QSize& size) const
    {
        return QStringLiteral(":/qdx/icons/%1-%2.png").arg(name_).arg(size.width());
    }

    QString name_;
};

}  // namespace

QIcon GlyphIcon(const QImage& glyph)
{
    // A glyph one pixel wide would give halves of no width.
    if (glyph.isNull() || glyph.width() < 2) return QIcon();
    // Read from the whole glyph, so the disabled half is keyed by the normal half's corner and not
    // by its own.
    const QRgb key = glyph.pixel(0, glyph.height() - 1);
    QIcon icon;
    icon.addPixmap(Half(glyph, 0, key), QIcon::Normal);
    icon.addPixmap(Half(glyph, 1, key), QIcon::Disabled);
    return icon;
}

QIcon GlyphIcon(const std::string& name) { return GlyphIcon(QtBitmapSource::ResourceImage(name)); }

const char* CursorResourceName(int id)
{
    for (const CursorEntry& c : kCursors)
        if (c.id == id) return c.name;
    // Empty rather than null, because QdxCursor passes the result on as a std::string.
    return "";
}

// An unknown name leaves image and hotspot as they were. A known name whose picture cannot be
// loaded sets both and still returns false, so look at the result before using them.
bool CursorPicture(const std::string& name, QImage& image, QPoint& hotspot)
{
    InitResources();
    for (const CursorEntry& c : kCursors) {
        if (name != c.name) continue;
        image = QtBitmapSource::CompiledInPicture(QStringLiteral(":/qdx/cursors/") + QLatin1String(c.name) +
                                                  QStringLiteral(".png"));
        hotspot = QPoint(c.hotX, c.hotY);
        return !image.isNull();
    }
    return false;
}

QCursor QdxCursor(int id)
{
    if (id == crMaoAberta) return QCursor(Qt::OpenHandCursor);
    if (id == crMaoFechada) return QCursor(Qt::ClosedHandCursor);
    QImage image;
    QPoint hotspot;
    if (!CursorPicture(CursorResourceName(id), image, hotspot)) return QCursor(Qt::ArrowCursor);
    return QCursor(QPixmap::fromImage(image), hotspot.x(), hotspot.y());
}

QIcon AppIcon(const std::string& name)
{
    // The engine does not check its name, so any other one has to be turned away here to get a
    // null icon.
    if (name != "MAINICON" && name != "MDOC") return QIcon();
    InitResources();
    // The icon takes ownership of the engine.
    return QIcon(new CompiledInIconEngine(QString::fromLatin1(name.c_str())));
}

}  // namespace qdx
