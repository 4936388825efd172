#include "session/PasswordRule.h"

#include "platform/Cp1252.h"
#include "session/Criptografia.h"

namespace qdx {

namespace {

// Overwrites a string that held a secret before it is freed.
void Wipe(std::string& secret)
{
    volatile char* p = secret.data();
    for (std::size_t i = 0; i < secret.size(); ++i) p[i] = 0;
    secret.clear();
}

}  // namespace

bool TypedPasswordMatches(const std::string& passwordFileContent, const std::string& typed)
{
    std::string typed1252 = Utf8ToCp1252(typed);
    std::string back = Cp1252ToUtf8(typed1252);
    const bool matched = back == typed && PasswordMatches(passwordFileContent, typed1252);
    Wipe(typed1252);
    Wipe(back);
    return matched;
}

}  // namespace qdx
