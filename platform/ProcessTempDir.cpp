// The running process's own temporary folder: made under a lock, reclaimed after the process is
// gone (by the next process of the same user), deleted on the termination signals.
#include "platform/Errors.h"
#include "platform/TempDir.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

namespace qdx {

namespace {

constexpr const char* kRunPrefix = "run-";
constexpr const char* kStagingPrefix = ".new-";
constexpr const char* kLockName = "lock";
// A folder still being made has no lock for a moment; one that stays so longer was abandoned.
constexpr std::time_t kStagingGraceSeconds = 60;
// A folder its process left at a normal exit holds only what the user was told of (a Ctrl+R or
// Ctrl+P file): kept long enough to be opened, then reclaimed like the rest.
constexpr std::time_t kToldFilesKeptSeconds = 24 * 60 * 60;
// Older versions kept their files directly in the private folder, with neither a lock nor a
// pid: a day without a change, and no process holding any of it open, tells they are gone.
constexpr std::time_t kOldNamesKeptSeconds = 24 * 60 * 60;
constexpr int kMaxDepth = 64;
constexpr int kMaxRegistered = 16;
constexpr std::size_t kMaxPath = 4096;

// The folders the signal handler deletes: fixed storage, filled before a handler can see it.
struct RegisteredFolder {
    pid_t owner;  // a child forked without exec keeps the table but owns none of it
    char path[kMaxPath];
};
RegisteredFolder g_registered[kMaxRegistered];
std::atomic<int> g_registeredCount{0};

// The partial files being written beside their targets, which the handler deletes too: a slot
// is free, being filled, or holds a path the handler may read.
enum SlotState : int { kSlotFree, kSlotFilling, kSlotHeld };
constexpr int kMaxPartialFiles = 64;
struct PartialFileSlot {
    std::atomic<int> state{kSlotFree};
    pid_t owner;
    char path[kMaxPath];
};
PartialFileSlot g_partialFiles[kMaxPartialFiles];

struct OwnFolder {
    std::string path;
    int lockFd = -1;
    pid_t owner = 0;
};
std::mutex g_mutex;
std::map<std::string, OwnFolder> g_own;  // private folder -> this process's folder in it
std::set<std::string> g_givenUp;         // what a sweep of this process could not remove

struct LinuxDirent64 {
    std::uint64_t d_ino;
    std::int64_t d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[1];
};

bool IsDotOrDotDot(const char* name) { return name[0] == '.' && (!name[1] || (name[1] == '.' && !name[2])); }

// Deletes name (below the open folder parentFd) with everything in it, following no link; false
// when something of it stays (a folder deeper than kMaxDepth, an entry the system refuses to
// remove). Uses only async-signal-safe calls, so the termination handler can run it.
bool RemoveTreeAt(int parentFd, const char* name, int depth)
{
    if (::unlinkat(parentFd, name, 0) == 0 || errno == ENOENT) return true;
    if (errno != EISDIR && errno != EPERM) return false;
    if (depth < kMaxDepth) {
        const int fd = ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) {
            // A folder of ours closed to writing is opened again, so that what it holds can go.
            struct stat st {};
            if (::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() && (st.st_mode & S_IRWXU) != S_IRWXU)
                ::fchmod(fd, (st.st_mode & 07777) | S_IRWXU);
            alignas(8) char buffer[4096];
            // Entries are removed as they are read, which may hide others from the same reading:
            // the folder is read again while a reading removes something.
            for (bool removed = true; removed;) {
                removed = false;
                ::lseek(fd, 0, SEEK_SET);
                for (;;) {
                    const long n = ::syscall(SYS_getdents64, fd, buffer, sizeof buffer);
                    if (n <= 0) break;
                    for (long at = 0; at < n;) {
                        const auto* entry = reinterpret_cast<const LinuxDirent64*>(buffer + at);
                        at += entry->d_reclen;
                        if (IsDotOrDotDot(entry->d_name)) continue;
                        bool gone;
                        if (entry->d_type == DT_DIR)
                            gone = RemoveTreeAt(fd, entry->d_name, depth + 1);
                        else
                            gone = ::unlinkat(fd, entry->d_name, 0) == 0 ||
                                   (errno == EISDIR && RemoveTreeAt(fd, entry->d_name, depth + 1));
                        removed |= gone;
                    }
                }
            }
            ::close(fd);
        }
    }
    return ::unlinkat(parentFd, name, AT_REMOVEDIR) == 0 || errno == ENOENT;
}

bool RemoveTree(const std::string& path) { return RemoveTreeAt(AT_FDCWD, path.c_str(), 0); }

void OnTerminationSignal(int signalNumber)
{
    const int saved = errno;
    const int count = g_registeredCount.load();
    const pid_t self = ::getpid();
    for (int i = 0; i < count && i < kMaxRegistered; ++i)
        if (g_registered[i].owner == self) RemoveTreeAt(AT_FDCWD, g_registered[i].path, 0);
    for (PartialFileSlot& slot : g_partialFiles)
        if (slot.state.load() == kSlotHeld && slot.owner == self) ::unlink(slot.path);
    errno = saved;
    // End the way the signal ends a process, so the parent sees it.
    ::signal(signalNumber, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signalNumber);
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(signalNumber);
}

// Signals the program neither handles nor ignores delete the folders before they end it.
void InstallTerminationCleanup()
{
    static std::once_flag once;
    std::call_once(once, [] {
        for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
            struct sigaction current {};
            if (::sigaction(signalNumber, nullptr, &current) != 0) continue;
            if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL) continue;
            struct sigaction action {};
            action.sa_handler = OnTerminationSignal;
            sigemptyset(&action.sa_mask);
            ::sigaction(signalNumber, &action, nullptr);
        }
    });
}

