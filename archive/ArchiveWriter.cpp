/*
 * Queues entries as sources and builds the archive from them in one forward pass. Adding an entry
 * checks and stores it; Write then reads each source in chunks, deflates or copies it, and sends
 * the result through one ArchiveOutput, which counts and checksums it. Offsets noted on the way
 * fill the registry behind the data. The trailer comes last, because it holds the registry's
 * offset and the CRC of everything before it, and Commit must follow that.
 */
#include "archive/ArchiveWriter.h"

#include "archive/EntryNames.h"
#include "archive/PasswordEntry.h"
#include "platform/Errors.h"
#include "platform/TempDir.h"

#include <zlib.h>
#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

namespace qdx {

namespace {

constexpr std::size_t kChunk = 256 * 1024;
constexpr std::int64_t kMaxOffset = INT32_MAX;

int ZlibLevel(TFileCompressionLevel level)
{
    switch (level) {
    case fcNone: return Z_NO_COMPRESSION;
    case fcFastest: return Z_BEST_SPEED;
    case fcDefault: return Z_DEFAULT_COMPRESSION;
    case fcMaximum: return Z_BEST_COMPRESSION;
    }
    return Z_DEFAULT_COMPRESSION;
}

// The output file with the running CRC-32 and position of everything written so far.
class ArchiveOutput {
public:
    explicit ArchiveOutput(const std::string& name) : file_(name) {}

