// The one rule for a password a person types to open a protected report archive, in the viewer
// and in qdx alike.
#pragma once

#include <string>

namespace qdx {

// True when typed (UTF-8, as it was typed) is one of the passwords of the password file. The
// file holds code page 1252 texts, so a typed character without a form there matches none: it
// is never turned into another character (such as "?") that a stored password could hold.
bool TypedPasswordMatches(const std::string& passwordFileContent, const std::string& typed);

// Overwrites a string that held a secret, then empties it.
void WipeSecret(std::string& secret);

}  // namespace qdx
