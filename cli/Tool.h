// The command line of qdx, the same in the program and in its drawing part.
#pragma once

#include "cli/Commands.h"

namespace qdx::cli {

// Runs the command the arguments (those after the program's name) name; the exit status.
int RunCommandLine(const Args& args);

// What the command printed must have reached standard output whole: a failed write or close
// there is a failure too (the first one is told). Closes standard output; the exit status.
int FinishOutput(int status);

}  // namespace qdx::cli
