#include "session/ReportArchive.h"

#include "archive/PasswordEntry.h"
#include "archive/ZLIBArchive.h"
#include "platform/Errors.h"
#include "platform/TempDir.h"

#include <filesystem>

namespace qdx {

namespace fs = std::filesystem;

bool ExtractPasswordEntryFile(const std::string& archiveFile, std::string& dir, std::string& file)
{
    TZLBArchive archive;
    archive.OpenArchive(archiveFile);
    int index = -1;
    if (!FindPasswordEntry(archive, archiveFile, index)) return false;

    // A fresh private folder per check, so that no other file can stand in for the entry.
    const std::string folder = MakeTempSubdir(ProcessTempDir(), "passwd");
    try {
        archive.ExtractFile(folder, index);
    } catch (...) {
        std::error_code ec;
        fs::remove_all(folder, ec);
        throw;
    }
    std::string extracted;
    std::error_code ec;
    for (const auto& item : fs::directory_iterator(folder, ec))
        if (item.is_regular_file(ec)) extracted = item.path().string();
    if (extracted.empty()) {
        // The reader refused to write the entry under its name.
        fs::remove_all(folder, ec);
        throw EInOutError("Cannot extract the password entry of " + archiveFile);
    }
    dir = folder;
    file = extracted;
    return true;
}

}  // namespace qdx
