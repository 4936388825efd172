/*
 * Finds a picture by name, trying the user folder before the compiled-in resources, and keeps the
 * result under the upper-cased name. Load checks the name, then the cache, then both places; Image
 * goes through Load and shares its cache. ResourceImage stands apart and reads afresh at each
 * call.
 */
#include "platform/qt/QtBitmapSource.h"

#include "platform/qt/QtText.h"
#include "resources/QdxResources.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtGui/QImageReader>

#include <cstdlib>

namespace qdx {

namespace {

QImage ReadImage(const QString& path, const char* format)
{
    QImageReader reader(path, format);
    reader.setDecideFormatFromContent(false);
    reader.setAutoTransform(false);
    return reader.read();
}

std::string UpperAscii(std::string s)
{
    // Only a to z change, whatever the locale, so accented letters differing in case get separate
    // cache keys.
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

}  // namespace

QtBitmapSource::QtBitmapSource() : QtBitmapSource(std::string())
{
    if (const char* dir = std::getenv("QDXREL_BITMAP_DIR")) folder_ = dir;
}

QtBitmapSource::QtBitmapSource(std::string userFolder) : folder_(std::move(userFolder)) { InitResources(); }

bool QtBitmapSource::IsAcceptableName(const std::string& name)
{
    if (name.empty() || name.find("..") != std::string::npos) return false;
    for (unsigned char c : name)
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F) return false;
    return true;
}

QImage QtBitmapSource::ResourceImage(const std::string& name)
{
    InitResources();
    if (!IsAcceptableName(name)) return QImage();
    const QString upper = Cp1252ToQString(UpperAscii(name));
    for (const char* folder : {":/qdx/bitmaps/", ":/qdx/glyphs/"}) {
        const QString path = QLatin1String(folder) + upper + QStringLiteral(".png");
        if (QFileInfo::exists(path)) return CompiledInPicture(path);
    }
    return QImage();
}

QImage QtBitmapSource::CompiledInPicture(const QString& path)
{
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    reader.setAutoTransform(false);
    return reader.read();
}

QImage QtBitmapSource::UserImage(const QString& name) const
{
    if (folder_.empty()) return QImage();
    const QDir dir(Utf8ToQString(folder_));
    const QStringList entries = dir.entryList(QDir::Files | QDir::Readable | QDir::Hidden);
    for (const char* ext : {"png", "bmp"}) {
        const QString wanted = name + QLatin1Char('.') + QLatin1String(ext);
        // Entries are compared one by one so that "logo" finds "Logo.PNG" on a case-sensitive file
        // system too. A file that fails to decode is passed over, and the search goes on to the
        // bmp names.
        for (const QString& entry : entries) {
            if (entry.compare(wanted, Qt::CaseInsensitive) != 0) continue;
            QImage image = ReadImage(dir.filePath(entry), ext);
            if (!image.isNull()) return image;
        }
    }
    return QImage();
}

std::shared_ptr<const Bitmap> QtBitmapSource::Load(const std::string& name)
{
    if (!IsAcceptableName(name)) return nullptr;
    const std::string key = UpperAscii(name);
    auto it = cache_.find(key);
    if (it != cache_.end()) return it->second;

    QImage image = UserImage(Cp1252ToQString(name));
    if (image.isNull()) image = ResourceImage(name);
    std::shared_ptr<const QtBitmap> bitmap;
    if (!image.isNull()) bitmap = std::make_shared<QtBitmap>(image);
    // Failures are stored as null as well, so a picture added to the folder later is not seen
    // until ClearCache.
    cache_[key] = bitmap;
    return bitmap;
}

QImage QtBitmapSource::Image(const std::string& name)
{
    auto bitmap = Load(name);
    // The cast holds because Load puts nothing but QtBitmap objects in the cache.
    return bitmap ? static_cast<const QtBitmap&>(*bitmap).Image() : QImage();
}

}  // namespace qdx
