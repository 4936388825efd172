#include "platform/qt/CupsConnection.h"

#include "platform/qt/CupsLibrary.h"

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <optional>

namespace qdx {

namespace {

using Clock = std::chrono::steady_clock;

// How long a request waits on a connection whose scheduler fell silent already.
constexpr double kNoWaitSeconds = 0.001;

struct Silence {
    std::string server;
    Clock::time_point since;
};

std::mutex silenceMutex;
std::optional<Silence> lastSilence;  // the last scheduler given up on

struct OwnStatus {
    bool set = false;
    std::string text;
};
thread_local OwnStatus ownStatus;

std::string SilenceText() { return "the scheduler did not answer for " + std::to_string(CupsTimeoutSeconds()) + " s"; }

// With a limit of 30 s, a server given up on at second 100 is refused until second 130. Only the
// latest silent server is remembered, so another one falling silent replaces it.
bool RecentlySilent(const std::string& server)
{
    std::lock_guard lock(silenceMutex);
    return lastSilence && lastSilence->server == server &&
           Clock::now() - lastSilence->since < std::chrono::seconds(CupsTimeoutSeconds());
}

}  // namespace

int CupsTimeoutSeconds()
{
    const char* value = std::getenv("QDXREL_CUPS_TIMEOUT");
    if (!value || !*value) return 30;
    char* end = nullptr;
    const long seconds = std::strtol(value, &end, 10);
    // The whole value must be a number in range: "45" gives 45, but "45s" stops at the s and gives
    // 30, as does "0".
    return *end || seconds < 1 || seconds > 3600 ? 30 : static_cast<int>(seconds);
}

CupsConnection::CupsConnection(Ask ask)
{
    ownStatus.set = false;
    if (ask == Ask::WhenAnswerable && !CupsSchedulerMayAnswer()) {
        ownStatus = {true, "no scheduler is running"};
        return;
    }
    cups_ = qdx::Cups();
    if (!cups_) {
        ownStatus = {true, CupsLibraryError()};
        return;
    }
    server_ = cups_->cupsServer();
    if (RecentlySilent(server_)) {
        ownStatus = {true, SilenceText()};
        return;
    }
    usable_ = true;
    const int timeoutMs = CupsTimeoutSeconds() * 1000;
    http_ = cups_->httpConnect2(server_.c_str(), cups_->ippPort(), nullptr, AF_UNSPEC, cups_->cupsEncryption(), 1,
                                timeoutMs, nullptr);
    if (!http_) return;
    cups_->httpSetTimeout(http_, CupsTimeoutSeconds(), &CupsConnection::OnSilence, this);
    if (!Answers()) {
        usable_ = false;
        ownStatus = {true, SilenceText()};
    }
}

// False when the scheduler stays silent; any answer, or a failure libcups reports on its own,
// lets its requests go ahead.
bool CupsConnection::Answers()
{
    if (cups_->httpOptions(http_, "*") != 0) return true;
    http_status_t status;
    do status = cups_->httpUpdate(http_);
    while (status == HTTP_STATUS_CONTINUE && !silent_);
    if (silent_) return false;
    cups_->httpFlush(http_);
    return true;
}

CupsConnection::~CupsConnection()
{
    if (http_) cups_->httpClose(http_);
    if (silent_) cups_->cupsSetServer(server_.c_str());
}

int CupsConnection::OnSilence(http_t* http, void* self)
{
    auto* c = static_cast<CupsConnection*>(self);
    c->silent_ = true;
    {
        std::lock_guard lock(silenceMutex);
        lastSilence = Silence{c->server_, Clock::now()};
    }
    // Whatever else libcups still waits for on this connection ends at once, and so do the
    // requests it falls back to on its own default connection, which has no bound: this
    // thread's server is one that cannot be reached until the connection is closed.
    c->cups_->httpShutdown(http);
    c->cups_->cupsSetServer("/dev/null/unanswered");
    // libcups connects again for its next request on this connection: that one is not waited on.
    c->cups_->httpSetTimeout(http, kNoWaitSeconds, &CupsConnection::OnSilence, self);
    return 0;
}

void CupsConnection::Checked()
{
    if (silent_) ownStatus = {true, SilenceText()};
}

std::string CupsConnectionSilence()
{
    {
        std::lock_guard lock(silenceMutex);
        if (!lastSilence) return {};
    }
    const CupsLibrary* cups = Cups();
    return cups && RecentlySilent(cups->cupsServer()) ? SilenceText() : std::string();
}

int CupsConnectionStatus()
{
    const CupsLibrary* cups = ownStatus.set ? nullptr : Cups();
    return cups ? cups->cupsLastError() : IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
}

std::string CupsConnectionStatusText()
{
    if (ownStatus.set) return ownStatus.text;
    const CupsLibrary* cups = Cups();
    if (!cups) return CupsLibraryError();
    const char* text = cups->cupsLastErrorString();
    return text ? text : "";
}

}  // namespace qdx