// At a normal exit the lock goes, and the folder with it when nothing the user was told of
// stayed inside.
void ReleaseAtExit()
{
    // Another thread may still hold the mutex at exit; the folders are released all the same.
    const bool locked = g_mutex.try_lock();
    for (auto& [privateDir, own] : g_own) {
        if (own.owner != ::getpid()) continue;
        ::unlink((own.path + kLockName).c_str());
        if (own.lockFd >= 0) ::close(own.lockFd);
        own.lockFd = -1;
        ::rmdir(own.path.c_str());
    }
    if (locked) g_mutex.unlock();
}

// Leaves what could not be removed to a later start: said once, and not tried again by this one.
void GiveUp(const std::string& path)
{
    if (!g_givenUp.insert(path).second) return;
    std::fprintf(stderr, "Warning: cannot remove %s, left by a run that has ended; it stays in place\n", path.c_str());
}

bool GivenUp(const std::string& path) { return g_givenUp.count(path) != 0; }

bool StartsWith(const char* name, const char* prefix) { return std::strncmp(name, prefix, std::strlen(prefix)) == 0; }

// Deletes the folders of processes that are gone: their lock is free (killed), or was removed at
// their exit a day ago. A live process holds its lock, so nothing of it is touched.
void SweepDeadFolders(const std::string& privateDir)
{
    DIR* dir = ::opendir(privateDir.c_str());
    if (!dir) return;
    const std::time_t now = std::time(nullptr);
    while (const dirent* entry = ::readdir(dir)) {
        const bool run = StartsWith(entry->d_name, kRunPrefix);
        const bool staging = StartsWith(entry->d_name, kStagingPrefix);
        if (!run && !staging) continue;
        const std::string folder = privateDir + entry->d_name;
        if (GivenUp(folder)) continue;
        struct stat st {};
        if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) continue;
        // A folder being made has its lock before the lock is held: until the grace has passed a
        // free lock there means nothing.
        if (staging && now - st.st_mtime <= kStagingGraceSeconds) continue;
        const int lockFd = ::open((folder + "/" + kLockName).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        bool dead;
        if (lockFd < 0)
            dead = errno == ENOENT && (staging || now - st.st_mtime > kToldFilesKeptSeconds);
        else
            dead = ::flock(lockFd, LOCK_EX | LOCK_NB) == 0;
        if (dead && !RemoveTree(folder)) GiveUp(folder);
        if (lockFd >= 0) ::close(lockFd);
    }
    ::closedir(dir);
}

