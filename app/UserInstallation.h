// The per-user installation outside the main window: refreshing the desktop's databases after a
// change, and taking the installation back out (qdxrel --uninstall).
#pragma once

#include "app/CommandRunner.h"
#include "app/DesktopFiles.h"

#include <string>
#include <vector>

namespace qdx {

// update-mime-database and update-desktop-database over the user's data folder, those of them
// that are installed.
void RefreshDesktopDatabases(const std::string& dataHome, CommandRunner& commands);

struct Uninstalled {
    std::vector<std::string> removed;  // the files removed or changed
    std::vector<std::string> failed;   // "FILE: why" for those that could not be
};

// Takes back what the self-install wrote, and nothing else: the program's and qdx's copies in
// binDir, the desktop entry, the MIME package, the icons, the thumbnailer entry, and the viewer's
// lines of the default-application list; then refreshes the databases (commands may be null).
Uninstalled UninstallForUser(const InstallPaths& paths, CommandRunner* commands);

}  // namespace qdx
