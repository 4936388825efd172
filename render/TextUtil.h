// Small helpers on code page 1252 texts used by the rendering code: 1-based substrings that
// clamp like the classic string copy, letter case, blank trimming and number fields of tags.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qdx {

// Up to count characters from 1-based position pos; positions before 1 start at 1, positions
// past the end give an empty text.
std::string CopyChars(std::string_view text, long long pos, long long count);
// From 1-based position pos to the end.
std::string CopyFrom(std::string_view text, long long pos);
// The last n characters (all of them when the text is shorter).
std::string LastChars(std::string_view text, std::size_t n);

// Letter case in code page 1252 (accented letters included).
std::string UpperCp1252(std::string_view text);
std::string LowerCp1252(std::string_view text);
// UpperCp1252(text) == upper, without the copy: for the checks every drawn item makes.
bool UpperCp1252Equals(std::string_view text, std::string_view upper);
// Control characters and blanks removed at both ends.
std::string TrimBlanks(std::string_view text);

// A decimal number field of a tag (blanks around it allowed); raises EConvertError.
long double TagFloat(std::string_view field);
// An integer field of a tag (leading blanks allowed); raises EConvertError.
std::int32_t TagInt(std::string_view field);

}  // namespace qdx
