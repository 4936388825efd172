// TZLBArchive: opening, the registry, CRC-32, progress and the directory helpers. Extraction is
// in Extraction.cpp.
#include "archive/ZLIBArchive.h"

#include "archive/Inflater.h"
#include "platform/Convert.h"
#include "platform/Errors.h"
#include "platform/Limits.h"
#include "platform/TempDir.h"

#include <libdeflate.h>
#include <sys/stat.h>
#include <zlib.h>
#include <algorithm>
#include <filesystem>
#include <memory>

namespace qdx {

namespace {

constexpr std::size_t kCrcBlock = 256 * 1024;
constexpr std::size_t kRegistryBlock = 4096;

// The constructor reads zlib's table through a pointer to std::uint32_t, which needs elements of
// the same size.
static_assert(sizeof(z_crc_t) == sizeof(std::uint32_t));

// Follows symbolic links, so a link to a regular file counts. Directories and FIFOs do not;
// opening a FIFO for reading could wait for a writer.
bool RegularFileExists(const std::string& name)
{
    struct stat st {};
    return ::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Checked once the count is known to fit the file, so that a count beyond it stays a damaged
// registry.
void CheckEntryCount(std::int64_t count)
{
    if (count > kMaxArchiveEntries)
        throw ELimitExceeded("The archive lists " + std::to_string(count) + " entries, more than " +
                             std::to_string(kMaxArchiveEntries));
}

// Reads and writes through a stream that outlives it, closing nothing.
class StreamView : public TStream {
public:
    explicit StreamView(TStream& stream) : stream_(stream) {}
    std::size_t Read(void* buffer, std::size_t size) override { return stream_.Read(buffer, size); }
    void Write(const void* buffer, std::size_t size) override { stream_.Write(buffer, size); }
    void Seek(std::int64_t position) override { stream_.Seek(position); }
    std::int64_t Position() const override { return stream_.Position(); }
    std::int64_t Size() const override { return stream_.Size(); }

private:
    TStream& stream_;
};

}  // namespace

TZLBArchive::TZLBArchive()
    : FCrcTable(reinterpret_cast<const std::uint32_t*>(get_crc_table())), FExtractLimit(kMaxExtractedBytes)
{
}

TZLBArchive::~TZLBArchive()
{
    // Set before CloseArchive, which reports progress, so that no handler is called for an object
    // being destroyed.
    FDestroying = true;
    if (!FArchiveFile.empty()) CloseArchive();
}

bool TZLBArchive::OpenArchive(const std::string& FileName)
{
    // The previous archive is closed even if the new one then fails to open. This also drops bytes
    // held in memory, so OpenFrom turns to the file.
    CloseArchive();
    return OpenFrom(FileName);
}

bool TZLBArchive::OpenArchiveBytes(const std::string& Name, std::string Bytes)
{
    CloseArchive();
    // Must stand between the two calls: CloseArchive would discard the bytes, and OpenFrom picks
    // its source by their presence.
    FArchiveBytes = std::move(Bytes);
    return OpenFrom(Name);
}

bool TZLBArchive::OpenArchiveStream(const std::string& Name, TStream& Source)
{
    CloseArchive();
    FArchiveSource = &Source;
    return OpenFrom(Name);
}

std::unique_ptr<TStream> TZLBArchive::OpenSource() const
{
    if (FArchiveSource) return std::make_unique<StreamView>(*FArchiveSource);
    if (FArchiveBytes) return std::make_unique<TBytesStream>(*FArchiveBytes);
    try {
        return std::make_unique<TFileStream>(FArchiveFile, TFileStream::Mode::OpenRead);
    } catch (const EInOutError&) {
        throw Exception("Unable to open file (" + FArchiveFile + ")");
    }
}

bool TZLBArchive::OpenFrom(const std::string& FileName)
{
    FArchiveFile = FileName;
    if (FileName.empty()) {
        FArchiveFile.clear();
        FArchiveBytes.reset();
        FArchiveSource = nullptr;
        return false;
    }
    const auto forget = [this] {
        FArchiveFile.clear();
        FArchiveBytes.reset();
        FArchiveSource = nullptr;
        FTrailer = TZLBTrailer{};
        FFileList.clear();
    };

    std::unique_ptr<TStream> file;
    try {
        if (!FArchiveBytes && !FArchiveSource && !RegularFileExists(FileName))
            throw Exception("Archive file not found");
        file = OpenSource();
        const std::int64_t size = file->Size();
        if (size < static_cast<std::int64_t>(kZLBTrailerSize))
            throw Exception("The archive file appears to be corrupted");
        const std::uint32_t crc = CalcStreamCrc(*file, kZLBTrailerSize);
        std::uint8_t raw[kZLBTrailerSize];
        file->Seek(size - static_cast<std::int64_t>(kZLBTrailerSize));
        if (file->Read(raw, sizeof raw) != sizeof raw) throw Exception("The archive file appears to be corrupted");
        FTrailer = DecodeTrailer(raw);
        if (crc != FTrailer.ArchiveCrc) throw Exception("The archive file appears to be corrupted");

    } catch (...) {
        forget();
        throw;
    }

    try {
        ReadRegistry(*file);
        if (OnArchiveOpened) OnArchiveOpened(*this);
    } catch (const ELimitExceeded&) {
        file.reset();
        CloseArchive();
        throw;
    } catch (...) {
        file.reset();
        CloseArchive();
        throw Exception("Unable to read archive file list");
    }

    file.reset();
    FProgressPhase = ppIdle;
    DoProgress();
    return true;
}

void TZLBArchive::ReadRegistry(TStream& file)
{
    const std::int64_t count = FTrailer.EntryCount;
    // An archive without entries is valid, and its registry offset is not looked at.
    if (count <= 0) return;
    // The trailer is not covered by the CRC, so a matching CRC says nothing about this offset.
    if (FTrailer.RegistryOffset < 0 || FTrailer.RegistryOffset > file.Size())
        throw Exception("The registry lies outside the archive");
    file.Seek(FTrailer.RegistryOffset);
    if (FTrailer.RegistryPacked == 0)
        ReadRawRegistry(file, count);
    else
        ReadPackedRegistry(file, count);
}

void TZLBArchive::ReadRawRegistry(TStream& file, std::int64_t count)
{
    const std::int64_t available = file.Size() - FTrailer.RegistryOffset;
    if (count * static_cast<std::int64_t>(kZLBFileEntrySize) > available)
        throw Exception("The registry is longer than the archive");
    CheckEntryCount(count);
    // The count has passed both checks by now, so it cannot ask for more records than the file has
    // room for.
    FFileList.reserve(static_cast<std::size_t>(count));
    // Spares a system call per record; the block it reads ahead leaves the file's position beyond
    // the last record used.
    TBlockReader reader(file);
    std::uint8_t record[kZLBFileEntrySize];
    for (std::int64_t i = 0; i < count; ++i) {
        if (reader.Read(record, sizeof record) != sizeof record) throw Exception("Short registry record");
        FFileList.push_back(DecodeFileEntry(record));
    }
}

void TZLBArchive::ReadPackedRegistry(TStream& file, std::int64_t count)
{
    // The size the records must have once inflated. With 99 bytes available, the bound below is
    // 100 * 1032 = 103200, and a larger total is refused.
    const std::int64_t total = count * static_cast<std::int64_t>(kZLBFileEntrySize);
    const std::int64_t available = file.Size() - FTrailer.RegistryOffset;
    // More than the packed bytes could ever inflate to: refused before anything is allocated.
    if (total > (available + 1) * kMaxInflateRatio) throw Exception("The registry is longer than the archive");
    CheckEntryCount(count);

    TZInflater inflater(file);
    FProgressPhase = ppRegistry;
    FProgressTotal = total;
    FProgressDone = 0;
    FProgressText = "Extracting archive registry";

    // Records are parsed as their bytes arrive, so memory follows what really inflates.
    std::uint8_t block[kRegistryBlock];
    std::uint8_t record[kZLBFileEntrySize];
    // Bytes of the current record gathered so far, kept across blocks because a record may begin
    // in one and end in another.
    std::size_t filled = 0;
    std::int64_t remaining = total;
    while (remaining > 0) {
        // A total of 10000 bytes is asked for as 4096, 4096 and 1808, so nothing behind the
        // registry is requested.
        const std::size_t asked = static_cast<std::size_t>(std::min<std::int64_t>(remaining, kRegistryBlock));
        const std::size_t got = inflater.Read(block, asked);
        FProgressDone += static_cast<std::int64_t>(got);
        DoProgress();
        for (std::size_t at = 0; at < got;) {
            // Takes what the block still has or what the record still lacks, whichever is less; a
            // record with 10 bytes gathered needs kZLBFileEntrySize - 10 more.
            const std::size_t n = std::min(got - at, kZLBFileEntrySize - filled);
            std::copy_n(block + at, n, record + filled);
            filled += n;
            at += n;
            if (filled == kZLBFileEntrySize) {
                FFileList.push_back(DecodeFileEntry(record));
                filled = 0;
            }
        }
        // Records parsed up to here stay in the list until OpenFrom catches this and closes the
        // archive.
        if (got < asked) throw Exception("The registry ends early");
        remaining -= static_cast<std::int64_t>(asked);
    }
}

void TZLBArchive::CloseArchive()
{
    FFileList.clear();
    FTrailer = TZLBTrailer{};
    FArchiveFile.clear();
    FArchiveBytes.reset();
    FArchiveSource = nullptr;
    FProgressPhase = ppIdle;
    DoProgress();
}

int TZLBArchive::FileCount() const
{
    // The name is what marks an archive as open, even one held in memory.
    if (FArchiveFile.empty()) throw Exception("No archive is currently open");
    return static_cast<int>(FFileList.size());
}

void TZLBArchive::GetFileEntry(int Index, TZLBFileEntry& Entry) const
{
    // With no archive open the list is empty, so every index is refused here.
    if (Index < 0 || static_cast<std::size_t>(Index) >= FFileList.size()) throw Exception("Index out of bounds");
    Entry = FFileList[static_cast<std::size_t>(Index)];
}

std::uint32_t TZLBArchive::CalcStreamCrc(TStream& Stream, std::int64_t SkipTail) const
{
    const std::int64_t position = Stream.Position();
    Stream.Seek(0);
    std::int64_t remaining = Stream.Size() - SkipTail;
    std::uint32_t crc = 0;
    if (remaining > 0) {
        std::vector<unsigned char> buffer(static_cast<std::size_t>(std::min<std::int64_t>(remaining, kCrcBlock)));
        while (remaining > 0) {
            const std::size_t asked = static_cast<std::size_t>(std::min<std::int64_t>(remaining, buffer.size()));
            const std::size_t got = Stream.Read(buffer.data(), asked);
            crc = libdeflate_crc32(crc, buffer.data(), got);
            if (got < asked) break;
            remaining -= static_cast<std::int64_t>(asked);
        }
    }
    Stream.Seek(position);
    return crc;
}

void TZLBArchive::DoProgress()
{
    if (FDestroying || !OnProgress) return;
    switch (FProgressPhase) {
    case ppRegistry:
    case ppExtract: {
        // 4096 of 10000 bytes gives 40.96, reported as 41. A total of 0 counts as complete and
        // avoids a division by zero.
        const long double share =
            FProgressTotal > 0 ? static_cast<long double>(FProgressDone) / FProgressTotal * 100 : 100.0L;
        OnProgress(FProgressText, static_cast<int>(RoundHalfEven(share)));
        break;
    }
    case ppIdle: OnProgress(FArchiveFile, 0); break;
    }
}

void TZLBArchive::GetTempFile(std::string& Name) { Name = MakeTempFile(ProcessTempDir(), "ZLB"); }

void TZLBArchive::ListFiles(const std::string& Dir, std::vector<std::string>& List)
{
    namespace fs = std::filesystem;
    std::string dir = Dir;
    // Turns "/" into an empty string, so that names below it start with one slash; the iterator
    // below maps the empty string back to the root.
    if (!dir.empty() && dir.back() == '/') dir.pop_back();

    // Held back until the subdirectories have added theirs. If /a holds x and b, and b holds y,
    // then /a/b/y comes before both /a/x and /a/b.
    std::vector<std::string> notes;
    std::error_code ec;
    fs::directory_iterator it(dir.empty() ? fs::path("/") : fs::path(dir), ec);
    // A directory that cannot be opened adds nothing, and an error midway ends the loop with the
    // names noted so far; neither raises an exception.
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = dir + "/" + it->path().filename().string();
        // When the status cannot be read, the type is not directory and the name is listed like a
        // file.
        std::error_code statusError;
        // A link is noted like a file and never followed, so a loop of links cannot recurse.
        if (it->symlink_status(statusError).type() == fs::file_type::directory) {
            // The call is virtual, so an override in a derived class also handles the deeper
            // levels.
            if (FRecursePaths) ListFiles(name, List);
            if (FSavePaths) notes.push_back(name);
        } else {
            notes.push_back(name);
        }
    }
    List.insert(List.end(), notes.begin(), notes.end());
}

}  // namespace qdx
