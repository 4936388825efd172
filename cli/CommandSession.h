// The report session of a qdx command: the real spooler (CUPS and the built-in PDF printer) on
// Qt's offscreen platform, dialogs that keep quiet (questions are declined, notes go to
// standard error), and the exports that need Qt.
#pragma once

#include "session/ReportSession.h"

#include <functional>
#include <memory>
#include <string>

namespace qdx {
class QtPrintSpooler;
}

namespace qdx::cli {

class CommandSession {
public:
    // Called only for an archive with a password entry.
    using PasswordSource = std::function<std::string()>;

    // The printers a command lays its pages out on and prints with. Only a command that prints,
    // or names a queue, asks the scheduler: a silent one delays no other.
    enum class Printers { BuiltIn, Queues };

    explicit CommandSession(Printers printers = Printers::BuiltIn);
    ~CommandSession();

    // Raises Exception with the system's message when the file is refused.
    void Open(const std::string& fileName, const PasswordSource& askPassword);

    ReportSession& Session() { return *session_; }
    TQDXPrintPlug& Plug() { return session_->Plug(); }
    QtPrintSpooler& Spooler();

private:
    struct Services;
    std::unique_ptr<Services> services_;
    std::unique_ptr<ReportSession> session_;
};

}  // namespace qdx::cli
