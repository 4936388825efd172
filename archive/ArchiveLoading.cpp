#include "archive/ArchiveLoading.h"

#include "archive/EntryNames.h"
#include "archive/ZLIBArchive.h"
#include "platform/Cp1252.h"
#include "platform/Errors.h"

#include <sys/mman.h>
#include <unistd.h>
#include <climits>

namespace qdx {

namespace {

// The first entry, in registry order, named "*.qdx" in any letter case; else the archive's file.
std::string DocumentName(const TZLBArchive& archive, const std::string& archiveFile)
{
    const int count = archive.FileCount();
    for (int i = 0; i < count; ++i) {
        TZLBFileEntry entry;
        archive.GetFileEntry(i, entry);
        const std::string name = entry.FileName.Str();
        if (SameTextAscii(FileExtension(name), ".qdx")) return Cp1252ToUtf8(name);
    }
    return FileNamePart(archiveFile);
}

}  // namespace

std::string ExtractReportArchive(const std::string& archiveFile, const std::string& destDir)
{
    TZLBArchive archive;
    archive.SetSavePaths(false);
    archive.OpenArchive(archiveFile);
    archive.ExtractAll(destDir);
    const std::string document = DocumentName(archive, archiveFile);
    archive.CloseArchive();

    std::string dir = destDir;
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir + document;
}

InflatedDocument::~InflatedDocument() { ::close(fd_); }

std::string InflatedDocument::Path() const { return "/proc/self/fd/" + std::to_string(fd_); }

std::unique_ptr<InflatedDocument> InflateReportDocument(const std::string& archiveFile)
{
    TZLBArchive archive;
    archive.SetSavePaths(false);
    archive.OpenArchive(archiveFile);
    const std::string document = DocumentName(archive, archiveFile);
    bool present = false;
    const int count = archive.FileCount();
    for (int i = 0; i < count; ++i) {
        TZLBFileEntry entry;
        archive.GetFileEntry(i, entry);
        const std::string name = Cp1252ToUtf8(entry.FileName.Str());
        // Such a name fails in a directory, with a message of its own.
        if (name.size() > NAME_MAX) return nullptr;
        present = present || name == document;
    }
    if (!present) return nullptr;

    const int fd = ::memfd_create("qdx-document", MFD_CLOEXEC);
    if (fd < 0) return nullptr;
    auto inflated = std::make_unique<InflatedDocument>(fd);
    if (::access(inflated->Path().c_str(), R_OK) != 0) return nullptr;
    TFileStream out(::dup(fd), document);
    if (out.Handle() < 0) return nullptr;
    bool written = false;
    archive.ExtractAllTo([&](int, const std::string& fileName) -> TStream* {
        if (fileName != document) return nullptr;
        // A later entry of the same name replaces the earlier one, as in a directory.
        if (written && ::ftruncate(out.Handle(), 0) != 0) throw EInOutError("Cannot write file " + document);
        out.Seek(0);
        written = true;
        return &out;
    });
    archive.CloseArchive();
    return inflated;
}

}  // namespace qdx
