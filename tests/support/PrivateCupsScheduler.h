// A CUPS scheduler of the test's own: configuration, spool and queues in a fresh temporary
// folder, reached through a Unix socket that CUPS_SERVER (and libcups in this process) point at
// while it lives. Queues made with AddPdfQueue write every job as a PDF file into the folder.
//
//     static PrivateCupsScheduler* cups = ...;          // one per test suite: it takes a second
//     if (!cups->Available()) GTEST_SKIP() << cups->SkipReason();
//     std::string out = cups->AddPdfQueue("qdxtest");
//     ... print on "qdxtest" ...
//     ASSERT_TRUE(cups->WaitForPdf(out));
//
// QDX_TEST_CUPSD may name the cupsd program (default: cupsd from PATH or /usr/sbin).
// Every wait is bounded; the destructor stops the scheduler (by its pid file) and removes the
// folder.
#pragma once

#include <sys/types.h>
#include <string>

namespace qdx::testing {

class PrivateCupsScheduler {
public:
    PrivateCupsScheduler();
    ~PrivateCupsScheduler();
    PrivateCupsScheduler(const PrivateCupsScheduler&) = delete;
    PrivateCupsScheduler& operator=(const PrivateCupsScheduler&) = delete;

    // Whether the scheduler runs; when not, SkipReason says why (cupsd missing, it would not
    // start, a queue could not be made).
    bool Available() const { return running_ && child_ > 0; }
    const std::string& SkipReason() const { return reason_; }

    const std::string& Dir() const { return dir_; }
    std::string Socket() const { return dir_ + "/cups.sock"; }

    // Adds a queue with the generic PDF driver of cups-filters whose jobs land in
    // "<Dir>/<name>.pdf", which is returned; empty on failure (SkipReason tells why). Names:
    // letters, digits, '-' and '_'.
    std::string AddPdfQueue(const std::string& name, bool makeDefault = false);
    // Adds a raw queue (no driver) for device, else writing to "<Dir>/<name>.out"; false on
    // failure. rawModel: made with the model "raw", else with no model at all. The scheduler
    // itself copies nothing into a file: a raw job reaches a device through a backend alone
    // ("socket://127.0.0.1:PORT", say).
    bool AddRawQueue(const std::string& name, bool rawModel = true, const std::string& device = "");
    // Removes a queue; false on failure.
    bool DeleteQueue(const std::string& name);

    // Sends the scheduler a signal, as an administrator or a crash would: after SIGTERM or
    // SIGKILL it is waited for and no longer Available (the destructor still removes its
    // folder); SIGSTOP and SIGCONT freeze and thaw it. False when it was not running.
    bool Signal(int signalNumber);

    // Waits until file is a complete PDF (ends with its end-of-file marker and stops growing);
    // false when that does not happen within timeoutMs.
    bool WaitForPdf(const std::string& file, int timeoutMs = 30000) const;

private:
    bool Start();
    void Stop();
    // Runs a program with arguments (no shell), bounded in time; its exit status or -1.
    int Run(const std::string& program, const std::initializer_list<std::string>& args, int timeoutMs = 20000);
    std::string LogTail() const;
    pid_t SchedulerPid() const;

    std::string dir_;
    std::string reason_;
    bool running_ = false;
    pid_t child_ = -1;
    bool hadServer_ = false;
    std::string previousServer_;
};

}  // namespace qdx::testing
