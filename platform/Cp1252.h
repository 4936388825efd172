// Report texts, names and file contents are 8-bit code page 1252 bytes inside the system;
// these convert them at the boundaries (UTF-8 for the file system, the terminal and Qt).
#pragma once

#include <string>
#include <string_view>

namespace qdx {

std::string Cp1252ToUtf8(std::string_view cp1252);
// Characters without a code page 1252 form become '?'.
std::string Utf8ToCp1252(std::string_view utf8);
// As Utf8ToCp1252, but stops at the first character without a code page 1252 form (or a malformed
// byte): returns its byte offset in utf8, or npos when every character converted into cp1252.
std::size_t Utf8ToCp1252Exactly(std::string_view utf8, std::string& cp1252);

}  // namespace qdx
