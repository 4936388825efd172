/*
 * Sorts a command's arguments into positionals, valued options and flags, which the command then
 * looks up by their dashed names. ParseOptions stores values as text; IntValue converts one when
 * asked, so a bad number surfaces at that lookup and not during parsing. Syntax errors raise
 * UsageError, bad numbers and ranges a plain Exception, and main turns the two into different exit
 * statuses.
 */
#include "cli/Options.h"

#include "platform/Convert.h"
#include "platform/Errors.h"
#include "platform/PrintableText.h"

#include <cstdio>

namespace qdx::cli {

int Fail(const std::string& message)
{
    // Messages quote names from files and command lines: no control character gets through.
    std::fprintf(stderr, "qdx: %s\n", PrintableUtf8(message).c_str());
    return 1;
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
    if (!n) throw Exception("option " + name + " needs a number, not '" + *v + "'");
    return *n;
}

Options ParseOptions(const Args& args, const std::set<std::string>& valueOptions,
                     const std::set<std::string>& flagOptions)
{
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A lone "-" fails the length test and counts as a positional argument.
        if (a.size() > 1 && a[0] == '-') {
            if (valueOptions.count(a)) {
                if (i + 1 >= args.size()) throw UsageError("option " + a + " needs a value");
                // The next argument is taken as it stands, even if it begins with "-". A repeated
                // option overwrites its earlier value, so the last one wins.
                options.values[a] = args[++i];
            } else if (flagOptions.count(a)) {
                options.flags.insert(a);
            } else {
                throw UsageError("unknown option " + a);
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
    auto a = TryStrToInt(text.substr(0, dash));
    // Without a dash the substring above is the whole text, and "3" gives 3 to 3; "2-5" splits
    // into 2 and 5.
    auto b = dash == std::string::npos ? a : TryStrToInt(text.substr(dash + 1));
    if (!a || !b || *a < 1 || *b < *a) throw Exception("page range '" + text + "' is not A-B with 1 <= A <= B");
    // Assigned after every check has passed, so a refused range leaves the caller's variables as
    // they were.
    from = *a;
    to = *b;
}

}  // namespace qdx::cli
