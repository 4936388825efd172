// The viewer's own options, read before any window or display is asked for:
//   qdxrel [REPORT] | --uninstall | --help | --version
#pragma once

#include "app/CommandRunner.h"
#include "app/DesktopFiles.h"

#include <cstdio>
#include <string>

namespace qdx {

enum class ViewerCommand {
    Open,       // a report (or none: the self-install and the open dialog)
    Help,       // --help, -h
    Version,    // --version
    Uninstall,  // --uninstall
};

// What the first argument asks for (only the first counts).
ViewerCommand ViewerCommandOf(int argc, char** argv);

std::string ViewerHelp();
// "qdxrel (QDXRel) VERSION\n"
std::string ViewerVersion();

// qdxrel --uninstall: takes back the installation for the user, names each file taken back on
// out and each that could not be on err; the exit status (1 when one could not be).
int RunUninstall(const InstallPaths& paths, CommandRunner* commands, std::FILE* out, std::FILE* err);

}  // namespace qdx
