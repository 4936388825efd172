// Runs the desktop's helper programs (update-mime-database, xdg-mime) directly, with argument
// lists and never through a shell.
#pragma once

#include <string>
#include <vector>

namespace qdx {

class CommandRunner {
public:
    virtual ~CommandRunner() = default;
    // Full name of program as found on PATH; empty when it is not installed.
    virtual std::string Find(const std::string& program) = 0;
    // Runs the program and waits for it; its exit status, or -1 when it did not run to the end.
    virtual int Run(const std::string& program, const std::vector<std::string>& arguments) = 0;
};

// QProcess with a time limit; output is discarded.
class ProcessCommandRunner : public CommandRunner {
public:
    explicit ProcessCommandRunner(int timeoutMs = 30000) : timeoutMs_(timeoutMs) {}
    std::string Find(const std::string& program) override;
    int Run(const std::string& program, const std::vector<std::string>& arguments) override;

private:
    int timeoutMs_;
};

}  // namespace qdx
