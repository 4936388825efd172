// qdx: the headless command-line tool.
#include "cli/Commands.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <map>
#include <string>

namespace {

void Usage(std::FILE* out)
{
    std::fputs(
        "usage: qdx COMMAND ...\n"
        "  info FILE                     title, pages, styles and items of a report\n"
        "  dump FILE [--page N]          the loaded items, one per line\n"
        "  list ARCHIVE                  the entries of a report archive\n"
        "  extract ARCHIVE DESTDIR       every entry of an archive into DESTDIR\n"
        "  export FILE --format rtf|epson|ibm|pdf|png -o OUT [--pages A-B] [--printer NAME] [--dpi N]\n"
        "  print FILE [--printer NAME] [--pages A-B] [--copies N]\n"
        "  pack OUT.KLV FILE... [--stored] [--raw-registry] [--password P...]\n"
        "Protected archives: the password is asked for on the terminal, or read as one line from\n"
        "standard input with --password-stdin.\n",
        out);
}

}  // namespace

int main(int argc, char** argv)
{
    using namespace qdx::cli;
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        Usage(argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    const std::map<std::string, int (*)(const Args&)> commands = {
        {"info", CmdInfo}, {"dump", CmdDump},     {"list", CmdList},   {"extract", CmdExtract},
        {"pack", CmdPack}, {"export", CmdExport}, {"print", CmdPrint},
    };
    auto it = commands.find(argv[1]);
    if (it == commands.end()) {
        std::fprintf(stderr, "qdx: unknown command '%s'\n", argv[1]);
        Usage(stderr);
        return 2;
    }
    Args args(argv + 2, argv + argc);
    try {
        return it->second(args);
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}
