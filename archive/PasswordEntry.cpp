#include "archive/PasswordEntry.h"

#include "archive/EntryNames.h"
#include "archive/Stream.h"
#include "archive/ZLIBArchive.h"
#include "platform/Cp1252.h"

namespace qdx {

std::string PasswordEntryName(const std::string& archiveFileName)
{
    return Utf8ToCp1252(FileNamePart(archiveFileName)) + ".passwd";
}

bool FindPasswordEntry(const TZLBArchive& archive, const std::string& archiveFileName, int& index)
{
    const std::string wanted = PasswordEntryName(archiveFileName);
    const int count = archive.FileCount();
    for (int i = 0; i < count; ++i) {
        TZLBFileEntry entry;
        archive.GetFileEntry(i, entry);
        if (SameTextAscii(entry.FileName.Str(), wanted)) {
            index = i;
            return true;
        }
    }
    return false;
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
