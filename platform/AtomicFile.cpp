#include "platform/AtomicFile.h"

#include "platform/Errors.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <utility>
#include <vector>

namespace qdx {

namespace {

constexpr int kMaxLinks = 40;            // as the kernel allows in one path
constexpr std::size_t kRandomChars = 6;  // after the partial prefix
constexpr const char* kPartialTag = ".part-";
// Bytes gathered before they are handed to the system in one write.
constexpr std::size_t kGatheredBytes = 64 * 1024;

std::string ErrnoText(int error) { return std::strerror(error); }

std::string DirOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a path leads to through its symbolic links (the last component only: folders are
// resolved by the system anyway). A link to nothing leads to the file it would create.
std::string FollowLinks(const std::string& target)
{
    std::string path = target;
    for (int n = 0; n < kMaxLinks; ++n) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        std::vector<char> buffer(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
        const ssize_t length = ::readlink(path.c_str(), buffer.data(), buffer.size());
        if (length < 0) return path;
        const std::string link(buffer.data(), static_cast<std::size_t>(length));
        path = (!link.empty() && link[0] == '/') ? link : DirOf(path) + "/" + link;
    }
    throw EInOutError("Cannot create file " + target + ": " + ErrnoText(ELOOP));
}

std::string RandomChars()
{
    static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char bytes[kRandomChars] = {};
    if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
        // No entropy yet: the clock and the process still make a name unlikely to be taken.
        auto seed = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                    (static_cast<unsigned long long>(::getpid()) << 32);
        for (auto& b : bytes) {
            seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
            b = static_cast<unsigned char>(seed >> 56);
        }
    }
    std::string chars;
    for (unsigned char b : bytes) chars += kAlphabet[b % (sizeof kAlphabet - 1)];
    return chars;
}

// Partial files of a crashed writer of this target: this user's, and locked by nobody.
void RemoveLeftovers(const std::string& prefix)
{
    const std::string dir = DirOf(prefix);
    const std::string start = BaseOf(prefix);
    DIR* folder = ::opendir(dir.c_str());
    if (!folder) return;
    const int dirFd = ::dirfd(folder);
    while (const dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        if (name.size() != start.size() + kRandomChars || name.compare(0, start.size(), start) != 0) continue;
        const int fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) continue;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(dirFd, name.c_str(), 0);
        ::close(fd);
    }
    ::closedir(folder);
}

// Why target may not be replaced as a file of its own; empty when it may.
std::string NotOwnFile(const struct stat& st)
{
    if (S_ISLNK(st.st_mode)) return ErrnoText(ELOOP);
    if (S_ISDIR(st.st_mode)) return ErrnoText(EISDIR);
    if (!S_ISREG(st.st_mode)) return "not a regular file";
    if (st.st_nlink > 1) return "the file has other hard links";
    return {};
}

}  // namespace

std::string PartialFilePrefix(const std::string& target)
{
    std::string name = BaseOf(target);
    const std::size_t room = NAME_MAX - 1 - std::strlen(kPartialTag) - kRandomChars;
    if (name.size() > room) name.resize(room);
    const auto slash = target.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    return dir + "." + name + kPartialTag;
}

AtomicFile::AtomicFile(std::string target, Mode mode) : target_(std::move(target))
{
    final_ = mode == Mode::FollowLinks ? FollowLinks(target_) : target_;
    struct stat st {};
    const bool exists = (mode == Mode::FollowLinks ? ::stat(final_.c_str(), &st) : ::lstat(final_.c_str(), &st)) == 0;
    if (!exists && errno != ENOENT) throw EInOutError("Cannot create file " + target_ + ": " + ErrnoText(errno));
    // The rename replaces the name, never what a link put there later would lead to.
    if (exists && mode == Mode::OwnFileOnly)
        if (const std::string refusal = NotOwnFile(st); !refusal.empty())
            throw EInOutError("Cannot create file " + target_ + ": " + refusal);
    if (exists && (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode))) {
        // Whatever reads there gets the bytes as they come; there is nothing to replace.
        fd_ = ::open(final_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (fd_ < 0) throw EInOutError("Cannot write file " + target_ + ": " + ErrnoText(errno));
        return;
    }
    if (exists && S_ISDIR(st.st_mode)) throw EInOutError("Cannot create file " + target_ + ": it is a folder");
    if (exists && !S_ISREG(st.st_mode))
        throw EInOutError("Cannot create file " + target_ + ": it is not a regular file, and is left as it is");

    const std::string prefix = PartialFilePrefix(final_);
    RemoveLeftovers(prefix);
    // A new file: 0666 less the umask, which the system applies. A replaced one: its own mode,
    // set below past the umask.
    const mode_t createMode = exists ? 0600 : 0666;
    int error = EEXIST;
    for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
        const std::string name = prefix + RandomChars();
        fd_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, createMode);
        if (fd_ >= 0) {
            partial_ = name;
            break;
        }
        error = errno;
    }
    if (fd_ < 0) throw EInOutError("Cannot create file " + target_ + ": " + ErrnoText(error));
    ::flock(fd_, LOCK_EX | LOCK_NB);  // tells a later writer that this one is alive
    if (exists) {
        // Owner first: a change of owner clears the set-user and set-group bits.
        if (st.st_uid != ::geteuid() || st.st_gid != ::getegid()) (void)!::fchown(fd_, st.st_uid, st.st_gid);
        ::fchmod(fd_, st.st_mode & 07777);
    }
}

AtomicFile::~AtomicFile()
{
    if (fd_ < 0) return;
    if (!partial_.empty()) ::unlink(partial_.c_str());
    ::close(fd_);
}

void AtomicFile::Write(const void* data, std::size_t size)
{
    if (fd_ < 0) throw EInOutError("File " + target_ + " is not open");
    const char* p = static_cast<const char*>(data);
    if (pending_.size() + size <= kGatheredBytes) {
        if (pending_.capacity() < kGatheredBytes) pending_.reserve(kGatheredBytes);
        pending_.append(p, size);
        return;
    }
    Flush();
    if (size >= kGatheredBytes)
        WriteThrough(p, size);
    else
        pending_.append(p, size);
}

void AtomicFile::Flush()
{
    WriteThrough(pending_.data(), pending_.size());
    pending_.clear();
}

void AtomicFile::WriteThrough(const char* p, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd_, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw EInOutError("Cannot write file " + target_ + ": " + ErrnoText(errno));
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
}

void AtomicFile::Sync()
{
    if (fd_ < 0) throw EInOutError("File " + target_ + " is not open");
    Flush();
    if (::fsync(fd_) != 0 && errno != EINVAL) throw EInOutError("Cannot write file " + target_ + ": " + ErrnoText(errno));
}

void AtomicFile::Commit()
{
    if (fd_ < 0) throw EInOutError("File " + target_ + " is not open");
    // A failure here leaves the file open, so that the destructor removes the partial file.
    Flush();
    const int fd = std::exchange(fd_, -1);
    if (partial_.empty()) {
        if (::close(fd) != 0) throw EInOutError("Cannot write file " + target_ + ": " + ErrnoText(errno));
        return;
    }
    // Renamed while still open and locked, so no other writer takes it for a leftover.
    int error = 0;
    if (::fsync(fd) != 0 && errno != EINVAL) error = errno;
    if (error == 0 && ::rename(partial_.c_str(), final_.c_str()) != 0) error = errno;
    if (error != 0) ::unlink(partial_.c_str());
    if (::close(fd) != 0 && error == 0) error = errno;
    partial_.clear();
    if (error != 0) throw EInOutError("Cannot write file " + target_ + ": " + ErrnoText(error));
}

}  // namespace qdx
