/*
 * Works on code page 1252 text one byte at a time: clamped substrings, letter case, trimming and
 * number fields. The two byte mappers sit under the whole-text conversions, and the comparison
 * uses the same upper-case mapper, so it agrees with a converted copy. The number readers strip
 * blanks, try the conversion and turn a failure into EConvertError, quoting the field in UTF-8.
 */
#include "render/TextUtil.h"

#include "platform/Convert.h"
#include "platform/Cp1252.h"
#include "platform/Errors.h"

namespace qdx {

std::string CopyChars(std::string_view text, long long pos, long long count)
{
    // Moving the start leaves count alone: pos -2 with count 3 still gives the first three
    // characters.
    if (pos < 1) pos = 1;
    // Keeps pos - 1 inside the text, so substr cannot throw; substr itself cuts a count that runs
    // past the end.
    if (count <= 0 || pos > static_cast<long long>(text.size())) return {};
    return std::string(text.substr(static_cast<std::size_t>(pos - 1), static_cast<std::size_t>(count)));
}

std::string CopyFrom(std::string_view text, long long pos)
{
    return CopyChars(text, pos, static_cast<long long>(text.size()));
}

std::string LastChars(std::string_view text, std::size_t n)
{
    if (text.size() <= n) return std::string(text);
    return std::string(text.substr(text.size() - n));
}

namespace {

unsigned char UpperOf(unsigned char c)
{
    if (c >= 'a' && c <= 'z') return c - 32;
    // Accented letters sit 32 above their capitals: 0xE9 becomes 0xC9. 0xF7 is the division sign,
    // not a letter.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
    switch (c) {
    case 0x9A: return 0x8A;  // s caron
    case 0x9C: return 0x8C;  // oe
    case 0x9E: return 0x8E;  // z caron
    case 0xFF: return 0x9F;  // y diaeresis
    default: return c;
    }
}

unsigned char LowerOf(unsigned char c)
{
    if (c >= 'A' && c <= 'Z') return c + 32;
    // Stops at 0xDE because 0xDF, the sharp s, is already lower case; 0xD7 is the multiplication
    // sign.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    switch (c) {
    case 0x8A: return 0x9A;
    case 0x8C: return 0x9C;
    case 0x8E: return 0x9E;
    case 0x9F: return 0xFF;
    default: return c;
    }
}

std::string Quoted(std::string_view field) { return "'" + Cp1252ToUtf8(field) + "'"; }

}  // namespace

std::string UpperCp1252(std::string_view text)
{
    std::string out(text);
    for (char& c : out) c = static_cast<char>(UpperOf(static_cast<unsigned char>(c)));
    return out;
}

std::string LowerCp1252(std::string_view text)
{
    std::string out(text);
    for (char& c : out) c = static_cast<char>(LowerOf(static_cast<unsigned char>(c)));
    return out;
}

bool UpperCp1252Equals(std::string_view text, std::string_view upper)
{
    // Case mapping never changes the length, so unequal sizes cannot match.
    if (text.size() != upper.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (UpperOf(static_cast<unsigned char>(text[i])) != static_cast<unsigned char>(upper[i])) return false;
    return true;
}

std::string TrimBlanks(std::string_view text)
{
    // last is one past the end; a text of blanks alone ends with both equal and gives an empty
    // result.
    std::size_t first = 0, last = text.size();
    while (first < last && static_cast<unsigned char>(text[first]) <= ' ') ++first;
    while (last > first && static_cast<unsigned char>(text[last - 1]) <= ' ') --last;
    return std::string(text.substr(first, last - first));
}

long double TagFloat(std::string_view field)
{
    if (auto v = TryStrToFloat(TrimBlanks(field))) return *v;
    throw EConvertError(Quoted(field) + " is not a valid floating point value");
}

std::int32_t TagInt(std::string_view field)
{
    std::size_t first = 0;
    while (first < field.size() && field[first] == ' ') ++first;
    if (auto v = TryStrToInt(field.substr(first))) return *v;
    throw EConvertError(Quoted(field) + " is not a valid integer value");
}

}  // namespace qdx
