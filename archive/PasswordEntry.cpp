#include "archive/PasswordEntry.h"

#include "archive/EntryNames.h"
#include "archive/Stream.h"
#include "archive/ZLIBArchive.h"
#include "platform/Cp1252.h"
#include "platform/Errors.h"
#include "platform/Limits.h"

#include <string_view>

namespace qdx {

std::string PasswordEntryName(const std::string& archiveFileName)
{
    // Entry names are stored as code page 1252 bytes, so the UTF-8 file name is converted before
    // the two are compared.
    return Utf8ToCp1252(FileNamePart(archiveFileName)) + ".passwd";
}

bool FindPasswordEntry(const TZLBArchive& archive, const std::string& archiveFileName, int& index)
{
    const std::string wanted = PasswordEntryName(archiveFileName);
    constexpr std::string_view kSuffix = ".passwd";
    // A renamed archive keeps its protection: when no entry carries the archive's own name,
    // the first entry that is a password entry for some name counts.
    int found = -1;
    int anyPasswordEntry = -1;
    const int count = archive.FileCount();
    // Only an exact match ends the loop: with a foreign password entry at 2 and the archive's own
    // at 5, the result is 5.
    for (int i = 0; i < count && found < 0; ++i) {
        TZLBFileEntry entry;
        archive.GetFileEntry(i, entry);
        const std::string name = entry.FileName.Str();
        if (SameTextAscii(name, wanted))
            found = i;
        else if (anyPasswordEntry < 0 && name.size() > kSuffix.size() &&
                 SameTextAscii(std::string_view(name).substr(name.size() - kSuffix.size()), kSuffix))
            anyPasswordEntry = i;
    }
    if (found < 0) found = anyPasswordEntry;
    if (found < 0) return false;
    TZLBFileEntry entry;
    archive.GetFileEntry(found, entry);
    if (entry.DataSize > kMaxPasswordEntryBytes)
        throw Exception("The password entry holds " + std::to_string(entry.DataSize) + " bytes, more than " +
                        std::to_string(kMaxPasswordEntryBytes));
    // Set only on success; a false result or an exception leaves the caller's index as it was.
    index = found;
    return true;
}

bool ReadPasswordEntry(const std::string& archiveFileName, std::string& content)
{
    TZLBArchive archive;
    archive.OpenArchive(archiveFileName);
    return ReadPasswordEntry(archive, content);
}

bool ReadPasswordEntry(TZLBArchive& archive, std::string& content)
{
    int index = 0;
    if (!FindPasswordEntry(archive, archive.ArchiveFile(), index)) return false;
    TMemoryStream stream;
    archive.ExtractToStream(index, stream);
    content = stream.Bytes();
    return true;
}

}  // namespace qdx
