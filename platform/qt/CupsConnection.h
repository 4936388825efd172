// A connection of its own to the scheduler CUPS_SERVER names (else the system's) whose waits
// are bounded: libcups's default connection waits for ever on a scheduler that accepts but
// never answers. A scheduler silent for CupsTimeoutSeconds() is given up on, and for as long
// again later connections to it fail at once, so that a run of requests waits only once.
#pragma once

#include <cups/http.h>

#include <string>

namespace qdx {

// QDXREL_CUPS_TIMEOUT (whole seconds, 1 to 3600), else 30.
int CupsTimeoutSeconds();

class CupsConnection {
public:
    CupsConnection();
    ~CupsConnection();
    CupsConnection(const CupsConnection&) = delete;
    CupsConnection& operator=(const CupsConnection&) = delete;

    // What to hand libcups; null when the scheduler was given up on (Status says so). When it
    // refused the connection, libcups's default one: it fails the same way at once and sets the
    // status it always has.
    http_t* Http() const { return http_; }
    bool Usable() const { return usable_; }
    // Call after each request: when the scheduler fell silent, the status says so in place of
    // whatever libcups made of the abandoned request.
    void Checked();

private:
    static int OnSilence(http_t* http, void* self);

    http_t* http_ = nullptr;
    bool usable_ = false;
    bool silent_ = false;
    std::string server_;
};

// The status of the last request on this thread: libcups's, unless the scheduler fell silent.
int CupsConnectionStatus();
std::string CupsConnectionStatusText();

}  // namespace qdx
