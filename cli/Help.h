// The table of qdx commands with their help texts, and the tool's general usage.
#pragma once

#include "cli/Commands.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace qdx::cli {

struct Command {
    const char* name;
    int (*run)(const Args& args);
    // The texts in English, translated when shown.
    const char* synopsis;         // arguments after the name, as in the usage line
    const char* summary;          // one line for the command list
    const char* details;          // what the command does and its options; each line ends in '\n'
    bool readsPasswords = false;  // takes --password-stdin
};

// Every command, in the order the help lists them.
const std::vector<Command>& CommandTable();
const Command* FindCommand(std::string_view name);

// The general usage: synopsis, the command list and the options every command takes.
void PrintUsage(std::FILE* out);
// "usage: qdx NAME SYNOPSIS", in the chosen language.
std::string CommandUsage(const Command& command);
// The command's usage, the details and the common options.
void PrintCommandHelp(const Command& command, std::FILE* out);
// "qdx (QDXRel) VERSION"
void PrintVersion(std::FILE* out);

}  // namespace qdx::cli