    void Write(const void* data, std::size_t size)
    {
        file_.Write(data, size);
        crc_ = crc32_z(crc_, static_cast<const Bytef*>(data), size);
        position_ += static_cast<std::int64_t>(size);
    }
    // The position as the signed 32-bit fields hold it: 2147483647 passes, one more raises. It is
    // checked when asked for, so a last entry that grows past the limit is caught when the
    // registry's offset is taken.
    std::int32_t Offset() const
    {
        if (position_ > kMaxOffset) throw Exception("The archive is too large (more than 2 GB)");
        return static_cast<std::int32_t>(position_);
    }
    std::uint32_t Crc() const { return static_cast<std::uint32_t>(crc_); }
    // For the trailer, which carries the CRC and so cannot be covered by it.
    void WriteUncounted(const void* data, std::size_t size) { file_.Write(data, size); }
    void Commit() { file_.Commit(); }

private:
    AtomicFile file_;
    uLong crc_ = crc32(0L, Z_NULL, 0);
    std::int64_t position_ = 0;
};

// Hands out an entry's bytes in chunks, from memory or from its file.
class EntryInput {
public:
    // Keeps a reference to data, so that string must outlive this object. A non-empty sourceFile
    // takes precedence over data.
    EntryInput(const std::string& data, const std::string& sourceFile) : data_(data)
    {
        if (!sourceFile.empty()) file_ = std::make_unique<TFileStream>(sourceFile, TFileStream::Mode::OpenRead);
    }
    std::size_t Read(unsigned char* buffer, std::size_t size)
    {
        if (file_) return file_->Read(buffer, size);
        const std::size_t n = std::min(size, data_.size() - at_);
        std::memcpy(buffer, data_.data() + at_, n);
        at_ += n;
        return n;
    }

private:
    const std::string& data_;
    std::unique_ptr<TFileStream> file_;
    std::size_t at_ = 0;
};

class Deflater {
public:
    explicit Deflater(int level)
    {
        if (deflateInit(&z_, level) != Z_OK) throw Exception("Cannot start the zlib deflater");
    }
    ~Deflater() { deflateEnd(&z_); }
    // zlib's internal state points back to its z_stream, so a copied or moved one would not work.
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    // Deflates the bytes (flush: Z_FINISH for the last ones) and writes what comes out.
    void Feed(const unsigned char* data, std::size_t size, int flush, ArchiveOutput& out)
    {
        z_.next_in = const_cast<Bytef*>(data);
        z_.avail_in = static_cast<uInt>(size);
        int rc;
        // A full buffer may hide pending output, so deflate runs again until it leaves room, and
        // with Z_FINISH until the stream has ended. If nothing was pending after all, the extra
        // call adds no bytes and the loop stops; its Z_BUF_ERROR is therefore not treated as a
        // failure.
        do {
            z_.next_out = buffer_;
            z_.avail_out = sizeof buffer_;
            rc = deflate(&z_, flush);
            if (rc == Z_STREAM_ERROR) throw Exception("Deflate error");
            out.Write(buffer_, sizeof buffer_ - z_.avail_out);
        } while (z_.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
    }

private:
    z_stream z_{};
    unsigned char buffer_[64 * 1024];
};

}  // namespace

void TZLBArchiveWriter::Add(Source source)
{
    // A password entry has no name yet: it depends on the archive's file name, which Write
    // receives and checks.
    if (!source.PasswordEntry && (!IsSafeEntryName(source.Name) || source.Name.size() > 255))
        throw Exception("Invalid entry name: " + source.Name);
    if (source.Options.Path.size() > 255 || !SafeRelativePath(source.Options.Path))
        throw Exception("Invalid entry path: " + source.Options.Path);
    FSources.push_back(std::move(source));
}

void TZLBArchiveWriter::AddData(const std::string& entryName, std::string data, const TZLBEntryOptions& options)
{
    Add(Source{entryName, options, std::move(data), {}, false});
}

void TZLBArchiveWriter::AddFile(const std::string& entryName, const std::string& sourceFile,
                                const TZLBEntryOptions& options)
{
    // An empty sourceFile means data from memory to EntryInput, so without this check the entry
    // would silently come out empty.
    if (sourceFile.empty()) throw Exception("No file named for entry " + entryName);
    Add(Source{entryName, options, {}, sourceFile, false});
}

void TZLBArchiveWriter::AddPasswordEntry(std::string content, const TZLBEntryOptions& options)
{
    Add(Source{{}, options, std::move(content), {}, true});
}

void TZLBArchiveWriter::Write(const std::string& archiveFile) const
{
    std::vector<const Source*> order;
    // Two passes put password entries last and keep the order of adding within each group.
    for (const Source& s : FSources)
        if (!s.PasswordEntry) order.push_back(&s);
    for (const Source& s : FSources)
        if (s.PasswordEntry) order.push_back(&s);

    // Settled before the output is opened, so a name that is too long fails before any writing.
    const std::string passwordName = PasswordEntryName(archiveFile);
    if (passwordName.size() > 255) throw Exception("Invalid entry name: " + passwordName);

    ArchiveOutput out(archiveFile);
    std::vector<TZLBFileEntry> registry;
    std::vector<unsigned char> chunk(kChunk);
    for (const Source* source : order) {
        TZLBFileEntry entry;
        entry.FileName.Assign(source->PasswordEntry ? passwordName : source->Name);
        entry.FilePath.Assign(source->Options.Path);
        entry.DataOffset = out.Offset();
        const bool stored = source->Options.Stored.value_or(FStoreEntries);
        entry.Stored = stored ? 1 : 0;

        EntryInput input(source->Data, source->SourceFile);
        std::unique_ptr<Deflater> deflater;
        // A new deflater for each entry makes its data a complete zlib stream, which can be
        // inflated from DataOffset without the entries before it. Level fcNone still produces such
        // a stream; only stored entries are raw bytes.
        if (!stored) deflater = std::make_unique<Deflater>(ZlibLevel(FCompressionLevel));
        uLong crc = crc32(0L, Z_NULL, 0);
        std::int64_t size = 0;
        // A short read marks the end. An entry of 524288 bytes takes reads of 262144, 262144 and
        // 0, and the empty last one still passes Z_FINISH. An empty entry likewise becomes a valid
        // zlib stream when deflated, and no bytes when stored.
        for (;;) {
            const std::size_t n = input.Read(chunk.data(), chunk.size());
            crc = crc32_z(crc, chunk.data(), n);
            size += static_cast<std::int64_t>(n);
            // DataSize counts bytes before deflating, so an entry that packs well can break this
            // limit while the archive's offsets are still small.
            if (size > kMaxOffset) throw Exception("Entry " + entry.FileName.Str() + " is too large (more than 2 GB)");
            const bool last = n < chunk.size();
            if (deflater)
                deflater->Feed(chunk.data(), n, last ? Z_FINISH : Z_NO_FLUSH, out);
            else
                out.Write(chunk.data(), n);
            if (last) break;
        }
        entry.DataSize = static_cast<std::int32_t>(size);
        entry.FileCrc = static_cast<std::uint32_t>(crc);
        registry.push_back(entry);
    }

    std::vector<unsigned char> records(registry.size() * kZLBFileEntrySize);
    for (std::size_t i = 0; i < registry.size(); ++i)
        EncodeFileEntry(registry[i], records.data() + i * kZLBFileEntrySize);

    TZLBTrailer trailer;
    trailer.EntryCount = static_cast<std::int32_t>(registry.size());
    // Taken before the registry is written, as each write moves the offset on.
    trailer.RegistryOffset = out.Offset();
    trailer.RegistryPacked = FPackRegistry ? 1 : 0;
    if (FPackRegistry) {
        Deflater deflater(ZlibLevel(FCompressionLevel));
        deflater.Feed(records.data(), records.size(), Z_FINISH, out);
    } else {
        out.Write(records.data(), records.size());
    }
    // Taken after the registry is written, so the CRC covers the entries' data and the registry in
    // the form they have in the file, packed or raw.
    trailer.ArchiveCrc = out.Crc();
    std::uint8_t raw[kZLBTrailerSize];
    EncodeTrailer(trailer, raw);
    out.WriteUncounted(raw, sizeof raw);
    out.Commit();
}

}  // namespace qdx
