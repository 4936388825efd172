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

}  // namespace qdx
