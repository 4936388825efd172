#include "fuzz/Scratch.h"

#include "platform/Convert.h"
#include "platform/TempDir.h"

#include <dirent.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <utility>
#include <vector>

namespace qdx::fuzz {

namespace fs = std::filesystem;

namespace {

// Aborting makes the fuzzer report the current input as a crash. It also skips static destructors,
// so the scratch tree stays on disk.
[[noreturn]] void Fail(const std::string& message)
{
    std::fprintf(stderr, "\n==qdx-fuzz== %s\n", message.c_str());
    std::fflush(stderr);
    std::abort();
}

// What a descriptor refers to; empty when it was closed meanwhile.
std::string DescriptorTarget(int fd)
{
    char target[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    // readlink adds no terminating zero, so the string is built from the returned length.
    const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
    return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string();
}

struct Entry {
    std::string name;
    unsigned char type;  // DT_DIR, DT_REG, ...; DT_UNKNOWN where the file system does not say
    ino_t inode;
};

// The entries of an open directory from its start, "." and ".." left out. False when it cannot
// be read (a directory removed meanwhile cannot).
bool ReadEntries(int fd, std::vector<Entry>& out)
{
    out.clear();
    // A held directory's position is at its end after the previous listing; without the rewind the
    // next one would come out empty.
    if (::lseek(fd, 0, SEEK_SET) != 0) return false;
    alignas(dirent64) char buffer[16384];
    for (;;) {
        const ssize_t n = ::getdents64(fd, buffer, sizeof buffer);
        if (n < 0) return false;
        if (n == 0) return true;
        for (ssize_t at = 0; at < n;) {
            const auto* d = reinterpret_cast<const dirent64*>(buffer + at);
            // Records vary in length, so the step is each record's own d_reclen and not the size
            // of the struct.
            at += d->d_reclen;
            const std::string_view name = d->d_name;
            if (name == "." || name == "..") continue;
            out.push_back({std::string(name), d->d_type, d->d_ino});
        }
    }
}

int OpenDirectory(const std::string& path) { return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }

void MakeDir(const std::string& dir)
{
    // A directory that already exists is a failure too.
    if (::mkdir(dir.c_str(), 0700) != 0) Fail("cannot create " + dir);
}

}  // namespace

// ---- Scratch ------------------------------------------------------------------------------

Scratch& Scratch::Get()
{
    static Scratch scratch;
    return scratch;
}

Scratch::Scratch()
{
    const char* parent = std::getenv("QDX_FUZZ_SCRATCH");
    std::string base = (parent && *parent) ? parent : "/tmp";
    ::mkdir(base.c_str(), 0700);
    std::string pattern = base + "/qdxfuzz-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!::mkdtemp(buffer.data())) Fail("cannot create the scratch root below " + base);
    // Absolute, as the descriptors' targets are.
    char* absolute = ::realpath(buffer.data(), nullptr);
    root_ = absolute ? absolute : buffer.data();
    std::free(absolute);
    work_ = root_ + "/work";
    MakeDir(work_);
    ::setenv("TMPDIR", root_.c_str(), 1);
    // No document cache (a cache home that cannot hold folders), so that inputs leave nothing
    // behind outside the scratch root.
    ::setenv("XDG_CACHE_HOME", "/dev/null", 1);
    sharedDir_ = PrivateTempDir();
    if (!sharedDir_.empty() && sharedDir_.back() == '/') sharedDir_.pop_back();
    privateDir_ = ProcessTempDir();
    if (!privateDir_.empty() && privateDir_.back() == '/') privateDir_.pop_back();
    lockFile_ = privateDir_ + "/lock";
    gridLink_ = privateDir_ + "/LPT1PRN.PRN";
    if (::symlink("/dev/null", gridLink_.c_str()) != 0) Fail("cannot create " + gridLink_);
    // Numbers in documents use '.', whatever the machine's locale says.
    SetDecimalSeparator('.');
    // Inputs allocate and free the same large buffers over and over: freed memory stays with
    // the process instead of going back to the system and faulting in again, zeroed, for the
    // next input. (The sanitizers' allocator keeps its own.)
    ::mallopt(M_MMAP_THRESHOLD, 16 << 20);
    ::mallopt(M_TRIM_THRESHOLD, 64 << 20);
}

Scratch::~Scratch()
{
    for (const auto& h : held_)
        if (h.fd >= 0) ::close(h.fd);
    if (procFds_ >= 0) ::close(procFds_);
    std::error_code ec;
    fs::remove_all(root_, ec);
}

// True only when the descriptors were opened anew in this call, which tells StartInput that its
// baseline no longer holds.
bool Scratch::HoldDirectories() const
{
    const int pid = static_cast<int>(::getpid());
    if (pid == heldBy_) return false;
    // A forked child shares the parent's descriptors and their positions: it opens its own.
    for (const auto& h : held_)
        if (h.fd >= 0) ::close(h.fd);
    if (procFds_ >= 0) ::close(procFds_);
    held_.clear();
    // The root must come first: Walk starts from the front element. The inode stored with each
    // path lets Walk notice a directory that was replaced by another of the same name.
    for (const std::string* dir : {&root_, &work_, &sharedDir_, &privateDir_}) {
        Held h{*dir, OpenDirectory(*dir), 0};
        struct stat st {};
        if (h.fd < 0 || ::fstat(h.fd, &st) != 0) Fail("cannot open " + *dir);
        h.inode = st.st_ino;
        held_.push_back(std::move(h));
    }
    procFds_ = OpenDirectory("/proc/self/fd");
    if (procFds_ < 0) Fail("cannot open /proc/self/fd");
    heldBy_ = pid;
    return true;
}

bool Scratch::SameDescriptorsOpen() const
{
    // The system counts a process's descriptors in the size of /proc/self/fd (Linux 6.2 on;
    // 0 before). As many as before, all of those before still open: no other is.
    struct stat st {};
    if (::fstat(procFds_, &st) != 0 || st.st_size == 0) return false;
    // With a baseline of 0, 1, 2 and 5 the size must be 5. If 5 was closed and 7 opened, the count
    // still agrees, but the query for 5 fails below.
    if (static_cast<std::size_t>(st.st_size) != descriptors_.size() + 1) return false;  // + the listing's own
    for (const int fd : descriptors_)
        if (::fcntl(fd, F_GETFD) < 0) return false;
    return true;
}

std::vector<int> Scratch::OpenDescriptors() const
{
    std::vector<Entry> entries;
    if (!ReadEntries(procFds_, entries)) Fail("cannot list /proc/self/fd");
    std::vector<int> fds;
    for (const auto& e : entries) {
        const int fd = std::atoi(e.name.c_str());
        if (fd != procFds_) fds.push_back(fd);
    }
    return fds;
}

// Lists a directory's tree into out, each directory before its content. A heldFd of -1, or one
// that can no longer be read, falls back to opening the path; a directory that cannot be opened
// adds nothing.
void Scratch::Walk(const std::string& dir, int heldFd, std::vector<std::string>& out) const
{
    std::vector<Entry> entries;
    if (heldFd < 0 || !ReadEntries(heldFd, entries)) {
        const int fd = OpenDirectory(dir);
        if (fd < 0) return;
        ReadEntries(fd, entries);
        ::close(fd);
    }
    for (const auto& e : entries) {
        const std::string path = dir + "/" + e.name;
        out.push_back(path);
        bool isDir = e.type == DT_DIR;
        if (e.type == DT_UNKNOWN) {
            struct stat st {};
            // lstat does not follow links, so a link to a directory is listed but not entered.
            isDir = ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        }
        if (!isDir) continue;
        // A held directory replaced by another of its name is listed by its path.
        int fd = -1;
        for (const auto& h : held_)
            if (h.path == path && h.inode == e.inode) fd = h.fd;
        Walk(path, fd, out);
    }
}

void Scratch::Walk(std::vector<std::string>& out) const
{
    const Held& root = held_.front();
    Walk(root.path, root.fd, out);
}

// Empties the tree down to the fixed paths. Each directory is listed completely before anything in
// it is removed, so the removal does not disturb the iteration; errors are ignored.
void Scratch::Sweep() const
{
    auto entries = [](const std::string& dir) {
        std::vector<fs::path> found;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(dir, ec)) found.push_back(e.path());
        return found;
    };
    std::error_code ec;
    for (const auto& path : entries(root_)) {
        if (path == work_) {
            for (const auto& inner : entries(path.string())) fs::remove_all(inner, ec);
        } else if (path == sharedDir_) {
            for (const auto& inner : entries(path.string())) {
                if (inner != privateDir_) fs::remove_all(inner, ec);
                if (inner != privateDir_) continue;
                for (const auto& own : entries(inner.string()))
                    if (own != lockFile_ && own != gridLink_) fs::remove_all(own, ec);
            }
        } else {
            fs::remove_all(path, ec);
        }
    }
}

void Scratch::StartInput()
{
    // The descriptors of the last input's start, when they are the ones open now: listing
    // /proc/self/fd costs more than asking after each.
    if (!HoldDirectories() && !descriptors_.empty() && SameDescriptorsOpen()) return;
    descriptors_ = OpenDescriptors();
    // CheckClean looks descriptors up with a binary search.
    std::sort(descriptors_.begin(), descriptors_.end());
}

std::string Scratch::FreshFolder(const std::string& prefix)
{
    StartInput();
    return MakeTempSubdir(work_ + "/", prefix);
}

void Scratch::WriteFile(const std::string& name, std::string_view bytes)
{
    std::FILE* f = std::fopen(name.c_str(), "wb");
    if (!f) Fail("cannot write " + name);
    // Writing zero bytes would return 0 and look like a failure, so empty input skips the call and
    // leaves an empty file.
    if (!bytes.empty() && std::fwrite(bytes.data(), bytes.size(), 1, f) != 1) Fail("cannot write " + name);
    std::fclose(f);
}

void Scratch::Remove(const std::string& folder)
{
    std::error_code ec;
    // A folder that is already gone is no error here.
    fs::remove_all(folder, ec);
    if (ec) Fail("cannot remove " + folder + ": " + ec.message());
}

namespace {

std::string Trimmed(std::string path)
{
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

bool Below(const std::string& path, const std::string& tree)
{
    // The slash test keeps siblings apart: "/t/load2" begins with "/t/load" but has '2' where the
    // slash must be.
    return path == tree ||
           (path.size() > tree.size() && path.compare(0, tree.size(), tree) == 0 && path[tree.size()] == '/');
}

// "<prefix>XXXXXX" as mkstemp and mkdtemp make them.
bool TempName(const std::string& name, const char* prefix)
{
    const std::string p = prefix;
    if (name.size() != p.size() + 6 || name.compare(0, p.size(), p) != 0) return false;
    for (std::size_t i = p.size(); i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

}  // namespace

// Paths in allowed match exactly, without their content, while trees also cover everything below
// them. All offending paths are gathered first, so that one failure names them all.
void Scratch::CheckConfined(const char* target, const std::vector<std::string>& allowed,
                            const std::vector<std::string>& trees) const
{
    HoldDirectories();
    std::vector<std::string> paths;
    Walk(paths);
    std::vector<std::string> roots;
    for (const auto& t : trees) roots.push_back(Trimmed(t));
    std::string text;
    for (const auto& p : paths) {
        if (Fixed(p)) continue;
        bool ok = false;
        for (const auto& a : allowed) ok = ok || p == Trimmed(a);
        for (const auto& t : roots) ok = ok || Below(p, t);
        if (!ok && Below(p, privateDir_)) {
            // The private directory itself is a fixed path and was skipped, so something follows
            // its slash. For "klvAb12Cd/a.txt" the first part is "klvAb12Cd" and the path passes
            // as nested; below a "qdx" name nested paths are refused.
            const std::string rest = p.substr(privateDir_.size() + 1);
            const std::string first = rest.substr(0, rest.find('/'));
            const bool nested = first.size() < rest.size();
            ok = TempName(first, "klv") || TempName(first, "passwd") || (!nested && TempName(first, "qdx"));
        }
        if (!ok) text += "  " + p + "\n";
    }
    if (!text.empty()) Fail(std::string(target) + ": written outside the destination:\n" + text);
}

bool Scratch::Fixed(const std::string& path) const
{
    return path == work_ || path == sharedDir_ || path == privateDir_ || path == lockFile_ || path == gridLink_;
}

// The paths in kept excuse both a file in the tree and an open descriptor that refers to it.
void Scratch::CheckClean(const char* target, const std::vector<std::string>& kept) const
{
    HoldDirectories();
    const auto isKept = [&kept](const std::string& path) {
        return std::find(kept.begin(), kept.end(), path) != kept.end();
    };
    std::vector<std::string> paths;
    Walk(paths);
    std::vector<std::string> unexpected;
    for (const auto& p : paths)
        if (!Fixed(p) && !isKept(p)) unexpected.push_back(p);
    if (!unexpected.empty()) {
        std::string text;
        for (const auto& p : unexpected) text += "  " + p + "\n";
        Fail(std::string(target) + ": files left behind or written outside the destination:\n" + text);
    }
    const auto newlyOpen = [this, &isKept] {
        std::vector<std::pair<int, std::string>> open;
        for (const int fd : OpenDescriptors()) {
            if (std::binary_search(descriptors_.begin(), descriptors_.end(), fd)) continue;
            // A descriptor that is gone by now was closed meanwhile: no leak.
            std::string what = DescriptorTarget(fd);
            if (!what.empty() && !isKept(what)) open.emplace_back(fd, std::move(what));
        }
        return open;
    };
    // The cheap test comes first; only when it fails are the descriptors listed and their targets
    // read.
    if (SameDescriptorsOpen()) return;
    std::vector<std::pair<int, std::string>> open = newlyOpen();
    if (open.empty()) return;
    // The sanitizers' own threads read files of /proc now and then: a leak is still open after a
    // pause, a passing read is not.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const std::vector<std::pair<int, std::string>> later = newlyOpen();
    std::string opened;
    // Number and target must both match, so a number reused for another file during the pause is
    // not reported.
    for (const auto& [fd, what] : open)
        if (std::find(later.begin(), later.end(), std::make_pair(fd, what)) != later.end())
            opened += "  " + std::to_string(fd) + " -> " + what + "\n";
    if (!opened.empty()) Fail(std::string(target) + ": file descriptors left open:\n" + opened);
}

// ---- Archive inputs -----------------------------------------------------------------------

void RefreshArchiveCrc(std::string& bytes)
{
    if (bytes.size() < 36 || static_cast<unsigned char>(bytes.back()) == 0xFF) return;
    // The checksum covers all but the last 36 bytes and is stored, lowest byte first, in the first
    // four of them. For 100 bytes it covers 0 to 63 and goes to 64 to 67. Shorter inputs, and
    // those ending in 0xFF, are left unchanged.
    const std::size_t body = bytes.size() - 36;
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(body));
    for (int i = 0; i < 4; ++i) bytes[body + i] = static_cast<char>((crc >> (8 * i)) & 0xFF);
}

std::uint8_t ArchiveOptions(std::string_view bytes)
{
    if (bytes.size() < 36) return 0;
    // The ninth of the last 36 bytes: index 72 in an input of 100.
    return static_cast<std::uint8_t>(bytes[bytes.size() - 36 + 8]);
}

}  // namespace qdx::fuzz
