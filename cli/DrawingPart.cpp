#include "cli/DrawingPart.h"

#include "cli/Language.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <string>

namespace qdx::cli {

namespace {

int keptArgc = 0;
char** keptArgv = nullptr;

// Beside the program as it is installed (and as it is built): the folder the build names,
// relative to the program's own.
std::string DrawingPartPath()
{
    char self[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    std::string folder = length > 0 ? std::string(self, static_cast<std::size_t>(length)) : std::string();
    folder.erase(folder.find_last_of('/') + 1);
    return folder + QDX_DRAWING_PART;
}

}  // namespace

void KeepCommandLineForDrawingPart(int argc, char** argv)
{
    keptArgc = argc;
    keptArgv = argv;
}

int RunInDrawingPart()
{
    using Entry = int (*)(int, char**);
    const std::string path = DrawingPartPath();
    // Loaded once and kept: its objects live until the program ends.
    void* part = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    const auto entry = part ? reinterpret_cast<Entry>(::dlsym(part, "qdx_drawing_run")) : nullptr;
    if (!entry) {
        const char* reason = ::dlerror();
        return Fail(Qdx::Tr("cannot load the part of qdx that draws and prints: %1", {reason ? reason : path}));
    }
    return entry(keptArgc, keptArgv);
}

// The commands of the drawing part, as the command table names them.
int CmdExport(const Args&) { return RunInDrawingPart(); }
int CmdPrint(const Args&) { return RunInDrawingPart(); }
int CmdText(const Args&) { return RunInDrawingPart(); }
int CmdThumbnail(const Args&) { return RunInDrawingPart(); }

}  // namespace qdx::cli
