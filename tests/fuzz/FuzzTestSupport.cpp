/*
 * Finds fuzz targets by name, reads their input files and runs one input in a forked child, so
 * that a crash or a spent memory limit ends the child and not the test. The child reports over a
 * pipe: one status byte, then the raw Result or a text naming what it caught. The parent reads to
 * the end, reaps the child, sweeps the scratch tree and then turns the message or the exit status
 * into an Isolated.
 */
#include "FuzzTestSupport.h"

#include "fuzz/Scratch.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

// Bounds the memory of every process of these tests under AddressSanitizer; settings given in
// ASAN_OPTIONS still win.
extern "C" const char* __asan_default_options() { return "hard_rss_limit_mb=1024:max_allocation_size_mb=1024"; }

namespace qdx::fuzz::testing {

const Target& TargetNamed(const std::string& name)
{
    for (const auto& t : kTargets)
        if (name == t.name) return t;
    throw std::invalid_argument("no fuzz target " + name);
}

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// A write to a pipe may take only part of the data or be interrupted by a signal, so it goes on
// from where it stopped.
bool WriteAll(int fd, const void* data, std::size_t size)
{
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

Isolated RunIsolated(const Target& target, const std::string& bytes)
{
    // The child shares the scratch tree; whatever a child that died left there is swept away.
    const Scratch& scratch = Scratch::Get();
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) throw std::runtime_error("pipe failed");
    // Output still buffered here would be copied into the child and could be printed twice.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        ::close(pipeFds[0]);
        // Under AddressSanitizer the limit is its hard_rss_limit_mb (see __asan_default_options);
        // an address-space limit would break its shadow memory.
        if (!kAddressSanitizer) {
            // Mebibytes to bytes: 512 << 20 is 536870912.
            const rlim_t limit = static_cast<rlim_t>(kChildMemoryMb) << 20;
            const rlimit rl{limit, limit};
            ::setrlimit(RLIMIT_AS, &rl);
        }
        // Stays 'E' unless the target returns, so whatever is caught below is sent as text.
        char status = 'E';
        Result r;
        std::string what;
        try {
            r = target.run(bytes);
            status = 'R';
        } catch (const std::bad_alloc&) {
            what = "out of memory (std::bad_alloc)";
        } catch (const std::exception& e) {
            what = std::string("exception that is not the system's own: ") + e.what();
        } catch (...) {
            what = "exception of unknown type";
        }
        WriteAll(pipeFds[1], &status, 1);
        if (status == 'R')
            WriteAll(pipeFds[1], &r, sizeof r);
        else
            WriteAll(pipeFds[1], what.data(), what.size());
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string message;
    char buffer[4096];
    // Reading comes before waitpid: a child whose message is larger than the pipe holds would
    // block in write and never exit. The death of the child closes its end of the pipe, which ends
    // the loop too.
    for (;;) {
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        message.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipeFds[0]);
    int wstatus = 0;
    while (::waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {}

    // Comes after waitpid, when the child can no longer add files.
    scratch.Sweep();

    Isolated out;
    // The length must match exactly: a child killed before or while sending its Result falls
    // through to the exit status.
    if (!message.empty() && message[0] == 'R' && message.size() == 1 + sizeof(Result)) {
        out.finished = true;
        std::memcpy(&out.result, message.data() + 1, sizeof(Result));
    } else if (!message.empty() && message[0] == 'E') {
        out.failure = message.substr(1);
    } else if (WIFSIGNALED(wstatus)) {
        out.failure =
            "killed by signal " + std::to_string(WTERMSIG(wstatus)) + " (" + strsignal(WTERMSIG(wstatus)) + ")";
    } else {
        out.failure = "ended with status " + std::to_string(WEXITSTATUS(wstatus));
    }
    return out;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> files;
    std::error_code ec;
    // With the error code, a folder that cannot be opened gives an empty list instead of an
    // exception. Subfolders are not entered.
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        if (e.is_regular_file()) files.push_back(e.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace qdx::fuzz::testing
