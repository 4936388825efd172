// A connection of its own to the scheduler CUPS_SERVER names (else the system's) whose waits
// are bounded: libcups's default connection waits for ever on a scheduler that accepts but
// never answers. A scheduler silent for CupsTimeoutSeconds() is given up on, and for as long
// again later connections to it fail at once, so that a run of requests waits only once. A new
// connection first asks a question that waits only for the answer: libcups's own requests wait a
// second more each, and one of its calls may make several.
// libcups is loaded by the first connection that is made (see CupsLibrary.h).
#pragma once

#include <cups/http.h>

#include <string>

namespace qdx {

// QDXREL_CUPS_TIMEOUT (whole seconds, 1 to 3600), else 30.
int CupsTimeoutSeconds();

struct CupsLibrary;

class CupsConnection {
public:
    // Whether a connection is made when no scheduler can answer (CupsSchedulerMayAnswer): a
    // question whose "nothing" needs no libcups is not asked then, one whose status is reported
    // always is, so that the status is libcups's own.
    enum class Ask { WhenAnswerable, Always };

    explicit CupsConnection(Ask ask = Ask::WhenAnswerable);
    ~CupsConnection();
    CupsConnection(const CupsConnection&) = delete;
    CupsConnection& operator=(const CupsConnection&) = delete;

    // libcups; to be asked only while Usable.
    const CupsLibrary& Cups() const { return *cups_; }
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
    bool Answers();

    const CupsLibrary* cups_ = nullptr;
    http_t* http_ = nullptr;
    bool usable_ = false;
    bool silent_ = false;
    std::string server_;
};

// The status of the last request on this thread: libcups's, unless the scheduler fell silent.
int CupsConnectionStatus();
// The silence text while the scheduler is not asked for having been silent; empty otherwise.
std::string CupsConnectionSilence();
std::string CupsConnectionStatusText();

}  // namespace qdx
