// qdx: the headless command-line tool.
#include "cli/DrawingPart.h"
#include "cli/Language.h"
#include "cli/Tool.h"

// Runs the command once language and command line are set; FinishOutput's result is the exit
// status.
int main(int argc, char** argv)
{
    using namespace qdx::cli;
    ChooseLanguage();
    KeepCommandLineForDrawingPart(argc, argv);
    // The range starts past argv[0], the program name.
    return FinishOutput(RunCommandLine(Args(argv + 1, argv + argc)));
}
