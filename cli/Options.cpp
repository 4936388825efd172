/*
 * Turns a command's arguments into positionals, values and flags, and holds the shared ways to
 * report failure and write bytes to standard output. Each command names the options it accepts;
 * mistakes are raised as UsageError.
 */
#include "cli/Options.h"

#include "cli/Language.h"
#include "platform/AtomicFile.h"
#include "platform/Convert.h"
#include "platform/Errors.h"
#include "platform/PrintableText.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace qdx::cli {

int Fail(const std::string& message)
{
    // Messages quote names from files and command lines: no control character gets through.
    std::fprintf(stderr, "qdx: %s\n", PrintableUtf8(message).c_str());
    return 1;
}

void WriteStandardOutput(const std::string& bytes)
{
    // The flush belongs to the test: fwrite may only fill the buffer, and a full disk would show
    // up later.
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() && std::fflush(stdout) == 0) return;
    // Taken at once, before building the message can change errno.
    const std::string reason = std::strerror(errno);
    throw EInOutError("Cannot write file " + std::string(AtomicFile::kStandardOutput) + ": " + reason,
                      AtomicFile::kStandardOutput, reason);
}

std::optional<std::string> Options::Value(const std::string& name) const
{
    auto it = values.find(name);
    if (it == values.end()) return std::nullopt;
    return it->second;
}

std::optional<int> Options::IntValue(const std::string& name) const
{
    auto v = Value(name);
    if (!v) return std::nullopt;
    auto n = TryStrToInt(*v);
    if (!n) throw UsageError(Qdx::Tr("option %1 needs a number, not '%2'", {name, *v}));
    return *n;
}

Options ParseOptions(const Args& args, const std::set<std::string>& valueOptions,
                     const std::set<std::string>& flagOptions)
{
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A lone "-" counts as a positional, which lets it name standard output.
        if (a.size() > 1 && a[0] == '-') {
            if (valueOptions.count(a)) {
                if (i + 1 >= args.size()) throw UsageError(Qdx::Tr("option %1 needs a value", {a}));
                // The next argument is taken whatever it looks like, so "-o -" works. A repeated
                // option keeps its last value.
                options.values[a] = args[++i];
            } else if (flagOptions.count(a)) {
                options.flags.insert(a);
            } else {
                throw UsageError(Qdx::Tr("unknown option %1", {a}));
            }
        } else {
            options.positional.push_back(a);
        }
    }
    return options;
}

void ParsePageRange(const std::string& text, int& from, int& to)
{
    auto dash = text.find('-');
    // Without a dash this is the whole text, and b repeats a: "5" gives 5 to 5, "3-7" gives 3 to
    // 7.
    auto a = TryStrToInt(text.substr(0, dash));
    auto b = dash == std::string::npos ? a : TryStrToInt(text.substr(dash + 1));
    // from and to stay untouched when the range is refused, as "7-3" is.
    if (!a || !b || *a < 1 || *b < *a) throw UsageError(Qdx::Tr("page range '%1' is not A-B with 1 <= A <= B", {text}));
    from = *a;
    to = *b;
}

}  // namespace qdx::cli
