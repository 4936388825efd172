/*
 * Converts the archive's trailer and registry records between structs and raw bytes, field by
 * field at fixed offsets. Each decoder mirrors its encoder, so a decoded record encodes back to
 * the same bytes, and an offset changed in one must change in the other. The caller's buffer must
 * span the whole record, since no length is passed.
 */
#include "archive/ArchiveFormat.h"

#include <algorithm>
#include <cstring>

namespace qdx {

namespace {

std::uint32_t GetU32(const std::uint8_t* p)
{
    // Widened before shifting: a byte of 0x80 or more shifted by 24 would overflow int.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::int32_t GetI32(const std::uint8_t* p) { return static_cast<std::int32_t>(GetU32(p)); }

void PutU32(std::uint32_t value, std::uint8_t* p)
{
    // Each cast keeps the low 8 bits: 0x1234 is written as 34 12 00 00.
    p[0] = static_cast<std::uint8_t>(value);
    p[1] = static_cast<std::uint8_t>(value >> 8);
    p[2] = static_cast<std::uint8_t>(value >> 16);
    p[3] = static_cast<std::uint8_t>(value >> 24);
}

void PutI32(std::int32_t value, std::uint8_t* p) { PutU32(static_cast<std::uint32_t>(value), p); }

}  // namespace

void TShortString::Assign(std::string_view text)
{
    const std::size_t length = std::min<std::size_t>(text.size(), 255);
    // EncodeFileEntry writes all 256 bytes, so remains of a longer earlier text would reach the
    // file.
    std::memset(Bytes, 0, sizeof Bytes);
    Bytes[0] = static_cast<std::uint8_t>(length);
    std::memcpy(Bytes + 1, text.data(), length);
}

TZLBTrailer DecodeTrailer(const std::uint8_t* bytes)
{
    TZLBTrailer t;
    t.ArchiveCrc = GetU32(bytes + 0);
    t.EntryCount = GetI32(bytes + 4);
    std::memcpy(t.Reserved1, bytes + 8, sizeof t.Reserved1);
    t.RegistryOffset = GetI32(bytes + 16);
    t.RegistryPacked = bytes[20];
    std::memcpy(t.Reserved2, bytes + 21, sizeof t.Reserved2);
    return t;
}

void EncodeTrailer(const TZLBTrailer& trailer, std::uint8_t* bytes)
{
    PutU32(trailer.ArchiveCrc, bytes + 0);
    PutI32(trailer.EntryCount, bytes + 4);
    std::memcpy(bytes + 8, trailer.Reserved1, sizeof trailer.Reserved1);
    PutI32(trailer.RegistryOffset, bytes + 16);
    bytes[20] = trailer.RegistryPacked;
    // Reserved bytes are carried through, not zeroed; these 15 end the record at 21 + 15 = 36.
    std::memcpy(bytes + 21, trailer.Reserved2, sizeof trailer.Reserved2);
}

TZLBFileEntry DecodeFileEntry(const std::uint8_t* bytes)
{
    TZLBFileEntry e;
    std::memcpy(e.FileName.Bytes, bytes + 0, 256);
    std::memcpy(e.FilePath.Bytes, bytes + 256, 256);
    e.DataSize = GetI32(bytes + 512);
    e.Reserved = GetI32(bytes + 516);
    e.DataOffset = GetI32(bytes + 520);
    e.FileCrc = GetU32(bytes + 524);
    e.Stored = bytes[528];
    // 529 + 3 = 532, the full record.
    std::memcpy(e.Padding, bytes + 529, sizeof e.Padding);
    return e;
}

void EncodeFileEntry(const TZLBFileEntry& entry, std::uint8_t* bytes)
{
    std::memcpy(bytes + 0, entry.FileName.Bytes, 256);
    std::memcpy(bytes + 256, entry.FilePath.Bytes, 256);
    PutI32(entry.DataSize, bytes + 512);
    PutI32(entry.Reserved, bytes + 516);
    PutI32(entry.DataOffset, bytes + 520);
    PutU32(entry.FileCrc, bytes + 524);
    bytes[528] = entry.Stored;
    std::memcpy(bytes + 529, entry.Padding, sizeof entry.Padding);
}

}  // namespace qdx
