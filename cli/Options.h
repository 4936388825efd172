// Command-line options of the qdx commands: positional arguments and "--name value" pairs.
#pragma once

#include "cli/Commands.h"
#include "platform/Errors.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace qdx::cli {

// A command line the command cannot take (an unknown option, an option without its value): qdx
// answers with a pointer at the command's help and the usage status.
class UsageError : public Exception {
public:
    explicit UsageError(const std::string& message) : Exception(message) {}
};

struct Options {
    std::vector<std::string> positional;
    std::map<std::string, std::string> values;  // --name value
    std::set<std::string> flags;                // --name

    bool Has(const std::string& flag) const { return flags.count(flag) > 0; }
    std::optional<std::string> Value(const std::string& name) const;
    // An integer option; raises Exception naming the option when it is not one.
    std::optional<int> IntValue(const std::string& name) const;
};

// valueOptions take a value ("-o" included); flagOptions do not. Anything else starting with "-"
// raises UsageError "unknown option".
Options ParseOptions(const Args& args, const std::set<std::string>& valueOptions,
                     const std::set<std::string>& flagOptions);

// "A-B" or "A"; raises Exception for anything else.
void ParsePageRange(const std::string& text, int& from, int& to);

}  // namespace qdx::cli
