// Build helper: writes the desktop entry, MIME package and icons that a system-wide
// installation puts under share/.
//   qdxrel_desktop_files EXE OUTDIR
#include "app/DesktopFiles.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s EXE OUTDIR\n", argv[0]);
        return 2;
    }
    if (!qdx::WriteDesktopFiles(argv[2], argv[1], qdx::CompiledInIcon)) {
        std::fprintf(stderr, "%s: could not write the desktop files into %s\n", argv[0], argv[2]);
        return 1;
    }
    return 0;
}
