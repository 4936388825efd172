#include "platform/TempDir.h"

#include "platform/Errors.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace qdx {

namespace {
std::string ErrnoText() { return std::strerror(errno); }

// Why dir cannot serve as a private folder (empty when it can); a folder of ours that others may
// enter is closed first.
std::string Unusable(const std::string& dir)
{
    struct stat st {};
    if (lstat(dir.c_str(), &st) != 0) return "cannot be read: " + ErrnoText();
    if (S_ISLNK(st.st_mode) || !S_ISDIR(st.st_mode)) return "is not a plain directory";
    if (st.st_uid != geteuid()) return "belongs to another user";
    if ((st.st_mode & 0077) != 0 && chmod(dir.c_str(), 0700) != 0) return "cannot be protected: " + ErrnoText();
    if (access(dir.c_str(), W_OK | X_OK) != 0) return "is not writable";
    return {};
}

// Another private folder when the usual one is taken: the user's runtime folder, else a fresh one.
std::string FallbackDir(const std::string& base, const std::string& uid)
{
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/') {
        std::string dir = runtime;
        while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
        dir += "/qdxrel";
        if ((mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST) && Unusable(dir).empty()) return dir;
    }
    // One made before by this user is used again, so that runs do not pile folders up.
    const std::string prefix = "qdxrel-" + uid + ".";
    if (DIR* dir = opendir(base.c_str())) {
        std::string found;
        while (const dirent* entry = readdir(dir)) {
            if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) != 0) continue;
            const std::string candidate = base + "/" + entry->d_name;
            if (Unusable(candidate).empty()) {
                found = candidate;
                break;
            }
        }
        closedir(dir);
        if (!found.empty()) return found;
    }
    std::string pattern = base + "/" + prefix + "XXXXXX";
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}

std::mutex g_fallbackMutex;
std::map<std::string, std::string> g_fallbacks;  // the usual folder's name -> the one used instead
}  // namespace

std::string PrivateTempDir()
{
    const char* base = std::getenv("TMPDIR");
    std::string root = (base && *base) ? base : "/tmp";
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    const std::string uid = std::to_string(static_cast<unsigned long>(geteuid()));
    const std::string dir = root + "/qdxrel-" + uid;

    std::string problem;
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        problem = "cannot be created: " + ErrnoText();
    else
        problem = Unusable(dir);
    if (problem.empty()) return dir + "/";

    // Taken by someone else (or unusable): work elsewhere instead of refusing to work.
    std::lock_guard<std::mutex> lock(g_fallbackMutex);
    auto known = g_fallbacks.find(dir);
    if (known != g_fallbacks.end() && Unusable(known->second).empty()) return known->second + "/";
    const std::string other = FallbackDir(root, uid);
    if (other.empty()) throw EInOutError("The temporary directory " + dir + " " + problem);
    std::fprintf(stderr, "Warning: the temporary directory %s %s; using %s instead\n", dir.c_str(), problem.c_str(),
                 other.c_str());
    g_fallbacks[dir] = other;
    return other + "/";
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
