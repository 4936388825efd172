// BitmapSource over the pictures compiled into the program (resources/) and a user folder.
//
// A name is looked up, ignoring letter case, first in the folder QDXREL_BITMAP_DIR names, as
// "<NAME>.png" or "<NAME>.bmp", then among the compiled-in report bitmaps and toolbar glyphs.
// Names come from report items: an empty name, or one holding "/", "\", ".." or a control
// character, is refused before anything is looked up, so no name reaches the file system
// outside the folder. Pictures are read once and kept for the life of the source.
#pragma once

#include "platform/DeviceContext.h"
#include "platform/qt/QtBitmap.h"

#include <QtGui/QImage>

#include <map>
#include <memory>
#include <string>

namespace qdx {

class QtBitmapSource : public BitmapSource {
public:
    // The user folder from QDXREL_BITMAP_DIR (none when unset or empty).
    QtBitmapSource();
    // The given user folder (UTF-8); empty: none.
    explicit QtBitmapSource(std::string userFolder);

    // name: code page 1252. Null when refused, unknown or unreadable.
    std::shared_ptr<const Bitmap> Load(const std::string& name) override;
    // The same picture as a QImage (null image when none).
    QImage Image(const std::string& name);

    const std::string& UserFolder() const { return folder_; }
    void ClearCache() { cache_.clear(); }

    static bool IsAcceptableName(const std::string& name);
    // A compiled-in picture only: report bitmaps, then toolbar glyphs. Null image when none.
    static QImage ResourceImage(const std::string& name);
    // The compiled-in PNG at path (":/qdx/..."), read by Qt's own PNG reader alone: a reader
    // left to find the format loads every image format plugin installed to ask it first.
    static QImage CompiledInPicture(const QString& path);

private:
    QImage UserImage(const QString& name) const;

    std::string folder_;
    std::map<std::string, std::shared_ptr<const QtBitmap>> cache_;  // by upper-cased name
};

}  // namespace qdx
