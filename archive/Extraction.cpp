// TZLBArchive: extraction of entries into files and streams.
#include "archive/EntryNames.h"
#include "archive/Inflater.h"
#include "archive/ZLIBArchive.h"
#include "platform/AtomicFile.h"
#include "platform/Cp1252.h"
#include "platform/Errors.h"
#include "platform/Limits.h"

#include <libdeflate.h>
#include <sys/stat.h>
#include <zlib.h>
#include <algorithm>
#include <cerrno>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace qdx {

namespace {

constexpr std::size_t kCopyBlock = 4096;
constexpr std::size_t kWriteBlock = 256 * 1024;

std::string Indexed(const char* before, int index, const char* after) { return before + std::to_string(index) + after; }

[[noreturn]] void RaiseCorrupt(int index) { throw Exception(Indexed("File (", index, ") is corrupt")); }

[[noreturn]] void RaiseLimit(std::int64_t limit)
{
    throw ELimitExceeded("The archive's entries hold more than " + std::to_string(limit) + " bytes");
}

bool PathExists(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

bool IsDirectory(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Runs of '/' become one; one trailing '/' goes (the root stays "/").
std::string CollapseSeparators(const std::string& dir)
{
    std::string out;
    out.reserve(dir.size());
    for (char c : dir)
        if (c != '/' || out.empty() || out.back() != '/') out += c;
    if (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

// Creates dir and its missing parents.
bool MakeDirectories(const std::string& dir)
{
    if (dir.empty()) return false;
    if (IsDirectory(dir)) return true;
    const std::size_t slash = dir.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !MakeDirectories(dir.substr(0, slash))) return false;
    return ::mkdir(dir.c_str(), 0777) == 0 || (errno == EEXIST && IsDirectory(dir));
}

// Gathers the 4096-byte blocks of the copy loop into large writes.
class CoalescingWriter {
public:
    explicit CoalescingWriter(TStream& out) : out_(out), buffer_(new unsigned char[kWriteBlock]) {}

    // Room for n more bytes (n <= kWriteBlock); Commit says how many of them were filled.
    unsigned char* Reserve(std::size_t n)
    {
        if (used_ + n > kWriteBlock) Flush();
        return buffer_.get() + used_;
    }
    void Commit(std::size_t n) { used_ += n; }
    void Flush()
    {
        const std::size_t n = used_;
        used_ = 0;  // a failed write is not tried again by a later flush
        if (n > 0) out_.Write(buffer_.get(), n);
    }

private:
    TStream& out_;
    std::unique_ptr<unsigned char[]> buffer_;
    std::size_t used_ = 0;
};

// A target written whole or not at all; it keeps the CRC of what it was given, since what is
// written cannot be read back, and the first write failure, which the copy loop hides.
class WholeFileStream : public TStream {
public:
    WholeFileStream(const std::string& target, const AtomicFile::Options& options) : file_(target, options) {}

    std::size_t Read(void*, std::size_t) override { throw EInOutError("File " + file_.Target() + " is write only"); }
    void Write(const void* buffer, std::size_t size) override
    {
        try {
            file_.Write(buffer, size);
        } catch (const EInOutError& e) {
            if (failure_.empty()) failure_ = e.what();
            throw;
        }
        crc_ = ::libdeflate_crc32(crc_, buffer, size);
        size_ += static_cast<std::int64_t>(size);
    }
    void Seek(std::int64_t position) override
    {
        if (position != size_) throw EInOutError("File " + file_.Target() + " is written in order");
    }
    std::int64_t Position() const override { return size_; }
    std::int64_t Size() const override { return size_; }

    std::uint32_t Crc() const { return static_cast<std::uint32_t>(crc_); }
    // Raises the write failure, if there was one.
    void RaiseWriteFailure() const
    {
        if (!failure_.empty()) throw EInOutError(failure_);
    }
    void Commit() { file_.Commit(); }

private:
    AtomicFile file_;
    std::uint32_t crc_ = 0;
    std::int64_t size_ = 0;
    std::string failure_;
};

// Bytes written only to be counted and summed up in a CRC-32.
class CrcSink : public TStream {
public:
    std::size_t Read(void*, std::size_t) override { return 0; }
    void Write(const void* buffer, std::size_t size) override
    {
        crc_ = ::libdeflate_crc32(crc_, buffer, size);
        size_ += static_cast<std::int64_t>(size);
    }
    void Seek(std::int64_t) override {}
    std::int64_t Position() const override { return size_; }
    std::int64_t Size() const override { return size_; }
    std::uint32_t Crc() const { return static_cast<std::uint32_t>(crc_); }

private:
    std::uint32_t crc_ = 0;
    std::int64_t size_ = 0;
};

}  // namespace

namespace {

// The folder PrepareDir makes for an entry, none when the entry's path is refused.
std::optional<std::string> EntryDir(const std::string& DestDir, const TZLBFileEntry& Entry, bool withPath)
{
    std::string dir = CollapseSeparators(DestDir);
    if (!withPath) return dir;
    const std::optional<std::string> relative = SafeRelativePath(Entry.FilePath.Str());
    if (!relative) return std::nullopt;
    if (relative->empty()) return dir;
    return (dir == "/" ? "" : dir) + "/" + *relative;
}

std::string TargetIn(const std::string& dir, const std::string& fileName)
{
    return (dir == "/" ? "" : dir) + "/" + fileName;
}

// Password entries ("<archive name>.passwd", whatever the case) are written for their owner
// alone: they are deciphered with a published key.
bool IsPasswordEntry(const std::string& name)
{
    const std::string tail = ".passwd";
    if (name.size() < tail.size()) return false;
    for (std::size_t k = 0; k < tail.size(); ++k) {
        char c = name[name.size() - tail.size() + k];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != tail[k]) return false;
    }
    return true;
}

}  // namespace

std::map<std::string, std::vector<std::string>> TZLBArchive::TargetsByFolder(const std::string& DestDir) const
{
    std::map<std::string, std::vector<std::string>> targets;
    for (int i = 0; i < FileCount(); ++i) {
        TZLBFileEntry entry;
        GetFileEntry(i, entry);
        const std::string name = entry.FileName.Str();
        if (!IsSafeEntryName(name)) continue;
        if (const auto dir = EntryDir(DestDir, entry, FExtractWithPath))
            targets[*dir].push_back(TargetIn(*dir, Cp1252ToUtf8(name)));
    }
    return targets;
}

std::string TZLBArchive::PrepareDir(const std::string& DestDir, const TZLBFileEntry& Entry, int Index) const
{
    std::optional<std::string> relative;
    if (FExtractWithPath) {
        relative = SafeRelativePath(Entry.FilePath.Str());
        if (!relative) throw Exception(Indexed("File (", Index, ") has an invalid path"));
    }
    std::string dir = CollapseSeparators(DestDir);
    if (!MakeDirectories(dir)) throw Exception("Unable to create destination path");
    if (!relative || relative->empty()) return dir;

    // The entry's own directories are made one by one; a link among them is never followed, so
    // nothing lands outside the destination.
    std::size_t start = 0;
    while (start < relative->size()) {
        std::size_t end = relative->find('/', start);
        if (end == std::string::npos) end = relative->size();
        dir += (dir == "/" ? "" : "/") + relative->substr(start, end - start);
        struct stat st {};
        if (::lstat(dir.c_str(), &st) == 0) {
            if (S_ISLNK(st.st_mode)) throw Exception(Indexed("File (", Index, ") has an invalid path"));
            if (!S_ISDIR(st.st_mode)) throw Exception("Unable to create destination path");
        } else if (::mkdir(dir.c_str(), 0777) != 0) {
            throw Exception("Unable to create destination path");
        }
        start = end + 1;
    }
    return dir;
}

bool TZLBArchive::ConfirmReplace(const std::string& Target)
{
    if (!PathExists(Target) || !OnReplaceFile) return true;
    bool replace = false;
    OnReplaceFile(Target, replace);
    return replace;
}

void TZLBArchive::CopyEntry(TStream& archive, const TZLBFileEntry& Entry, int Index, TStream& Out)
{
    CoalescingWriter writer(Out);
    try {
        archive.Seek(Entry.DataOffset);
        std::optional<TBlockReader> stored;
        std::optional<TZInflater> inflater;
        if (Entry.Stored != 0)
            stored.emplace(archive);
        else
            inflater.emplace(archive);

        FProgressPhase = ppExtract;
        FProgressTotal = Entry.DataSize;
        FProgressDone = 0;
        FProgressText = "Extracting " + Cp1252ToUtf8(Entry.FileName.Str());

        std::int64_t remaining = Entry.DataSize;
        while (remaining > 0) {
            const std::size_t asked = static_cast<std::size_t>(std::min<std::int64_t>(remaining, kCopyBlock));
            if (FExtractBudget >= 0) {
                if (static_cast<std::int64_t>(asked) > FExtractBudget) RaiseLimit(FExtractLimit);
                FExtractBudget -= static_cast<std::int64_t>(asked);
            }
            unsigned char* block = writer.Reserve(asked);
            const std::size_t got = stored ? stored->Read(block, asked) : inflater->Read(block, asked);
            FProgressDone += static_cast<std::int64_t>(got);
            DoProgress();
            writer.Commit(got);
            if (inflater && got < asked) {
                writer.Flush();
                RaiseCorrupt(Index);
            }
            // A stored entry that runs past the end of the archive just comes out shorter; the
            // blocks past the end hold nothing, so the copy ends here.
            if (stored && got < asked) break;
            remaining -= static_cast<std::int64_t>(asked);
        }
        writer.Flush();
    } catch (const ELimitExceeded&) {
        try {
            writer.Flush();
        } catch (...) {
        }
        throw;
    } catch (...) {
        // What was read before the failure still reaches the target.
        try {
            writer.Flush();
        } catch (...) {
        }
        RaiseCorrupt(Index);
    }
}

void TZLBArchive::CheckDeclaredSizes(std::int64_t archiveSize) const
{
    std::int64_t total = 0;
    for (const TZLBFileEntry& entry : FFileList) {
        // Counted no further than the archive's bytes from the entry's data on could give: stored
        // data past the end comes out shorter, and packed data that cannot inflate to its
        // declared size is corrupt, which its extraction reports as before.
        const std::int64_t held = entry.DataOffset < 0 ? 0 : std::max<std::int64_t>(archiveSize - entry.DataOffset, 0);
        const std::int64_t most = entry.Stored != 0 ? held : (held + 1) * kMaxInflateRatio;
        const std::int64_t size = std::clamp<std::int64_t>(entry.DataSize, 0, most);
        if (size > FExtractLimit - total) RaiseLimit(FExtractLimit);
        total += size;
    }
}

template <typename Extract>
void TZLBArchive::ForEachEntry(bool sizesFirst, const Extract& extract)
{
    if (FArchiveFile.empty()) throw Exception("No archive is currently open");
    std::unique_ptr<TStream> archive = OpenSource();

    const auto finish = [&] {
        FExtractBudget = -1;
        archive.reset();
        FProgressPhase = ppIdle;
        DoProgress();
    };
    try {
        const int count = FileCount();
        // Entries may share their data or overlap: every byte written counts, so that a small
        // archive cannot write without end.
        FExtractBudget = FExtractLimit;
        if (sizesFirst) CheckDeclaredSizes(archive->Size());
        for (int i = 0; i < count; ++i) {
            TZLBFileEntry entry;
            GetFileEntry(i, entry);
            const std::string name = entry.FileName.Str();
            if (!IsSafeEntryName(name)) throw Exception(Indexed("File (", i, ") has an invalid name"));
            extract(*archive, entry, i, name);
        }
    } catch (...) {
        // The archive is closed and the idle state reported; the first error is the one raised.
        try {
            finish();
        } catch (...) {
        }
        throw;
    }
    finish();
}

void TZLBArchive::ExtractAll(const std::string& DestDir)
{
    // The leftovers of every target of a folder are removed in one reading of it, when the
    // first entry reaches it: a reading per entry made the extraction quadratic in entries.
    std::map<std::string, std::vector<std::string>> targets;
    if (FWholeTargets) targets = TargetsByFolder(DestDir);
    std::set<std::string> swept;
    // An entry whose replacement is declined writes nothing: with someone to ask, the entries
    // are counted as they are written.
    ForEachEntry(!OnReplaceFile, [&](TStream& archive, const TZLBFileEntry& entry, int i, const std::string& name) {
        const std::string dir = PrepareDir(DestDir, entry, i);
        const std::string fileName = Cp1252ToUtf8(name);
        const std::string target = TargetIn(dir, fileName);
        if (!ConfirmReplace(target)) return;

        if (FWholeTargets) {
            if (const auto folder = targets.find(dir); folder != targets.end() && swept.insert(dir).second)
                RemovePartialLeftovers(dir, folder->second);
            ExtractWhole(archive, entry, i, target, "is corrupt", swept.count(dir) > 0);
            if (OnFileExtracted) OnFileExtracted(DestDir + fileName);
            return;
        }
        TFileStream out(target, TFileStream::Mode::Create);
        CopyEntry(archive, entry, i, out);
        if (FCheckCRC && CalcStreamCrc(out, 0) != entry.FileCrc) RaiseCorrupt(i);
        try {
            out.Close();
        } catch (const EInOutError&) {
            RaiseCorrupt(i);
        }
        if (OnFileExtracted) OnFileExtracted(DestDir + fileName);
    });
}

void TZLBArchive::ExtractAllTo(const std::function<TStream*(int Index, const std::string& FileName)>& streamFor)
{
    ForEachEntry(true, [&](TStream& archive, const TZLBFileEntry& entry, int i, const std::string& name) {
        if (TStream* out = streamFor(i, Cp1252ToUtf8(name))) {
            CopyEntry(archive, entry, i, *out);
            if (FCheckCRC && CalcStreamCrc(*out, 0) != entry.FileCrc) RaiseCorrupt(i);
            return;
        }
        CrcSink dropped;
        CopyEntry(archive, entry, i, dropped);
        if (FCheckCRC && dropped.Crc() != entry.FileCrc) RaiseCorrupt(i);
    });
}

void TZLBArchive::ExtractWhole(TStream& archive, const TZLBFileEntry& Entry, int Index, const std::string& Target,
                               const char* crcFailure, bool leftoversRemoved)
{
    AtomicFile::Options options;
    options.mode = AtomicFile::Mode::OwnFileOnly;
    options.leftoversRemoved = leftoversRemoved;
    options.ownerOnly = IsPasswordEntry(Entry.FileName.Str());
    WholeFileStream out(Target, options);
    try {
        CopyEntry(archive, Entry, Index, out);
    } catch (...) {
        out.RaiseWriteFailure();
        throw;
    }
    if (FCheckCRC && out.Crc() != Entry.FileCrc) throw Exception(Indexed("File (", Index, ") ") + crcFailure);
    out.Commit();
}

bool TZLBArchive::ExtractToStream(int Index, TStream& Stream)
{
    TZLBFileEntry entry;
    GetFileEntry(Index, entry);
    std::unique_ptr<TStream> archive = OpenSource();
    return ExtractEntryToStream(*archive, Index, Stream);
}

bool TZLBArchive::ExtractEntryToStream(TStream& archive, int Index, TStream& Stream)
{
    TZLBFileEntry entry;
    GetFileEntry(Index, entry);
    CopyEntry(archive, entry, Index, Stream);
    if (FCheckCRC && CalcStreamCrc(Stream, 0) != entry.FileCrc)
        throw Exception(Indexed("File (", Index, ") failed CRC check"));
    return true;
}

void TZLBArchive::ExtractFile(const std::string& DestDir, int Index)
{
    if (FArchiveFile.empty()) throw Exception("No archive is currently open");
    if (Index < 0 || Index >= FileCount()) throw Exception("Index out of bounds");
    TZLBFileEntry entry;
    GetFileEntry(Index, entry);
    const std::string name = entry.FileName.Str();
    if (!IsSafeEntryName(name)) throw Exception(Indexed("File (", Index, ") has an invalid name"));
    const std::string dir = FExtractWithPath ? PrepareDir(DestDir, entry, Index) : DestDir;
    const std::string fileName = Cp1252ToUtf8(name);
    const std::string target = (dir == "/" ? "" : dir) + "/" + fileName;
    if (ConfirmReplace(target)) {
        // The archive is opened first, so an unreadable one leaves no empty target behind.
        std::unique_ptr<TStream> archive = OpenSource();
        if (FWholeTargets) {
            ExtractWhole(*archive, entry, Index, target, "failed CRC check");
            if (OnFileExtracted) OnFileExtracted(DestDir + fileName);
        } else {
            TFileStream out(target, TFileStream::Mode::Create);
            if (ExtractEntryToStream(*archive, Index, out) && OnFileExtracted) OnFileExtracted(DestDir + fileName);
            try {
                out.Close();
            } catch (const EInOutError&) {
                RaiseCorrupt(Index);
            }
        }
    }
    FProgressPhase = ppIdle;
    DoProgress();
}

}  // namespace qdx
