#include "platform/qt/QtPictures.h"

#include "platform/qt/QtBitmapSource.h"
#include "resources/QdxResources.h"

#include <QtCore/QFileInfo>
#include <QtGui/QPixmap>

#include <cstring>

namespace qdx {

namespace {

struct CursorEntry {
    int id;
    const char* name;
    int hotX, hotY;
};

// Hotspots match the drawings of resources/tools/make_pictures.py.
constexpr CursorEntry kCursors[] = {
    {crMaoAberta, "CRMAOABERTA", 16, 16}, {crMaoFechada, "CRMAOFECHADA", 16, 18},
    {crMaoBaixo, "CRMAOBAIXO", 14, 29},   {crMaoCima, "CRMAOCIMA", 14, 2},
    {crZoom, "CRZOOM", 12, 12},           {crZoomIn, "CRZOOMIN", 12, 12},
    {crZoomOut, "CRZOOMOUT", 12, 12},
};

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

}  // namespace

QIcon GlyphIcon(const QImage& glyph)
{
    if (glyph.isNull() || glyph.width() < 2) return QIcon();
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
    return "";
}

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
    if (name != "MAINICON" && name != "MDOC") return QIcon();
    InitResources();
    QIcon icon;
    for (int size : kIconSizes) {
        const QImage picture = QtBitmapSource::CompiledInPicture(
            QStringLiteral(":/qdx/icons/%1-%2.png").arg(QLatin1String(name.c_str())).arg(size));
        if (!picture.isNull()) icon.addPixmap(QPixmap::fromImage(picture));
    }
    return icon;
}

}  // namespace qdx
