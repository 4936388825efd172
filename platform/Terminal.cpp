/*
 * Asks the system about the stream's descriptor; a pipe, file or closed descriptor gives false.
 */
#include "platform/Terminal.h"

#include <unistd.h>

namespace qdx {

bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }
bool StandardOutputIsTerminal() { return isatty(STDOUT_FILENO) == 1; }

}  // namespace qdx
