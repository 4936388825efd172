// Whether the program's standard streams reach a terminal.
#pragma once

namespace qdx {

bool StandardErrorIsTerminal();
bool StandardOutputIsTerminal();

}  // namespace qdx
