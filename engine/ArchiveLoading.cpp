// TQDXPrintPlug::LoadArchive: a report archive extracted into a private folder, then its report
// document loaded.
#include "engine/TQDXPrintPlug.h"

#include "archive/ArchiveLoading.h"
#include "platform/TempDir.h"

#include <filesystem>

namespace qdx {

void TQDXPrintPlug::LoadArchive(const std::string& fileName)
{
    LoadArchiveWith(fileName, &TQDXPrintPlug::LoadDocument);
}

void TQDXPrintPlug::OpenArchive(const std::string& fileName)
{
    LoadArchiveWith(fileName, &TQDXPrintPlug::OpenDocument);
}

void TQDXPrintPlug::LoadArchiveWith(const std::string& fileName, void (TQDXPrintPlug::*load)(const std::string&))
{
    // A fresh private folder per load; the folder of the previous load goes once this one is in.
    const std::string dir = MakeTempSubdir(FTempDir, "klv");
    try {
        (this->*load)(ExtractReportArchive(fileName, dir));
    } catch (...) {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        throw;
    }
    if (!FLoadDir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(FLoadDir, ec);
    }
    FLoadDir = dir;
}

}  // namespace qdx
