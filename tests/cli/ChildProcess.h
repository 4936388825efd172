// Runs a program as a child process with a given environment and standard input, and collects
// its standard output, standard error and exit status. Every run is bounded in time: a child
// that outlives its time is killed.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace qdx::testing {

using Environment = std::map<std::string, std::string>;

struct ChildResult {
    int status = -1;        // exit status; 128 + signal number when killed by a signal
    bool timedOut = false;  // killed because it ran past its time
    std::string out;        // standard output
    std::string err;        // standard error
};

// Runs program (a path) with args. The child gets exactly env as its environment, input on
// standard input (then end of input), and a session of its own, so that it has no controlling
// terminal to fall back on.
ChildResult RunChild(const std::string& program, const std::vector<std::string>& args, const Environment& env,
                     const std::string& input = "", int timeoutMs = 60000);

// The full path of a program found in PATH (or /usr/bin, /bin); empty when there is none.
std::string FindProgram(const std::string& name);

}  // namespace qdx::testing
