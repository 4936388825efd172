// The command line of qdx: the tool's options, the command it names, and the command's failures
// as messages and exit statuses.
#include "cli/Tool.h"

#include "cli/Help.h"
#include "cli/Language.h"
#include "cli/Options.h"
#include "cli/Progress.h"
#include "platform/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <string>

namespace qdx::cli {

namespace {

// A mistake in the command line: the message, a pointer at the help, the usage status.
int UsageFailure(const std::string& message, const std::string& helpCommand)
{
    std::fprintf(stderr, "qdx: %s\n%s\n", message.c_str(),
                 Qdx::Tr("Try '%1' for more information.", {helpCommand}).c_str());
    return 2;
}

bool IsHelp(const std::string& arg, bool shortFormToo) { return arg == "--help" || (shortFormToo && arg == "-h"); }
bool IsQuiet(const std::string& arg, bool shortFormToo) { return arg == "--quiet" || (shortFormToo && arg == "-q"); }

}  // namespace

int FinishOutput(int status)
{
    // After a failed write the stream keeps only its error flag; errno still holds the reason
    // unless the close gives a newer one.
    const int earlier = errno;
    const bool failedBefore = std::ferror(stdout) != 0;
    errno = 0;
    if (std::fclose(stdout) != 0 || failedBefore) {
        const int error = errno != 0 ? errno : (earlier != 0 ? earlier : EIO);
        if (status == 0) status = Fail(Qdx::Tr("standard output") + ": " + std::strerror(error));
    }
    return status;
}

int RunCommandLine(const Args& all)
{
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
        if (!command) return UsageFailure(Qdx::Tr("unknown command '%1'", {all[next]}), "qdx help");
        PrintCommandHelp(*command, stdout);
        return 0;
    }
    if (first.size() > 1 && first[0] == '-') return UsageFailure(Qdx::Tr("unknown option %1", {first}), "qdx --help");
    const Command* command = FindCommand(first);
    if (!command) return UsageFailure(Qdx::Tr("unknown command '%1'", {first}), "qdx --help");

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
        const std::string message = *e.what() ? std::string(e.what()) : CommandUsage(*command);
        return UsageFailure(message, "qdx " + first + " --help");
    } catch (const FileError& e) {
        return Fail(e.File() + ": " + e.what());
    } catch (const EInOutError& e) {
        if (e.File() == AtomicFile::kStandardOutput) return Fail(Qdx::Tr("standard output") + ": " + e.Reason());
        if (!e.File().empty()) return Fail(e.File() + ": " + Qdx::Known(e.Reason()));
        return Fail(e.what());
    } catch (const std::bad_alloc&) {
        return Fail(Qdx::Tr("Out of memory"));
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}

}  // namespace qdx::cli
