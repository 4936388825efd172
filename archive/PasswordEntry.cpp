#include "archive/PasswordEntry.h"

#include "archive/EntryNames.h"
#include "archive/Stream.h"
#include "archive/ZLIBArchive.h"
#include "platform/Cp1252.h"

#include <string_view>

namespace qdx {

std::string PasswordEntryName(const std::string& archiveFileName)
{
    return Utf8ToCp1252(FileNamePart(archiveFileName)) + ".passwd";
}

bool FindPasswordEntry(const TZLBArchive& archive, const std::string& archiveFileName, int& index)
{
    const std::string wanted = PasswordEntryName(archiveFileName);
    constexpr std::string_view kSuffix = ".passwd";
    // A renamed archive keeps its protection: when no entry carries the archive's own name,
    // the first entry that is a password entry for some name counts.
    int anyPasswordEntry = -1;
    const int count = archive.FileCount();
    for (int i = 0; i < count; ++i) {
        TZLBFileEntry entry;
        archive.GetFileEntry(i, entry);
        const std::string name = entry.FileName.Str();
        if (SameTextAscii(name, wanted)) {
            index = i;
            return true;
        }
        if (anyPasswordEntry < 0 && name.size() > kSuffix.size() &&
            SameTextAscii(std::string_view(name).substr(name.size() - kSuffix.size()), kSuffix))
            anyPasswordEntry = i;
    }
    if (anyPasswordEntry < 0) return false;
    index = anyPasswordEntry;
    return true;
}

bool ReadPasswordEntry(const std::string& archiveFileName, std::string& content)
{
    TZLBArchive archive;
    archive.OpenArchive(archiveFileName);
    int index = 0;
    if (!FindPasswordEntry(archive, archiveFileName, index)) return false;
    TMemoryStream stream;
    archive.ExtractToStream(index, stream);
    content = stream.Bytes();
    return true;
}

}  // namespace qdx
