// A printer's network port on localhost: what a CUPS socket backend sends it ("socket://" queues,
// as a network dot-matrix printer is set up), kept for the test to read.
#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>

namespace qdx::testing {

class PrinterPort {
public:
    PrinterPort();
    ~PrinterPort();
    PrinterPort(const PrinterPort&) = delete;
    PrinterPort& operator=(const PrinterPort&) = delete;

    bool Listening() const { return port_ != 0; }
    // The device URI of a queue that prints here.
    std::string Uri() const { return "socket://127.0.0.1:" + std::to_string(port_); }

    // What arrived, once size bytes have and the sender has hung up; what did within 30 s
    // otherwise.
    std::string Received(std::size_t size);

private:
    void Serve();

    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex mutex_;
    std::string bytes_;
    int hangUps_ = 0;
};

}  // namespace qdx::testing
