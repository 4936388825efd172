/*
 * Opens a listening TCP socket on the loopback address and gathers whatever is sent to it. The
 * constructor starts one thread that serves connections one after another and appends their bytes
 * to a single string, while the test's thread polls that string. The mutex guards the bytes and
 * the hang-up count, and the atomic stop flag ends the thread.
 */
#include "tests/support/PrinterPort.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace qdx::testing {

PrinterPort::PrinterPort()
{
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The address leaves the port at 0, so the kernel picks a free one and getsockname reads it
    // back.
    socklen_t length = sizeof address;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd_, 4) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return;
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
}

PrinterPort::~PrinterPort()
{
    // The thread must be joined before the socket closes, since it still polls that descriptor;
    // its 100 ms polls let it notice the flag soon.
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) ::close(fd_);
}

std::string PrinterPort::Received(std::size_t size)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if ((bytes_.size() >= size && hangUps_ > 0) || std::chrono::steady_clock::now() >= deadline) return bytes_;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void PrinterPort::Serve()
{
    while (!stop_) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, 100) != 1) continue;
        const int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        char buffer[65536];
        for (;;) {
            // Bounded, so that a sender that never hangs up cannot keep the port from closing.
            pollfd c{client, POLLIN, 0};
            if (stop_ || ::poll(&c, 1, 100) < 0) break;
            if (!(c.revents & (POLLIN | POLLHUP))) continue;
            const ssize_t n = ::read(client, buffer, sizeof buffer);
            if (n <= 0) break;
            std::lock_guard lock(mutex_);
            bytes_.append(buffer, static_cast<std::size_t>(n));
        }
        ::close(client);
        std::lock_guard lock(mutex_);
        ++hangUps_;
    }
}

}  // namespace qdx::testing
