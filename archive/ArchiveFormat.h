// On-disk records of a report archive: the 36-byte trailer at the end of the file and the
// 532-byte registry record of each entry. All integers are little-endian; strings are code page
// 1252 short strings (a length byte followed by up to 255 characters).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qdx {

inline constexpr std::size_t kZLBTrailerSize = 36;
inline constexpr std::size_t kZLBFileEntrySize = 532;

// A fixed 256-byte short string: byte 0 is the length, bytes 1..length the characters. The
// bytes after the length are kept as read but never interpreted.
struct TShortString {
    std::uint8_t Bytes[256] = {};

    std::size_t Length() const { return Bytes[0]; }
    std::string Str() const { return std::string(reinterpret_cast<const char*>(Bytes + 1), Bytes[0]); }
    // Longer texts are cut at 255 characters; the bytes after the text are cleared.
    void Assign(std::string_view text);
};

struct TZLBTrailer {
    std::uint32_t ArchiveCrc = 0;  // CRC-32 of every byte before the trailer
    std::int32_t EntryCount = 0;   // number of registry records
    std::uint8_t Reserved1[8] = {};
    std::int32_t RegistryOffset = 0;  // file offset of the registry
    std::uint8_t RegistryPacked = 0;  // non-zero: the registry is one zlib stream
    std::uint8_t Reserved2[15] = {};
};
static_assert(sizeof(TZLBTrailer) == kZLBTrailerSize);

struct TZLBFileEntry {
    TShortString FileName;      // the entry's name without directory
    TShortString FilePath;      // its directory, used with ExtractWithPath
    std::int32_t DataSize = 0;  // uncompressed length
    std::int32_t Reserved = 0;
    std::int32_t DataOffset = 0;  // file offset of the data
    std::uint32_t FileCrc = 0;    // CRC-32 of the uncompressed data
    std::uint8_t Stored = 0;      // non-zero: the data is not compressed
    std::uint8_t Padding[3] = {};
};
static_assert(sizeof(TZLBFileEntry) == kZLBFileEntrySize);

TZLBTrailer DecodeTrailer(const std::uint8_t* bytes);
void EncodeTrailer(const TZLBTrailer& trailer, std::uint8_t* bytes);

TZLBFileEntry DecodeFileEntry(const std::uint8_t* bytes);
void EncodeFileEntry(const TZLBFileEntry& entry, std::uint8_t* bytes);

}  // namespace qdx
