#include "cli/PasswordPrompt.h"
#include "cli/Language.h"

#include "archive/PasswordEntry.h"
#include "platform/Cp1252.h"
#include "platform/Errors.h"
#include "platform/Limits.h"
#include "session/PasswordRule.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace qdx::cli {

namespace {

// Echo off on a terminal for as long as it lives.
class EchoOff {
public:
    explicit EchoOff(int fd) : fd_(fd)
    {
        // When the settings can't be read, active_ stays false and the destructor leaves the
        // terminal alone.
        if (tcgetattr(fd_, &saved_) != 0) return;
        termios quiet = saved_;
        // ECHONL goes too, since in line mode it would echo the newline even with ECHO off.
        quiet.c_lflag &= static_cast<tcflag_t>(~(ECHO | ECHONL));
        // Line mode makes a terminal read wait for a whole line and leaves backspace editing to
        // the terminal.
        quiet.c_lflag |= ICANON;
        // TCSAFLUSH also discards input typed but not yet read, so keys struck before echo went
        // off don't become part of the password.
        active_ = tcsetattr(fd_, TCSAFLUSH, &quiet) == 0;
    }
    ~EchoOff()
    {
        if (active_) tcsetattr(fd_, TCSAFLUSH, &saved_);
    }
    // A copy would restore the terminal a second time, possibly after its descriptor was closed.
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

private:
    int fd_;
    termios saved_{};
    bool active_ = false;
};

void WriteAll(int fd, const std::string& text)
{
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        // A signal may interrupt the call before anything was written; the same bytes are then
        // tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

// One line from fd, without its line end; false at end of input before any character. What
// follows the line stays where it was for whatever reads fd next: a file that can seek is read
// in blocks and set back to just after the line, anything else is read a byte at a time (up to
// the bound of a line, so a flood without a line end costs a few thousand reads).
bool ReadLine(int fd, std::string& line)
{
    line.clear();
    const bool seekable = ::lseek(fd, 0, SEEK_CUR) >= 0;
    bool any = false;
    char block[512];
    for (;;) {
        const ssize_t n = ::read(fd, block, seekable ? sizeof block : 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        any = true;
        const char* end = static_cast<const char*>(std::memchr(block, '\n', static_cast<std::size_t>(n)));
        line.append(block, end ? static_cast<std::size_t>(end - block) : static_cast<std::size_t>(n));
        if (line.size() > kMaxPasswordLineBytes)
            throw Exception(
                Qdx::Tr("The password line is longer than %1 bytes", {std::to_string(kMaxPasswordLineBytes)}));
        if (end) {
            const off_t after = static_cast<off_t>(n - (end + 1 - block));
            if (after > 0) ::lseek(fd, -after, SEEK_CUR);
            break;
        }
    }
    if (!any) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

std::string AskOnTerminal()
{
    const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (tty < 0) throw Exception(Qdx::Tr("No terminal to ask for the password on; use --password-stdin"));
    std::string line;
    bool got;
    {
        WriteAll(tty, "Senha: ");
        EchoOff quiet(tty);
        got = ReadLine(tty, line);
    }
    WriteAll(tty, "\n");
    ::close(tty);
    if (!got) throw Exception(Qdx::Tr("No password was typed"));
    return line;
}

}  // namespace

bool TakePasswordStdinFlag(Args& args)
{
    const auto end = std::remove(args.begin(), args.end(), std::string("--password-stdin"));
    // Has to be worked out before erase, which invalidates the iterator.
    const bool found = end != args.end();
    args.erase(end, args.end());
    return found;
}

std::string ReadPassword(bool fromStdin)
{
    if (!fromStdin) return AskOnTerminal();
    std::string line;
    if (!ReadLine(STDIN_FILENO, line)) throw Exception(Qdx::Tr("No password on standard input"));
    return line;
}

std::function<std::string()> PasswordSourceFor(bool fromStdin)
{
    // The flag is captured by value, so the function stays valid after this call returns.
    return [fromStdin] { return ReadPassword(fromStdin); };
}

void CheckArchivePassword(TZLBArchive& archive, bool fromStdin)
{
    std::string content;
    if (!ReadPasswordEntry(archive, content)) return;
    if (!TypedPasswordMatches(content, ReadPassword(fromStdin))) throw Exception("Senha incorreta");
}

}  // namespace qdx::cli
