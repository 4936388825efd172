#include "preview/QtPreviewResources.h"

#include "platform/qt/QtBitmapSource.h"
#include "platform/qt/QtPictures.h"

namespace qdx {

std::shared_ptr<const QImage> QtPreviewResources::Glyph(const std::string& name)
{
    QImage image = QtBitmapSource::ResourceImage(name);
    if (image.isNull()) return nullptr;
    return std::make_shared<const QImage>(std::move(image));
}

QCursor QtPreviewResources::Cursor(int id) { return QdxCursor(id); }

}  // namespace qdx
