/*
 * Keeps inflated documents as files in a per-user folder and bounds their total size. A lookup
 * joins the folder from DocumentCacheDir and the name from DocumentCacheName in
 * OpenCachedDocument; on a miss, NewCacheFile gives an unnamed file to fill, which KeepCacheFile
 * links under that name before trimming. A file's modification time serves as its time of last
 * use: a lookup renews it and trimming sorts by it.
 */
#include "archive/DocumentCache.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <tuple>
#include <vector>

namespace qdx {

namespace {

// A folder of this user's that only they can enter, made when missing.
bool OwnFolder(const std::string& path)
{
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st {};
    // lstat refuses a symbolic link in the folder's place, wherever it leads. mkdir leaves the
    // mode of an existing folder alone, hence the test for group and other bits.
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & 077) == 0;
}

std::string CacheHome()
{
    // A relative value is passed over, since the cache would then move with the current directory.
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && xdg[0] == '/') return xdg;
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') {
        const passwd* user = ::getpwuid(::geteuid());
        home = user ? user->pw_dir : nullptr;
    }
    return home && home[0] == '/' ? std::string(home) + "/.cache" : std::string();
}

}  // namespace

std::string DocumentCacheDir()
{
    const std::string home = CacheHome();
    if (home.empty()) return {};
    if (::mkdir(home.c_str(), 0700) != 0 && errno != EEXIST) return {};
    const std::string own = home + "/qdxrel";
    const std::string dir = own + "/documents";
    return OwnFolder(own) && OwnFolder(dir) ? dir + "/" : std::string();
}

bool SameArchiveFile(const struct stat& a, const struct stat& b)
{
    // The change time catches a rewrite after which the modification time was set back, as
    // utimensat cannot choose it.
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

std::string DocumentCacheName(const struct stat& archive, std::uint32_t crc)
{
    char name[160];
    // Nanoseconds are padded to nine digits, so 5 ns reads .000000005. The longest name has 117
    // characters and fits the buffer.
    std::snprintf(name, sizeof name, "%llx-%llx-%llx-%llx.%09ld-%llx.%09ld-%08x.qdx",
                  static_cast<unsigned long long>(archive.st_dev), static_cast<unsigned long long>(archive.st_ino),
                  static_cast<unsigned long long>(archive.st_size),
                  static_cast<unsigned long long>(archive.st_mtim.tv_sec), archive.st_mtim.tv_nsec,
                  static_cast<unsigned long long>(archive.st_ctim.tv_sec), archive.st_ctim.tv_nsec, crc);
    return name;
}

int OpenCachedDocument(const std::string& dir, const std::string& name)
{
    const int fd = ::open((dir + name).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        ::close(fd);
        return -1;
    }
    ::futimens(fd, nullptr);  // used now: the last to go when the cache is trimmed
    return fd;
}

// Without a name the file vanishes with its last descriptor, so an inflation that fails midway
// leaves no partial entry.
int NewCacheFile(const std::string& dir) { return ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600); }

void KeepCacheFile(int fd, const std::string& dir, const std::string& name, std::int64_t maxBytes)
{
    // Declared long, inflated short: not worth a place.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size < kMinCachedDocumentBytes) return;
    // This path gives linkat a source for the unnamed file; AT_SYMLINK_FOLLOW makes it link the
    // file itself, not the /proc link.
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    // A file of the same name is the same document, linked by another open of the archive.
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, (dir + name).c_str(), AT_SYMLINK_FOLLOW) != 0 && errno != EEXIST)
        return;
    TrimDocumentCache(dir, maxBytes);
}

void TrimDocumentCache(const std::string& dir, std::int64_t maxBytes)
{
    DIR* folder = ::opendir(dir.c_str());
    if (!folder) return;
    struct Entry {
        timespec used;
        std::int64_t size;
        std::string name;
    };
    std::vector<Entry> entries;
    std::int64_t total = 0;
    while (const dirent* e = ::readdir(folder)) {
        if (e->d_name[0] == '.') continue;
        struct stat st {};
        if (::fstatat(::dirfd(folder), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
        entries.push_back({st.st_mtim, static_cast<std::int64_t>(st.st_size), e->d_name});
        total += entries.back().size;
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return std::tie(a.used.tv_sec, a.used.tv_nsec) < std::tie(b.used.tv_sec, b.used.tv_nsec);
    });
    // With maxBytes 100 and sizes 60, 30, 40 from oldest to newest, removing the 60 leaves 70 and
    // ends the loop. A failed removal stays counted in total, so the next entry is tried too.
    for (const Entry& e : entries) {
        if (total <= maxBytes) break;
        if (::unlinkat(::dirfd(folder), e.name.c_str(), 0) == 0) total -= e.size;
    }
    ::closedir(folder);
}

}  // namespace qdx
