#include "platform/AtomicFile.h"

#include "platform/Errors.h"
#include "platform/TempDir.h"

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
#include <unordered_set>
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
    throw EInOutError("Cannot create file " + target + ": " + ErrnoText(ELOOP), target, ErrnoText(ELOOP));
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

// Partial files of crashed writers of targets in dir, whose partial names start with one of
// starts: this user's, and locked by nobody.
void RemoveLeftovers(const std::string& dir, const std::unordered_set<std::string>& starts)
{
    DIR* folder = ::opendir(dir.c_str());
    if (!folder) return;
    const int dirFd = ::dirfd(folder);
    while (const dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        if (name.size() <= kRandomChars || !starts.count(name.substr(0, name.size() - kRandomChars))) continue;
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

// Gives the unnamed file fd the name; false with errno set when it cannot.
bool LinkUnnamed(int fd, const std::string& name)
{
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
    if (errno != ENOENT) return false;
    // Without /proc: the direct way, which wants a privilege.
    return ::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0;
}

// A new partial file "<prefix>XXXXXX", open for writing and locked before any leftover sweep of
// another writer can see it: made unnamed in its folder, locked, then linked under its name.
// Where the system makes no unnamed files it is made under its name, locked, and made again
// when a sweep took it in between. Returns the descriptor and sets name; -1 and error on failure.
int CreateLockedPartial(const std::string& prefix, mode_t createMode, std::string& name, int& error)
{
    constexpr int kFlags = O_WRONLY | O_CLOEXEC | O_NOCTTY;
    bool unnamed = true;
    error = EEXIST;
    for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
        const std::string candidate = prefix + RandomChars();
        int fd = unnamed ? ::open(DirOf(prefix).c_str(), kFlags | O_TMPFILE, createMode) : -1;
        if (unnamed && fd < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            error = errno;
            return -1;
        }
        if (fd >= 0) {
            ::flock(fd, LOCK_EX | LOCK_NB);  // tells a later writer that this one is alive
            if (LinkUnnamed(fd, candidate)) {
                name = candidate;
                return fd;
            }
            error = errno;
            ::close(fd);
            if (error == EEXIST) continue;
            // No link to an unnamed file here (a file system without it, no privilege): named.
            unnamed = false;
            error = EEXIST;
            continue;
        }
        unnamed = false;
        fd = ::open(candidate.c_str(), kFlags | O_CREAT | O_EXCL | O_NOFOLLOW, createMode);
        if (fd < 0) {
            error = errno;
            continue;
        }
        struct stat st {};
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &st) == 0 && st.st_nlink > 0) {
            name = candidate;
            return fd;
        }
        // A sweep holds it, or has removed it already: another name.
        ::close(fd);
        error = EEXIST;
    }
    return -1;
}

constexpr const char* kFolderReason = "it is a folder";
constexpr const char* kNotRegularReason = "it is not a regular file, and is left as it is";

[[noreturn]] void Refuse(const char* action, const std::string& target, const std::string& reason)
{
    throw EInOutError(std::string(action) + " file " + target + ": " + reason, target, reason);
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

bool IsStreamTarget(const std::string& target)
{
    struct stat st {};
    return target == AtomicFile::kStandardOutput ||
           (::stat(target.c_str(), &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode)));
}

void RefuseFolderTarget(const std::string& target)
{
    struct stat st {};
    if ((!target.empty() && target.back() == '/') || (::stat(target.c_str(), &st) == 0 && S_ISDIR(st.st_mode)))
        Refuse("Cannot create", target, kFolderReason);
}

std::string PartialFilePrefix(const std::string& target)
{
    std::string name = BaseOf(target);
    const std::size_t room = NAME_MAX - 1 - std::strlen(kPartialTag) - kRandomChars;
    if (name.size() > room) name.resize(room);
    const auto slash = target.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    return dir + "." + name + kPartialTag;
}

void RemovePartialLeftovers(const std::string& dir, const std::vector<std::string>& targets)
{
    std::unordered_set<std::string> starts;
    for (const std::string& target : targets) starts.insert(BaseOf(PartialFilePrefix(target)));
    RemoveLeftovers(dir, starts);
}

AtomicFile::AtomicFile(std::string target, Mode mode) : AtomicFile(std::move(target), Options{mode}) {}