constexpr std::size_t kUniqueChars = 6;  // what mkstemp and mkdtemp put after a prefix

bool IsUniqueChars(const char* text)
{
    std::size_t n = 0;
    for (; text[n]; ++n)
        if (!std::isalnum(static_cast<unsigned char>(text[n]))) return false;
    return n == kUniqueChars;
}

// A name older versions gave the entries they kept directly in the private folder: item
// stores, archive and PDF staging files, extraction and password folders, the viewer's
// outputs and their partial files.
bool IsOldName(const char* name, bool isDirectory)
{
    for (const char* prefix : {"klv", "passwd"})
        if (StartsWith(name, prefix) && IsUniqueChars(name + std::strlen(prefix))) return isDirectory;
    for (const char* prefix : {"ZLB", "qdx", "pdf"})
        if (StartsWith(name, prefix) && IsUniqueChars(name + std::strlen(prefix))) return !isDirectory;
    for (const char* output : {"QDXRTF.RTF", "~QDXMATRX.~", "LPT1PRN.PRN"}) {
        if (std::strcmp(name, output) == 0) return !isDirectory;
        if (name[0] != '.' || !StartsWith(name + 1, output)) continue;
        const char* rest = name + 1 + std::strlen(output);
        // ".<name>.part-XXXXXX" now, ".<name>.XXXXXX" before.
        if (StartsWith(rest, ".part-"))
            rest += std::strlen(".part-");
        else if (rest[0] == '.')
            ++rest;
        else
            continue;
        if (IsUniqueChars(rest)) return !isDirectory;
    }
    return false;
}

using FileId = std::pair<dev_t, ino_t>;

// The files and folders that the processes this user may look at hold open or work in.
std::set<FileId> FilesInUse()
{
    std::set<FileId> inUse;
    DIR* proc = ::opendir("/proc");
    if (!proc) return inUse;
    const auto note = [&](const std::string& path) {
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0) inUse.insert({st.st_dev, st.st_ino});
    };
    while (const dirent* process = ::readdir(proc)) {
        if (!std::isdigit(static_cast<unsigned char>(process->d_name[0]))) continue;
        const std::string base = std::string("/proc/") + process->d_name;
        note(base + "/cwd");
        DIR* fds = ::opendir((base + "/fd").c_str());
        if (!fds) continue;
        while (const dirent* fd = ::readdir(fds))
            if (!IsDotOrDotDot(fd->d_name)) note(base + "/fd/" + fd->d_name);
        ::closedir(fds);
    }
    ::closedir(proc);
    return inUse;
}

// True when name (below parentFd), and everything in it, is this user's, no link, unchanged
// since before cutoff and open in no process.
bool LongUnused(int parentFd, const char* name, std::time_t cutoff, const std::set<FileId>& inUse, int depth)
{
    struct stat st {};
    if (::fstatat(parentFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISLNK(st.st_mode)) return false;
    if (st.st_uid != ::geteuid() || st.st_mtime > cutoff || inUse.count({st.st_dev, st.st_ino})) return false;
    if (!S_ISDIR(st.st_mode)) return true;
    if (depth >= kMaxDepth) return false;
    const int fd = ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return false;
    }
    bool unused = true;
    while (const dirent* entry = ::readdir(dir))
        if (!IsDotOrDotDot(entry->d_name) && !LongUnused(fd, entry->d_name, cutoff, inUse, depth + 1)) {
            unused = false;
            break;
        }
    ::closedir(dir);
    return unused;
}

