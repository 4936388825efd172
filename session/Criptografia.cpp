/*
 * Shifts the bytes of a text by the bytes of a repeated key, and builds and checks password files
 * with that cipher. The overloads without a key fetch it through ChaveCriptografia on every call
 * and pass it on. MakePasswordFileContent enciphers, PasswordMatches deciphers line by line, so
 * both must run with the same key.
 */
#include "session/Criptografia.h"

#include "platform/Cp1252.h"
#include "platform/Errors.h"

#include <cstdlib>

namespace qdx {

std::string ChaveCriptografia()
{
    const char* value = std::getenv("QDXREL_CHAVE_CRIPTOGRAFIA");
    if (value == nullptr || *value == '\0') return "MRT5813";
    return Utf8ToCp1252(value);
}

bool Criptografar(const std::string& Text, std::uint8_t Mode, std::string& Result)
{
    return Criptografar(Text, Mode, Result, ChaveCriptografia());
}

bool Criptografar(const std::string& Text, std::uint8_t Mode, std::string& Result, const std::string& Key)
{
    if ((Mode != 0 && Mode != 1) || Key.empty()) return false;
    // The output is built apart from Result, so Text and Result may be the same string and a
    // refused call leaves Result untouched.
    std::string out(Text.size(), '\0');
    for (std::size_t i = 0; i < Text.size(); ++i) {
        const int t = static_cast<unsigned char>(Text[i]);
        const int k = static_cast<unsigned char>(Key[i % Key.size()]);
        int v;
        if (Mode == 0) {
            v = t + k - 64;
            // Mode 0 steps over 32, the blank. 'A' (65) with key byte 'M' (77) gives 78 and then
            // 79; mode 1 gets 79 - 77 + 64 = 66 and steps back to 65.
            if (v >= 32) ++v;
        } else {
            v = t - k + 64;
            if (v > 32) --v;
        }
        // Sums outside 0 to 255 wrap to one byte: 269 becomes 13.
        out[i] = static_cast<char>(static_cast<unsigned char>(v & 0xFF));
    }
    Result = std::move(out);
    return true;
}

bool PasswordMatches(const std::string& passwordFileContent, const std::string& typed)
{
    return PasswordMatches(passwordFileContent, typed, ChaveCriptografia());
}

bool PasswordMatches(const std::string& passwordFileContent, const std::string& typed, const std::string& key)
{
    std::size_t start = 0;
    while (start < passwordFileContent.size()) {
        std::size_t end = passwordFileContent.find('\n', start);
        // The next start is fixed before end is moved back over a CR; a last line without a line
        // end is still compared.
        const std::size_t next = end == std::string::npos ? passwordFileContent.size() : end + 1;
        if (end == std::string::npos) end = passwordFileContent.size();
        if (end > start && passwordFileContent[end - 1] == '\r') --end;
        std::string plain;
        if (Criptografar(passwordFileContent.substr(start, end - start), 1, plain, key) && plain == typed) return true;
        start = next;
    }
    return false;
}

std::string MakePasswordFileContent(const std::vector<std::string>& passwords)
{
    return MakePasswordFileContent(passwords, ChaveCriptografia());
}

std::string MakePasswordFileContent(const std::vector<std::string>& passwords, const std::string& key)
{
    std::string content;
    for (std::size_t i = 0; i < passwords.size(); ++i) {
        std::string cipher, back;
        if (!Criptografar(passwords[i], 0, cipher, key) || !Criptografar(cipher, 1, back, key))
            throw Exception("The cipher key is empty");
        // The modes test different values against 32, so some texts change on the way: '!' (33)
        // with key byte '1' (49) becomes 18 and comes back as a blank. Byte 255 with 'M' wraps to
        // 13, a CR that would split the line. The message gives the position, counted from 1, and
        // not the password.
        if (cipher.find_first_of("\r\n") != std::string::npos || back != passwords[i])
            throw Exception("Password " + std::to_string(i + 1) +
                            " cannot be stored: it holds characters that the cipher does not bring back");
        content += cipher;
        content += "\r\n";
    }
    return content;
}

}  // namespace qdx
