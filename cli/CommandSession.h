// The report session of a qdx command: dialogs that keep quiet (questions are declined, notes go
// to standard error) and the printer it is given. Without one it lays pages out on the
// built-in printer that draws nothing, which is all the commands that only read a report need;
// the commands that draw or print use cli/drawing/DrawingSession.h.
#pragma once

#include "session/ReportSession.h"

#include <functional>
#include <memory>
#include <string>

namespace qdx::cli {

class CommandSession {
public:
    // Called only for an archive with a password entry.
    using PasswordSource = std::function<std::string()>;

    // spooler and bitmaps outlive the session; without a spooler, the printer that draws nothing,
    // without bitmaps, pictures are skipped.
    explicit CommandSession(PrintSpooler* spooler = nullptr, BitmapSource* bitmaps = nullptr);
    ~CommandSession();

    // Raises Exception with the system's message when the file is refused.
    void Open(const std::string& fileName, const PasswordSource& askPassword);

    ReportSession& Session() { return *session_; }
    TQDXPrintPlug& Plug() { return session_->Plug(); }

private:
    struct Services;
    std::unique_ptr<Services> services_;
    std::unique_ptr<ReportSession> session_;
};

}  // namespace qdx::cli
