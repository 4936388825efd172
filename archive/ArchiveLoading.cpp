#include "archive/ArchiveLoading.h"

#include "archive/EntryNames.h"
#include "archive/ZLIBArchive.h"
#include "platform/Cp1252.h"

namespace qdx {

std::string ExtractReportArchive(const std::string& archiveFile, const std::string& destDir)
{
    TZLBArchive archive;
    archive.SetSavePaths(false);
    archive.OpenArchive(archiveFile);
    archive.ExtractAll(destDir);

    std::string document = FileNamePart(archiveFile);
    const int count = archive.FileCount();
    for (int i = 0; i < count; ++i) {
        TZLBFileEntry entry;
        archive.GetFileEntry(i, entry);
        const std::string name = entry.FileName.Str();
        if (SameTextAscii(FileExtension(name), ".qdx")) {
            document = Cp1252ToUtf8(name);
            break;
        }
    }
    archive.CloseArchive();

    std::string dir = destDir;
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir + document;
}

}  // namespace qdx
