// The documents of large report archives, inflated once into the user's cache folder and read
// in place by the next open of the same archive file: a long report then opens without being
// inflated again, and its document is never held in memory. An entry is named after what
// identifies its archive file (device, inode, size, modification and change times) and the CRC
// of the archive's trailer, so that a changed archive never finds the entry of its earlier
// content; an entry is linked in place only once the archive was read whole with every check
// passed, so that opening it refuses nothing the archive would not have refused.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>

namespace qdx {

// Documents shorter than this are inflated into memory, where they cost little.
inline constexpr std::int64_t kMinCachedDocumentBytes = std::int64_t{16} << 20;
// Bytes the cache keeps; past it, the entries used longest ago go first.
inline constexpr std::int64_t kMaxDocumentCacheBytes = std::int64_t{2} << 30;

// "$XDG_CACHE_HOME/qdxrel/documents/" (default "~/.cache/..."), made 0700 on first use; empty
// when it cannot be made or is not a folder of this user's that only they can enter.
std::string DocumentCacheDir();

// Whether two looks at an archive file saw the same file, unchanged.
bool SameArchiveFile(const struct stat& a, const struct stat& b);

// The entry's name for the archive file seen as archive whose trailer carries crc.
std::string DocumentCacheName(const struct stat& archive, std::uint32_t crc);

// The entry name in dir, opened for reading and marked as just used; -1 when there is none of
// this user's.
int OpenCachedDocument(const std::string& dir, const std::string& name);

// A new unnamed file in dir to write an entry into; -1 when the folder's file system has none.
int NewCacheFile(const std::string& dir);

// Links the file fd (from NewCacheFile, whole) into dir as name, unless another process did
// first or it is shorter than kMinCachedDocumentBytes, then trims the cache to maxBytes.
// Failures leave the cache without the entry.
void KeepCacheFile(int fd, const std::string& dir, const std::string& name,
                   std::int64_t maxBytes = kMaxDocumentCacheBytes);

// Removes the entries of dir used longest ago while they hold more than maxBytes.
void TrimDocumentCache(const std::string& dir, std::int64_t maxBytes);

}  // namespace qdx
