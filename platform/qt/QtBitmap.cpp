/*
 * Converts a picture to opaque RGB32, laying any transparency over white; a null image leaves
 * width and height at zero.
 */
#include "platform/qt/QtBitmap.h"

#include <QtGui/QPainter>

namespace qdx {

QtBitmap::QtBitmap(const QImage& image)
{
    if (image.isNull()) return;
    if (!image.hasAlphaChannel()) {
        image_ = image.convertToFormat(QImage::Format_RGB32);
        return;
    }
    image_ = QImage(image.size(), QImage::Format_RGB32);
    image_.fill(Qt::white);
    QPainter p(&image_);
    p.drawImage(0, 0, image);
}

}  // namespace qdx
