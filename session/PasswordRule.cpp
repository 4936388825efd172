/*
 * Converts a typed password to the file's code page, converts it back to detect replaced
 * characters, and wipes both copies before answering.
 */
#include "session/PasswordRule.h"

#include "platform/Cp1252.h"
#include "session/Criptografia.h"

namespace qdx {

bool TypedPasswordMatches(const std::string& passwordFileContent, const std::string& typed)
{
    std::string typed1252 = Utf8ToCp1252(typed);
    std::string back = Cp1252ToUtf8(typed1252);
    const bool matched = back == typed && PasswordMatches(passwordFileContent, typed1252);
    WipeSecret(typed1252);
    WipeSecret(back);
    return matched;
}

void WipeSecret(std::string& secret)
{
    // Writing through volatile keeps the compiler from dropping stores to a string that is emptied
    // right after.
    volatile char* p = secret.data();
    for (std::size_t i = 0; i < secret.size(); ++i) p[i] = 0;
    secret.clear();
}

}  // namespace qdx
