// Passwords for protected report archives: asked on the terminal without echo, or read as one
// line from standard input with --password-stdin; never taken from the command line.
#pragma once

#include "cli/Commands.h"

#include <functional>
#include <string>

namespace qdx {
class TZLBArchive;
}

namespace qdx::cli {

// Removes every "--password-stdin" from args; true when there was one.
bool TakePasswordStdinFlag(Args& args);

// The typed password (UTF-8): one line from standard input when fromStdin, else asked on the
// controlling terminal with echo off. Raises Exception when neither can give one.
std::string ReadPassword(bool fromStdin);

// A password source for opening a report (ReportSession::Open): each call reads a password as
// ReadPassword does and returns it as typed, in UTF-8.
std::function<std::string()> PasswordSourceFor(bool fromStdin);

// When the open archive carries a password entry, reads a password and checks it against the
// entry; raises Exception "Senha incorreta" when it matches no line. Archives without one pass
// silently.
void CheckArchivePassword(TZLBArchive& archive, bool fromStdin);

}  // namespace qdx::cli
