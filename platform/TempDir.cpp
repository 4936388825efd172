#include "platform/TempDir.h"

#include "platform/Errors.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace qdx {

namespace {
std::string ErrnoText() { return std::strerror(errno); }
}  // namespace

std::string PrivateTempDir()
{
    const char* base = std::getenv("TMPDIR");
    std::string dir = (base && *base) ? base : "/tmp";
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    dir += "/qdxrel-" + std::to_string(static_cast<unsigned long>(geteuid()));

    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        throw EInOutError("Cannot create the temporary directory " + dir + ": " + ErrnoText());
    struct stat st {};
    if (lstat(dir.c_str(), &st) != 0)
        throw EInOutError("Cannot read the temporary directory " + dir + ": " + ErrnoText());
    if (S_ISLNK(st.st_mode) || !S_ISDIR(st.st_mode))
        throw EInOutError("The temporary directory " + dir + " is not a plain directory");
    if (st.st_uid != geteuid()) throw EInOutError("The temporary directory " + dir + " belongs to another user");
    if ((st.st_mode & 0077) != 0 && chmod(dir.c_str(), 0700) != 0)
        throw EInOutError("Cannot protect the temporary directory " + dir + ": " + ErrnoText());
    return dir + "/";
}

std::string MakeTempFile(const std::string& dir, const std::string& prefix)
{
    std::string pattern = dir;
    if (!pattern.empty() && pattern.back() != '/') pattern += '/';
    pattern += prefix + "XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    int fd = mkstemp(buffer.data());
    if (fd < 0) throw EInOutError("Cannot create a temporary file in " + dir + ": " + ErrnoText());
    close(fd);
    return std::string(buffer.data());
}

std::string MakeTempSubdir(const std::string& dir, const std::string& prefix)
{
    std::string pattern = dir;
    if (!pattern.empty() && pattern.back() != '/') pattern += '/';
    pattern += prefix + "XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data()))
        throw EInOutError("Cannot create a temporary directory in " + dir + ": " + ErrnoText());
    return std::string(buffer.data()) + "/";
}

AtomicFile::AtomicFile(std::string target) : target_(std::move(target))
{
    std::string dir = ".";
    std::string name = target_;
    if (auto slash = target_.rfind('/'); slash != std::string::npos) {
        dir = target_.substr(0, slash + 1);
        name = target_.substr(slash + 1);
    }
    std::string pattern = (dir == "." ? std::string() : dir) + "." + name + ".XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    fd_ = mkstemp(buffer.data());
    if (fd_ < 0) throw EInOutError("Cannot create file " + target_ + ": " + ErrnoText());
    temp_ = buffer.data();
    fchmod(fd_, 0644 & ~0022);
}

AtomicFile::~AtomicFile()
{
    if (fd_ >= 0) {
        close(fd_);
        unlink(temp_.c_str());
    }
}

void AtomicFile::Write(const void* data, std::size_t size)
{
    if (fd_ < 0) throw EInOutError("File " + target_ + " is not open");
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd_, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw EInOutError("Cannot write file " + target_ + ": " + ErrnoText());
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
}

void AtomicFile::Commit()
{
    if (fd_ < 0) throw EInOutError("File " + target_ + " is not open");
    if (fsync(fd_) != 0 && errno != EINVAL) {
        std::string e = ErrnoText();
        throw EInOutError("Cannot write file " + target_ + ": " + e);
    }
    int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0) {
        std::string e = ErrnoText();
        unlink(temp_.c_str());
        throw EInOutError("Cannot write file " + target_ + ": " + e);
    }
    if (rename(temp_.c_str(), target_.c_str()) != 0) {
        std::string e = ErrnoText();
        unlink(temp_.c_str());
        throw EInOutError("Cannot write file " + target_ + ": " + e);
    }
}

}  // namespace qdx
