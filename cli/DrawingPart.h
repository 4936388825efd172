// The program's drawing part: the commands that draw or print, with Qt GUI, fonts and the
// printers, in a library of their own that the program loads only for them.
#pragma once

#include "cli/Commands.h"

namespace qdx::cli {

// The command line the drawing part is handed, as main received it.
void KeepCommandLineForDrawingPart(int argc, char** argv);

// Loads the drawing part and runs the whole command line there (its options, its failures); the
// exit status. The drawing part leaves standard output open.
int RunInDrawingPart();

}  // namespace qdx::cli
