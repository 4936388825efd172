// Bounds of our own choosing on what a report, an archive or a command line may ask for, so that
// no crafted input costs unbounded time, memory or disk. The README's limits table lists them.
#pragma once

#include <cstdint>

namespace qdx {

// The password entry of an archive: a few passwords, enciphered. Checked before a byte of it is
// read or extracted.
inline constexpr std::int64_t kMaxPasswordEntryBytes = 16 * 1024;
// The password line read from standard input or the terminal.
inline constexpr std::size_t kMaxPasswordLineBytes = 4096;
// Entries of one archive's registry.
inline constexpr std::int64_t kMaxArchiveEntries = 65536;
// Bytes one extraction of a whole archive may write, every entry counted (entries that share
// their data too).
inline constexpr std::int64_t kMaxExtractedBytes = std::int64_t{1} << 30;
// One line of a report document (an item's text keeps 250 characters anyway).
inline constexpr std::size_t kMaxDocumentLineBytes = 4 << 20;
// Pages of one report document (its page index), and the rows of its style table with the bytes
// of their texts. Each is checked when its count is read, before a row is kept.
inline constexpr std::int64_t kMaxDocumentPages = 1'048'576;
inline constexpr std::int64_t kMaxDocumentStyles = 65'536;
inline constexpr std::size_t kMaxStyleTableBytes = 16 << 20;
// Items of one page of a report document: every output lays a page out whole.
inline constexpr std::int64_t kMaxPageItems = 1'000'000;
// Time one thumbnail may spend drawing its page; what is drawn by then is the thumbnail.
inline constexpr int kThumbnailDrawingMs = 4000;
// Resolution of an image export, and the pixels of one page image.
inline constexpr int kMinExportDpi = 10;
inline constexpr int kMaxExportDpi = 1200;
inline constexpr std::int64_t kMaxPagePixels = 150'000'000;
// Pages of one export or print.
inline constexpr int kMaxPagesPerExport = 100'000;

}  // namespace qdx
