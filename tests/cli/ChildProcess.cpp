/*
 * Runs a program with given arguments, environment and standard input, and collects its output and
 * exit status under a time limit. RunChild joins the child to three pipes and serves them all from
 * one poll loop, so that neither side blocks for good on a full pipe. Reap then waits for the exit
 * against the same deadline and kills the child if it passes. End of file arrives only once every
 * copy of a write end is closed, so the order of the closes matters. FindProgram turns a bare name
 * into the path that RunChild needs.
 */
#include "tests/cli/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace qdx::testing {

namespace {

using Clock = std::chrono::steady_clock;

// Owns both descriptors; -1 marks a closed end, so CloseEnd may be repeated and the destructor
// closes just what is left. Pass it by pointer or reference, since a copy would close the same
// descriptors again.
struct Pipe {
    int fd[2] = {-1, -1};
    Pipe()
    {
        // Close-on-exec keeps these descriptors out of the child; the dup2 copies made for it lack
        // the flag. A child holding the write end of its own input would never see that input end.
        if (::pipe2(fd, O_CLOEXEC) != 0) throw std::runtime_error(std::string("pipe2: ") + std::strerror(errno));
    }
    ~Pipe()
    {
        CloseEnd(0);
        CloseEnd(1);
    }
    void CloseEnd(int i)
    {
        if (fd[i] >= 0) ::close(fd[i]);
        fd[i] = -1;
    }
};

// Never negative, because poll takes a negative timeout as an endless wait.
int RemainingMs(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
}

// Waits for the child, killing it once the deadline has passed.
int Reap(pid_t pid, Clock::time_point deadline, bool& timedOut)
{
    for (;;) {
        int status = 0;
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        // Death by a signal is reported as in the shell: SIGKILL, 9, gives 137.
        if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (r < 0 && errno != EINTR) return -1;
        // After the kill the loop goes on until waitpid has collected the child, so no zombie is
        // left. If RunChild has already killed it, timedOut is set and this is skipped.
        if (!timedOut && Clock::now() >= deadline) {
            timedOut = true;
            ::kill(pid, SIGKILL);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace

ChildResult RunChild(const std::string& program, const std::vector<std::string>& args, const Environment& env,
                     const std::string& input, int timeoutMs)
{
    // A child that stops reading its input must not take the test down with SIGPIPE.
    static const bool ignoredPipeSignal = (std::signal(SIGPIPE, SIG_IGN), true);
    (void)ignoredPipeSignal;

    Pipe in, out, err;
    std::vector<std::string> envText;
    for (const auto& [name, value] : env) envText.push_back(name + "=" + value);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    // envText must be complete by now: growing it later could move the strings and leave these
    // pointers dangling.
    for (auto& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in.fd[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out.fd[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err.fd[1], STDERR_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // In a session of its own the child has no controlling terminal, so it cannot stop to ask a
    // question there.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t pid = -1;
    // No PATH search takes place. Failure comes back as the return value, not in errno.
    const int rc = ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (rc != 0) throw std::runtime_error("cannot start " + program + ": " + std::strerror(rc));

    // While the parent kept a write end of out or err open, reading would never reach end of file
    // and the loop would run to the deadline.
    in.CloseEnd(0);
    out.CloseEnd(1);
    err.CloseEnd(1);
    ::fcntl(in.fd[1], F_SETFL, O_NONBLOCK);
    // The loop closes the input only after a write, so empty input is ended here.
    if (input.empty()) in.CloseEnd(1);

    ChildResult result;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::size_t written = 0;
    // Unsent input does not keep the loop alive; it ends when both outputs are closed.
    while ((out.fd[0] >= 0 || err.fd[0] >= 0) && !result.timedOut) {
        pollfd fds[3];
        int n = 0;
        for (Pipe* p : {&out, &err}) {
            if (p->fd[0] >= 0) fds[n++] = {p->fd[0], POLLIN, 0};
        }
        // The input comes last, in whichever slot is free: with err closed and out open it is slot
        // 1.
        const int inputSlot = in.fd[1] >= 0 ? n : -1;
        if (inputSlot >= 0) fds[n++] = {in.fd[1], POLLOUT, 0};
        const int ready = ::poll(fds, static_cast<nfds_t>(n), RemainingMs(deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) {
            result.timedOut = true;
            break;
        }
        for (int i = 0; i < n; ++i) {
            // A hangup sets revents too, so what remains in the pipe is still read before read
            // returns 0.
            if (fds[i].revents == 0) continue;
            if (i == inputSlot) {
                const ssize_t w = ::write(in.fd[1], input.data() + written, input.size() - written);
                if (w > 0) written += static_cast<std::size_t>(w);
                // A full pipe just waits for the next round. Other errors, such as EPIPE from a
                // child that stopped reading, end the input without failing the run.
                if ((w < 0 && errno != EAGAIN && errno != EINTR) || written == input.size()) in.CloseEnd(1);
                continue;
            }
            Pipe& p = fds[i].fd == out.fd[0] ? out : err;
            std::string& sink = &p == &out ? result.out : result.err;
            char buffer[8192];
            const ssize_t r = ::read(p.fd[0], buffer, sizeof buffer);
            if (r > 0)
                sink.append(buffer, static_cast<std::size_t>(r));
            else if (r == 0 || (errno != EINTR && errno != EAGAIN))
                p.CloseEnd(0);
        }
    }
    if (result.timedOut) ::kill(pid, SIGKILL);
    result.status = Reap(pid, deadline, result.timedOut);
    return result;
}

// The first executable match in PATH order wins, with /usr/bin and /bin tried last even if PATH is
// unset. The result is empty when nothing matches.
std::string FindProgram(const std::string& name)
{
    std::vector<std::string> dirs;
    if (const char* path = std::getenv("PATH")) {
        std::stringstream s(path);
        for (std::string d; std::getline(s, d, ':');)
            if (!d.empty()) dirs.push_back(d);
    }
    dirs.emplace_back("/usr/bin");
    dirs.emplace_back("/bin");
    for (const auto& d : dirs) {
        const std::string candidate = d + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return "";
}

}  // namespace qdx::testing