// Deletes what older versions left directly in the private folder once it is long unused.
void SweepOldNames(const std::string& privateDir)
{
    DIR* dir = ::opendir(privateDir.c_str());
    if (!dir) return;
    const int dirFd = ::dirfd(dir);
    std::vector<std::string> candidates;
    while (const dirent* entry = ::readdir(dir)) {
        struct stat st {};
        if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISLNK(st.st_mode) &&
            IsOldName(entry->d_name, S_ISDIR(st.st_mode)))
            candidates.push_back(entry->d_name);
    }
    if (!candidates.empty()) {
        const std::set<FileId> inUse = FilesInUse();  // read only when there is something to judge
        const std::time_t cutoff = std::time(nullptr) - kOldNamesKeptSeconds;
        for (const std::string& name : candidates)
            if (!GivenUp(privateDir + name) && LongUnused(dirFd, name.c_str(), cutoff, inUse, 0) &&
                !RemoveTreeAt(dirFd, name.c_str(), 0))
                GiveUp(privateDir + name);
    }
    ::closedir(dir);
}

bool StillThere(const OwnFolder& own)
{
    struct stat st {};
    return ::lstat((own.path + kLockName).c_str(), &st) == 0;
}

// Made under a staging name and renamed once locked, so that no sweep ever sees it unlocked.
OwnFolder MakeOwnFolder(const std::string& privateDir)
{
    const std::string staging = MakeTempSubdir(privateDir, kStagingPrefix);
    OwnFolder own;
    own.owner = ::getpid();
    own.lockFd = ::open((staging + kLockName).c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (own.lockFd < 0 || ::flock(own.lockFd, LOCK_EX) != 0) {
        const std::string reason = std::strerror(errno);
        if (own.lockFd >= 0) ::close(own.lockFd);
        RemoveTree(staging);
        throw EInOutError("Cannot create a temporary directory in " + privateDir + ": " + reason);
    }
    const std::string suffix = staging.substr(privateDir.size() + std::strlen(kStagingPrefix));
    own.path = privateDir + kRunPrefix + std::to_string(static_cast<long>(::getpid())) + "-" + suffix;
    std::string target = own.path;
    target.pop_back();  // the rename takes no trailing '/'
    std::string source = staging;
    source.pop_back();
    if (::rename(source.c_str(), target.c_str()) != 0) {
        const std::string reason = std::strerror(errno);
        ::close(own.lockFd);
        RemoveTree(staging);
        throw EInOutError("Cannot create a temporary directory in " + privateDir + ": " + reason);
    }
    return own;
}

}  // namespace

std::string ProcessTempDir()
{
    const std::string privateDir = PrivateTempDir();
    std::lock_guard<std::mutex> lock(g_mutex);
    auto known = g_own.find(privateDir);
    // A child forked without exec shares its parent's folder (and its lock); only the one that
    // made a folder deletes it.
    if (known != g_own.end() && StillThere(known->second)) return known->second.path;
    if (known != g_own.end() && known->second.lockFd >= 0) ::close(known->second.lockFd);

    SweepDeadFolders(privateDir);
    SweepOldNames(privateDir);
    OwnFolder own = MakeOwnFolder(privateDir);
    if (g_own.empty()) std::atexit(ReleaseAtExit);
    const int slot = g_registeredCount.load();
    if (slot < kMaxRegistered && own.path.size() < kMaxPath) {
        g_registered[slot].owner = own.owner;
        std::memcpy(g_registered[slot].path, own.path.c_str(), own.path.size() + 1);
        g_registeredCount.store(slot + 1);
        InstallTerminationCleanup();
    }
    g_own[privateDir] = own;
    return own.path;
}

int RemoveOnTermination(const std::string& path)
{
    if (path.size() >= kMaxPath) return -1;
    for (int i = 0; i < kMaxPartialFiles; ++i) {
        PartialFileSlot& slot = g_partialFiles[i];
        int expected = kSlotFree;
        if (!slot.state.compare_exchange_strong(expected, kSlotFilling)) continue;
        slot.owner = ::getpid();
        std::memcpy(slot.path, path.c_str(), path.size() + 1);
        slot.state.store(kSlotHeld);
        InstallTerminationCleanup();
        return i;
    }
    return -1;
}

void KeepOnTermination(int slot)
{
    if (slot >= 0 && slot < kMaxPartialFiles) g_partialFiles[slot].state.store(kSlotFree);
}

}  // namespace qdx
