// qdx: the headless command-line tool.
#include "cli/Commands.h"
#include "cli/Help.h"
#include "cli/Options.h"
#include "cli/Progress.h"

#include <cstdio>
#include <exception>
#include <new>
#include <string>

namespace {

using namespace qdx::cli;

// A mistake in the command line: the message, a pointer at the help, the usage status.
int UsageFailure(const std::string& message, const std::string& helpCommand)
{
    std::fprintf(stderr, "qdx: %s\nTry '%s' for more information.\n", message.c_str(), helpCommand.c_str());
    return 2;
}

bool IsHelp(const std::string& arg, bool shortFormToo) { return arg == "--help" || (shortFormToo && arg == "-h"); }
bool IsQuiet(const std::string& arg, bool shortFormToo) { return arg == "--quiet" || (shortFormToo && arg == "-q"); }

}  // namespace

int main(int argc, char** argv)
{
    const Args all(argv + 1, argv + argc);
    std::size_t next = 0;
    bool quiet = false;
    while (next < all.size() && IsQuiet(all[next], true)) {
        quiet = true;
        ++next;
    }
    if (next == all.size()) {
        PrintUsage(stderr);
        return 2;
    }
    const std::string& first = all[next++];
    if (IsHelp(first, true)) {
        PrintUsage(stdout);
        return 0;
    }
    if (first == "--version") {
        PrintVersion(stdout);
        return 0;
    }
    if (first == "help") {
        if (next == all.size()) {
            PrintUsage(stdout);
            return 0;
        }
        const Command* command = FindCommand(all[next]);
        if (!command) return UsageFailure("unknown command '" + all[next] + "'", "qdx help");
        PrintCommandHelp(*command, stdout);
        return 0;
    }
    if (first.size() > 1 && first[0] == '-') return UsageFailure("unknown option " + first, "qdx --help");
    const Command* command = FindCommand(first);
    if (!command) return UsageFailure("unknown command '" + first + "'", "qdx --help");

    // pack's passwords run from --password to the next long option, and a password may look
    // like a short option: there only the long forms count.
    bool amongPasswords = false;
    Args args;
    for (std::size_t i = next; i < all.size(); ++i) {
        if (first == "pack" && all[i].rfind("--", 0) == 0) amongPasswords = all[i] == "--password";
        const bool shortForms = !amongPasswords;
        if (IsHelp(all[i], shortForms)) {
            PrintCommandHelp(*command, stdout);
            return 0;
        }
        if (IsQuiet(all[i], shortForms))
            quiet = true;
        else
            args.push_back(all[i]);
    }
    SetProgressWanted(!quiet);
    try {
        return command->run(args);
    } catch (const UsageError& e) {
        return UsageFailure(e.what(), "qdx " + first + " --help");
    } catch (const std::bad_alloc&) {
        return Fail("Out of memory");
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}
