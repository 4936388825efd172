// Command-line options of the qdx commands: positional arguments and "--name value" pairs.
#pragma once

#include "cli/Commands.h"
#include "platform/Errors.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace qdx::cli {

// A command line the command cannot take (an unknown option, an option without its value): qdx
// answers with a pointer at the command's help and the usage status.
// Without a message: the operands are missing or too many, and qdx shows the command's usage.
class UsageError : public Exception {
public:
    explicit UsageError(const std::string& message = {}) : Exception(message) {}
};

// A failure about one file (the report, the archive, an input): qdx names the file first, as
// the person typed it, then the message.
class FileError : public Exception {
public:
    FileError(std::string file, const std::string& message) : Exception(message), file_(std::move(file)) {}
    const std::string& File() const { return file_; }

private:
    std::string file_;
};

// Runs work; its failures are told as being about file. Output errors that name their own file
// (EInOutError with a File) keep it when ownFileErrors, for work that writes as well as reads.
template <typename Work>
auto AboutFile(const std::string& file, Work&& work, bool ownFileErrors = false)
{
    try {
        return work();
    } catch (const EInOutError& e) {
        if (ownFileErrors && !e.File().empty()) throw;
        throw FileError(file, e.what());
    } catch (const UsageError&) {
        throw;
    } catch (const std::exception& e) {
        throw FileError(file, e.what());
    }
}

struct Options {
    std::vector<std::string> positional;
    std::map<std::string, std::string> values;  // --name value
    std::set<std::string> flags;                // --name

    bool Has(const std::string& flag) const { return flags.count(flag) > 0; }
    std::optional<std::string> Value(const std::string& name) const;
    // An integer option; raises UsageError naming the option when it is not one.
    std::optional<int> IntValue(const std::string& name) const;
};

// valueOptions take a value ("-o" included); flagOptions do not. Anything else starting with "-"
// raises UsageError "unknown option".
Options ParseOptions(const Args& args, const std::set<std::string>& valueOptions,
                     const std::set<std::string>& flagOptions);

// "A-B" or "A"; raises UsageError for anything else.
void ParsePageRange(const std::string& text, int& from, int& to);

}  // namespace qdx::cli
