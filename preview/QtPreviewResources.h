// The preview's glyphs and cursors as the program has them compiled in.
#pragma once

#include "preview/QtPreviewWindow.h"

namespace qdx {

class QtPreviewResources : public PreviewResources {
public:
    std::shared_ptr<const QImage> Glyph(const std::string& name) override;
    QCursor Cursor(int id) override;
    QIcon ScalableGlyph(const std::string& name) override;
};

}  // namespace qdx
