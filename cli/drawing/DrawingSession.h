// The report session of the qdx commands that draw or print: the real spooler (CUPS and the
// built-in PDF printer) on Qt's offscreen platform, report pictures, and the exports that need Qt.
#pragma once

#include "cli/CommandSession.h"

#include <memory>
#include <string>

namespace qdx {
class QtPrintSpooler;
}

namespace qdx::cli {

class DrawingSession {
public:
    using PasswordSource = CommandSession::PasswordSource;

    // The printers a command lays its pages out on and prints with. Only a command that prints,
    // or names a queue, asks the scheduler: a silent one delays no other.
    enum class Printers { BuiltIn, Queues };

    explicit DrawingSession(Printers printers = Printers::BuiltIn);
    ~DrawingSession();

    // Raises Exception with the system's message when the file is refused.
    void Open(const std::string& fileName, const PasswordSource& askPassword) { command_.Open(fileName, askPassword); }

    ReportSession& Session() { return command_.Session(); }
    TQDXPrintPlug& Plug() { return command_.Plug(); }
    QtPrintSpooler& Spooler();

private:
    struct Services;
    // Made before the session that uses them and gone after it.
    std::unique_ptr<Services> services_;
    CommandSession command_;
};

}  // namespace qdx::cli
