/*
 * Weighs a file's trailer against its length, so that a registry that cannot fit is refused after
 * one 36-byte read. The overload taking a name opens the file and hands it to the stream overload,
 * which does the arithmetic; an Exception raised on the way becomes false.
 */
#include "archive/ArchiveProbe.h"

#include "archive/ArchiveFormat.h"
#include "archive/Stream.h"
#include "platform/Errors.h"

#include <sys/stat.h>

namespace qdx {

namespace {
// Deflate never inflates one input byte to more than 1032 output bytes.
constexpr std::int64_t kMaxInflateRatio = 1032;
}  // namespace

bool MayBeArchive(const std::string& fileName)
{
    if (fileName.empty()) return false;
    struct stat st {};
    // Asked before opening, because opening a FIFO for reading can wait for a writer.
    if (::stat(fileName.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    try {
        TFileStream file(fileName, TFileStream::Mode::OpenRead);
        return MayBeArchive(file);
    } catch (const Exception&) {
        return false;
    }
}

bool MayBeArchive(TStream& file)
{
    try {
        const std::int64_t size = file.Size();
        if (size < static_cast<std::int64_t>(kZLBTrailerSize)) return false;
        std::uint8_t raw[kZLBTrailerSize];
        file.Seek(size - static_cast<std::int64_t>(kZLBTrailerSize));
        if (file.Read(raw, sizeof raw) != sizeof raw) return false;
        const TZLBTrailer trailer = DecodeTrailer(raw);
        // The registry's bounds, as the reader checks them once the CRC has matched.
        const std::int64_t count = trailer.EntryCount;
        if (count <= 0) return true;
        if (trailer.RegistryOffset < 0 || trailer.RegistryOffset > size) return false;
        const std::int64_t available = size - trailer.RegistryOffset;
        const std::int64_t total = count * static_cast<std::int64_t>(kZLBFileEntrySize);
        if (trailer.RegistryPacked == 0) return total <= available;
        // available also counts the trailer's own bytes, which only loosens the bound. With 136
        // available it is 137 * 1032 = 141384, so 265 records (140980 bytes) pass and 266 (141512)
        // do not.
        return total <= (available + 1) * kMaxInflateRatio;
    } catch (const Exception&) {
        return false;
    }
}

}  // namespace qdx
