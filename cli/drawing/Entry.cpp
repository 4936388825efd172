// The drawing part's entry: the program hands it its whole command line for a command that
// draws or prints, and closes standard output itself afterwards.
#include "cli/Language.h"
#include "cli/Tool.h"

extern "C" __attribute__((visibility("default"))) int qdx_drawing_run(int argc, char** argv)
{
    using namespace qdx::cli;
    ChooseLanguage();
    return RunCommandLine(Args(argv + 1, argv + argc));
}
