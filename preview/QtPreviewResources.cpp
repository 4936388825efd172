/*
 * Answers requests for glyphs and cursors by passing them on to the picture and toolbar helpers.
 */
#include "preview/QtPreviewResources.h"

#include "platform/qt/QtBitmapSource.h"
#include "platform/qt/QtPictures.h"
#include "preview/ToolbarGlyphs.h"

namespace qdx {

std::shared_ptr<const QImage> QtPreviewResources::Glyph(const std::string& name)
{
    QImage image = QtBitmapSource::ResourceImage(name);
    // A null image becomes a null pointer, so a returned image is never null.
    if (image.isNull()) return nullptr;
    return std::make_shared<const QImage>(std::move(image));
}

QCursor QtPreviewResources::Cursor(int id) { return QdxCursor(id); }

QIcon QtPreviewResources::ScalableGlyph(const std::string& name) { return ScalableToolbarIcon(name); }

}  // namespace qdx
