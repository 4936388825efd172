/*
 * Turns the viewer's first argument into a command and supplies the texts and the exit status for
 * the commands that need no window. RunUninstall leaves the work to UninstallForUser and only
 * reports its result, with the streams passed in by the caller.
 */
#include "app/ViewerCommandLine.h"

#include "app/UserInstallation.h"

#include <cstring>

#ifndef QDX_VERSION
#error "QDX_VERSION is set by the build from the project's version"
#endif

namespace qdx {

// Options are matched whole and only in first place. Anything else, an unknown option included,
// gives Open, so "--helpme" is handled like a report name.
ViewerCommand ViewerCommandOf(int argc, char** argv)
{
    if (argc < 2 || !argv[1]) return ViewerCommand::Open;
    const char* first = argv[1];
    if (std::strcmp(first, "--help") == 0 || std::strcmp(first, "-h") == 0) return ViewerCommand::Help;
    if (std::strcmp(first, "--version") == 0) return ViewerCommand::Version;
    if (std::strcmp(first, "--uninstall") == 0) return ViewerCommand::Uninstall;
    return ViewerCommand::Open;
}

std::string ViewerHelp()
{
    return "usage: qdxrel [REPORT]\n"
           "       qdxrel --uninstall\n"
           "       qdxrel --help | --version\n"
           "\n"
           "Shows REPORT, a report archive (.KLV) or a report document (.qdx), in the\n"
           "preview window; only the first argument counts. Started without a report, it\n"
           "installs itself for the current user (~/.local/bin/qdxrel, the desktop entry,\n"
           "the MIME types, the icons, qdx and the thumbnailer entry) and offers the open\n"
           "dialog.\n"
           "\n"
           "Options:\n"
           "  --uninstall    take back what the installation for the current user wrote,\n"
           "                 and refresh the MIME and desktop databases\n"
           "  --help, -h     this help\n"
           "  --version      the version\n";
}

// The three pieces are joined at compile time, so QDX_VERSION has to be defined as a string
// literal.
std::string ViewerVersion() { return "qdxrel (QDXRel) " QDX_VERSION "\n"; }

int RunUninstall(const InstallPaths& paths, CommandRunner* commands, std::FILE* out, std::FILE* err)
{
    const Uninstalled done = UninstallForUser(paths, commands);
    for (const std::string& file : done.removed) std::fprintf(out, "removed %s\n", file.c_str());
    for (const std::string& failure : done.failed) std::fprintf(err, "qdxrel: cannot remove %s\n", failure.c_str());
    if (done.removed.empty() && done.failed.empty()) std::fprintf(out, "qdxrel is not installed for this user\n");
    // Finding nothing to remove counts as success, so a second run also ends with 0; a single
    // failure gives 1 even when other files were removed.
    return done.failed.empty() ? 0 : 1;
}

}  // namespace qdx
