// Build helper: writes the desktop files that a system-wide installation puts under share/.
//   qdxrel_desktop_files OUTDIR               the MIME package, the icons and the thumbnailer entry
//   qdxrel_desktop_files --entry EXE OUTDIR   the desktop entry that starts EXE
// The entry is written when the installation's prefix is known, at install time.
#include "app/DesktopFiles.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const bool entry = argc == 4 && std::strcmp(argv[1], "--entry") == 0;
    if (!entry && argc != 2) {
        std::fprintf(stderr, "usage: %s OUTDIR\n       %s --entry EXE OUTDIR\n", argv[0], argv[0]);
        return 2;
    }
    const char* out = argv[argc - 1];
    if (entry ? !qdx::WriteDesktopEntry(out, argv[2]) : !qdx::WriteTypeFiles(out, qdx::CompiledInIcon)) {
        std::fprintf(stderr, "%s: could not write the desktop files into %s\n", argv[0], out);
        return 1;
    }
    return 0;
}
