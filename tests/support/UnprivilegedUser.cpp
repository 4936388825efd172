/*
 * Runs a callback in a fresh temporary directory as a user other than root and hands back its
 * string. A non-root caller runs it in its own process; for root, a forked child drops its
 * privileges and sends the string through a pipe. Variables the callback sets in that child are
 * lost to the parent.
 */
#include "tests/support/UnprivilegedUser.h"

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <stdexcept>

namespace qdx::testing {

namespace {

constexpr uid_t kNobody = 65534;

std::string RunCatching(const std::function<std::string(const std::string&)>& body, const std::string& dir)
{
    try {
        return body(dir);
    } catch (const std::exception& e) {
        return std::string("exception: ") + e.what();
    }
}

struct Directory {
    std::string path;
    // Owner rights come back first, since a non-root user could not empty a directory whose write
    // permission body removed.
    ~Directory()
    {
        std::error_code ec;
        std::filesystem::permissions(path, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(path, ec);
    }
};

}  // namespace

std::string RunUnprivileged(const std::function<std::string(const std::string& dir)>& body)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "qdx-unprivileged-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp: " + std::string(std::strerror(errno)));
    Directory dir{pattern + "/"};
    if (::geteuid() != 0) return RunCatching(body, dir.path);

    if (::chown(pattern.c_str(), kNobody, kNobody) != 0)
        throw std::runtime_error("chown: " + std::string(std::strerror(errno)));
    int fds[2];
    if (::pipe(fds) != 0) throw std::runtime_error("pipe: " + std::string(std::strerror(errno)));
    const pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("fork: " + std::string(std::strerror(errno)));
    // The child leaves through _exit, so dir's destructor does not run there and the parent alone
    // removes the directory.
    if (child == 0) {
        ::close(fds[0]);
        std::string result;
        // The uid goes last: without root the groups could no longer be changed. The final
        // setuid(0) must fail, proving root cannot be regained.
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0 || ::setuid(0) == 0)
            result = "exception: cannot give up root";
        else
            result = RunCatching(body, dir.path);
        const char* p = result.data();
        std::size_t left = result.size();
        while (left > 0) {
            const ssize_t n = ::write(fds[1], p, left);
            if (n <= 0) break;
            p += n;
            left -= static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string result;
    char buffer[4096];
    // Drained before waitpid, because a result larger than the pipe's buffer would block the child
    // in write while the parent waited.
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        result.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "exception: the unprivileged child failed";
    return result;
}

}  // namespace qdx::testing