AtomicFile::AtomicFile(std::string target, const Options& options) : target_(std::move(target))
{
    const Mode mode = options.mode;
    if (target_ == kStandardOutput && mode == Mode::FollowLinks) {
        OpenStream(false);
        return;
    }
    final_ = mode == Mode::FollowLinks ? FollowLinks(target_) : target_;
    struct stat st {};
    const bool exists = (mode == Mode::FollowLinks ? ::stat(final_.c_str(), &st) : ::lstat(final_.c_str(), &st)) == 0;
    if (!exists && errno != ENOENT) Refuse("Cannot create", target_, ErrnoText(errno));
    // The rename replaces the name, never what a link put there later would lead to.
    if (exists && mode == Mode::OwnFileOnly)
        if (const std::string refusal = NotOwnFile(st); !refusal.empty()) Refuse("Cannot create", target_, refusal);
    if (exists && (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode))) {
        // Whatever reads there gets the bytes as they come; there is nothing to replace.
        OpenStream(S_ISFIFO(st.st_mode));
        return;
    }
    if (exists && S_ISDIR(st.st_mode)) Refuse("Cannot create", target_, kFolderReason);
    if (exists && !S_ISREG(st.st_mode)) Refuse("Cannot create", target_, kNotRegularReason);

    const std::string prefix = PartialFilePrefix(final_);
    if (!options.leftoversRemoved) RemoveLeftovers(DirOf(prefix), {BaseOf(prefix)});
    // A new file: 0666 less the umask, which the system applies. A replaced one: its own mode,
    // set below past the umask.
    const mode_t createMode = exists || options.ownerOnly ? 0600 : 0666;
    int error = 0;
    fd_ = CreateLockedPartial(prefix, createMode, partial_, error);
    if (fd_ < 0) Refuse("Cannot create", target_, ErrnoText(error));
    terminationSlot_ = RemoveOnTermination(partial_);
    if (exists) {
        // Owner first: a change of owner clears the set-user and set-group bits.
        if (st.st_uid != ::geteuid() || st.st_gid != ::getegid()) (void)!::fchown(fd_, st.st_uid, st.st_gid);
        if (!options.ownerOnly) ::fchmod(fd_, st.st_mode & 07777);
    }
    if (options.ownerOnly) ::fchmod(fd_, 0600);
}

void AtomicFile::OpenStream(bool fifo)
{
    if (target_ == kStandardOutput) {
        // A copy of the descriptor, so that closing it leaves standard output to the program.
        fd_ = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
        if (fd_ < 0) Refuse("Cannot write", target_, ErrnoText(errno));
        return;
    }
    // Without a reader a FIFO would hold the writer for ever: refused at once instead.
    fd_ = ::open(final_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0 && fifo && errno == ENXIO) Refuse("Cannot write", target_, "nothing reads from the FIFO");
    if (fd_ < 0) Refuse("Cannot write", target_, ErrnoText(errno));
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags >= 0) ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
}

AtomicFile::~AtomicFile()
{
    if (fd_ < 0) return;
    if (!partial_.empty()) ::unlink(partial_.c_str());
    KeepOnTermination(terminationSlot_);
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
            Refuse("Cannot write", target_, ErrnoText(errno));
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
}

const std::string& AtomicFile::FlushedPartial()
{
    Flush();
    return partial_;
}

void AtomicFile::Sync()
{
    if (fd_ < 0) throw EInOutError("File " + target_ + " is not open");
    Flush();
    if (::fsync(fd_) != 0 && errno != EINVAL) Refuse("Cannot write", target_, ErrnoText(errno));
}

void AtomicFile::Commit()
{
    if (fd_ < 0) throw EInOutError("File " + target_ + " is not open");
    // A failure here leaves the file open, so that the destructor removes the partial file.
    Flush();
    const int fd = std::exchange(fd_, -1);
    if (partial_.empty()) {
        if (::close(fd) != 0) Refuse("Cannot write", target_, ErrnoText(errno));
        return;
    }
    // Renamed while still open and locked, so no other writer takes it for a leftover.
    int error = 0;
    if (::fsync(fd) != 0 && errno != EINVAL) error = errno;
    if (error == 0 && ::rename(partial_.c_str(), final_.c_str()) != 0) error = errno;
    if (error != 0) ::unlink(partial_.c_str());
    KeepOnTermination(std::exchange(terminationSlot_, -1));
    if (::close(fd) != 0 && error == 0) error = errno;
    partial_.clear();
    if (error != 0) Refuse("Cannot write", target_, ErrnoText(error));
}

}  // namespace qdx
