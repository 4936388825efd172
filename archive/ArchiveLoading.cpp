#include "archive/ArchiveLoading.h"

#include "archive/DocumentCache.h"
#include "archive/EntryNames.h"
#include "archive/ZLIBArchive.h"
#include "platform/Cp1252.h"
#include "platform/Errors.h"
#include "platform/Limits.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <climits>
#include <cstdint>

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

// The document's bytes up to its first line longer than the document line bound, and of that
// line just enough for the document reader to refuse it as it refuses the whole: one byte past
// the longest line and one more, so that the reader sees the line go on. What follows is
// counted as written and dropped, so a huge line costs no memory while the entry is still
// inflated to its end and its faults found as before. Line ends are those of the document
// reader: CR, LF, or CR LF.
class LineBoundedStream : public TStream {
public:
    static constexpr std::size_t kKept = kMaxDocumentLineBytes + 2;

    explicit LineBoundedStream(TFileStream& out) : out_(out) {}

    // For a later entry of the same name, written from the start.
    void Restart()
    {
        out_.Seek(0);
        run_ = 0;
        dropping_ = false;
    }

    std::size_t Read(void* buffer, std::size_t size) override { return out_.Read(buffer, size); }
    void Write(const void* buffer, std::size_t size) override
    {
        if (dropping_ || size == 0) return;
        const auto* bytes = static_cast<const unsigned char*>(buffer);
        const auto isEnd = [](unsigned char c) { return c == '\r' || c == '\n'; };
        std::size_t first = 0;
        while (first < size && !isEnd(bytes[first])) ++first;
        if (run_ + first >= kKept) {
            out_.Write(bytes, kKept - run_);
            dropping_ = true;
            return;
        }
        // Blocks are far shorter than the bound: only the run open at the block's end can grow
        // past it later.
        if (first == size) {
            run_ += size;
        } else {
            std::size_t last = size;
            while (!isEnd(bytes[last - 1])) --last;
            run_ = size - last;
        }
        out_.Write(bytes, size);
    }
    void Seek(std::int64_t position) override { out_.Seek(position); }
    std::int64_t Position() const override { return out_.Position(); }
    std::int64_t Size() const override { return out_.Size(); }

private:
    TFileStream& out_;
    std::size_t run_ = 0;  // bytes of the line still open
    bool dropping_ = false;
};

}  // namespace

std::string ExtractReportArchive(const std::string& archiveFile, const std::string& destDir)
{
    TZLBArchive archive;
    archive.SetSavePaths(false);
    archive.OpenArchive(archiveFile);
    const std::string document = ExtractReportArchive(archive, destDir);
    archive.CloseArchive();
    return document;
}

std::string ExtractReportArchive(TZLBArchive& archive, const std::string& destDir)
{
    const std::string document = DocumentName(archive, archive.ArchiveFile());
    bool present = false, namesFit = true;
    for (int i = 0; i < archive.FileCount(); ++i) {
        TZLBFileEntry entry;
        archive.GetFileEntry(i, entry);
        const std::string name = Cp1252ToUtf8(entry.FileName.Str());
        present = present || name == document;
        namesFit = namesFit && name.size() <= NAME_MAX;
    }
    if (!present && namesFit) {
        // Without the document the load can only fail on it: the entries are read and checked
        // as their extraction would, and none is written (65,536 files cost seconds).
        archive.ExtractAllTo([](int, const std::string&) -> TStream* { return nullptr; });
    } else {
        archive.ExtractAll(destDir);
    }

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
    std::unique_ptr<InflatedDocument> inflated = InflateReportDocument(archive);
    archive.CloseArchive();
    return inflated;
}

std::unique_ptr<InflatedDocument> InflateReportDocument(TZLBArchive& archive)
{
    const std::string& archiveFile = archive.ArchiveFile();
    // The archive file as first seen: a cache entry is named after it, and made only when the
    // file stayed the same while it was read.
    struct stat seen {};
    const bool identified = ::stat(archiveFile.c_str(), &seen) == 0;
    const auto unchanged = [&] {
        struct stat now {};
        return identified && ::stat(archiveFile.c_str(), &now) == 0 && SameArchiveFile(seen, now);
    };
    const std::string document = DocumentName(archive, archiveFile);
    bool present = false;
    std::int64_t declared = 0;
    const int count = archive.FileCount();
    for (int i = 0; i < count; ++i) {
        TZLBFileEntry entry;
        archive.GetFileEntry(i, entry);
        const std::string name = Cp1252ToUtf8(entry.FileName.Str());
        // Such a name fails in a directory, with a message of its own.
        if (name.size() > NAME_MAX) return nullptr;
        if (name == document) {
            present = true;
            declared = std::max<std::int64_t>(declared, entry.DataSize);
        }
    }
    if (!present) return nullptr;

    // A long document: read from the cache when this archive file was inflated before, else
    // inflated into a new entry of it.
    std::string cacheDir, cacheName;
    if (declared >= kMinCachedDocumentBytes && unchanged()) cacheDir = DocumentCacheDir();
    if (!cacheDir.empty()) {
        cacheName = DocumentCacheName(seen, archive.Trailer().ArchiveCrc);
        if (const int cached = OpenCachedDocument(cacheDir, cacheName); cached >= 0)
            return std::make_unique<InflatedDocument>(cached);
    }
    const int cacheFd = cacheDir.empty() ? -1 : NewCacheFile(cacheDir);
    const int fd = cacheFd >= 0 ? cacheFd : ::memfd_create("qdx-document", MFD_CLOEXEC);
    if (fd < 0) return nullptr;
    auto inflated = std::make_unique<InflatedDocument>(fd);
    if (::access(inflated->Path().c_str(), R_OK) != 0) return nullptr;
    TFileStream out(::dup(fd), document);
    if (out.Handle() < 0) return nullptr;
    LineBoundedStream bounded(out);
    bool written = false;
    archive.ExtractAllTo([&](int, const std::string& fileName) -> TStream* {
        if (fileName != document) return nullptr;
        // A later entry of the same name replaces the earlier one, as in a directory.
        if (written && ::ftruncate(out.Handle(), 0) != 0) throw EInOutError("Cannot write file " + document);
        bounded.Restart();
        written = true;
        return &bounded;
    });
    if (cacheFd >= 0 && unchanged()) KeepCacheFile(cacheFd, cacheDir, cacheName);
    return inflated;
}

}  // namespace qdx
