// The small additive text cipher of the report passwords, and the password file it fills.
// Texts are 8-bit code page 1252 bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qdx {

// The cipher key: the environment variable QDXREL_CHAVE_CRIPTOGRAFIA (UTF-8, taken as code page
// 1252), or "MRT5813" when it is unset or empty.
std::string ChaveCriptografia();

// Mode 0 enciphers Text, mode 1 deciphers it, with the key repeated along the text; the result
// has Text's length. For any other mode, or an empty key, Result keeps its value and the answer
// is false.
bool Criptografar(const std::string& Text, std::uint8_t Mode, std::string& Result);
bool Criptografar(const std::string& Text, std::uint8_t Mode, std::string& Result, const std::string& Key);

// True when one line of the password file deciphers (mode 1) to exactly typed; lines end with
// CR LF (a lone LF ends one too). Reading stops at the first match.
bool PasswordMatches(const std::string& passwordFileContent, const std::string& typed);
bool PasswordMatches(const std::string& passwordFileContent, const std::string& typed, const std::string& key);

// The password file for these passwords: each enciphered with mode 0 on a line of its own,
// ended with CR LF. Raises Exception for a password that could never be typed back: one whose
// enciphered form holds a line end, or that does not decipher to itself.
std::string MakePasswordFileContent(const std::vector<std::string>& passwords);
std::string MakePasswordFileContent(const std::vector<std::string>& passwords, const std::string& key);

}  // namespace qdx
