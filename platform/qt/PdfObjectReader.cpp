/*
 * Finds single objects of a PDF through its cross-reference tables and returns them as raw text.
 * The constructor starts at the last startxref and follows /Prev, so sections_ runs from the
 * newest section to the oldest. The parsing functions move a position through text and build no
 * object model. They raise NeedMore when the text runs out: Object answers by reading a longer
 * piece, while the functions that are given a complete text report it as malformed or return an
 * empty result.
 */
#include "platform/qt/PdfObjectReader.h"

#include "platform/Errors.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <set>

namespace qdx::pdf {

namespace {

// The object's text ran past what was read: read more and try again.
struct NeedMore {};

constexpr std::size_t kTailBytes = 8192;
constexpr std::size_t kFirstRead = 4096;
// Object doubles its read from 4096 bytes up to and including this size, so it makes at most 15
// attempts.
constexpr std::size_t kLargestObject = std::size_t{64} << 20;
constexpr int kDeepestNesting = 64;

bool IsWhite(char c) { return c == 0 || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }
bool IsDelimiter(char c) { return std::strchr("()<>[]{}/%", c) != nullptr && c != 0; }
bool IsRegular(char c) { return !IsWhite(c) && !IsDelimiter(c); }

[[noreturn]] void Malformed(const std::string& what) { throw Exception("The PDF is malformed: " + what); }

// The end check the skipping functions rely on: a position past the text means that too little was
// read, not that a value has ended.
char At(const std::string& text, std::size_t pos)
{
    if (pos >= text.size()) throw NeedMore{};
    return text[pos];
}

// Comments count as white space. Text that ends in blanks raises NeedMore, since no other
// character is found to stop at.
void SkipSpace(const std::string& text, std::size_t& pos)
{
    for (;;) {
        const char c = At(text, pos);
        if (IsWhite(c)) {
            ++pos;
        } else if (c == '%') {
            while (At(text, pos) != '\n' && text[pos] != '\r') ++pos;
        } else {
            return;
        }
    }
}

// The result is empty at a delimiter. It is a view into text and valid only as long as text is. A
// token at the very end raises NeedMore, because it might go on.
std::string_view RegularToken(const std::string& text, std::size_t& pos)
{
    const std::size_t begin = pos;
    while (IsRegular(At(text, pos))) ++pos;
    return std::string_view(text).substr(begin, pos - begin);
}

bool IsInteger(std::string_view token)
{
    return !token.empty() && std::all_of(token.begin(), token.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void SkipValue(const std::string& text, std::size_t& pos, int depth);

// Entries hold positions in text, not copies: for "<</A 1>>" read from 0 the entry is A with 5 to
// 6, and pos ends at 8. entries is null for nested dictionaries, so only the outermost level is
// listed.
void SkipDict(const std::string& text, std::size_t& pos, int depth, std::vector<DictEntry>* entries)
{
    if (At(text, pos) != '<' || At(text, pos + 1) != '<') Malformed("a dictionary was expected");
    pos += 2;
    for (;;) {
        SkipSpace(text, pos);
        if (At(text, pos) == '>') {
            if (At(text, pos + 1) != '>') Malformed("a dictionary does not end with >>");
            pos += 2;
            return;
        }
        if (text[pos] != '/') Malformed("a dictionary key is not a name");
        ++pos;
        const std::string_view key = RegularToken(text, pos);
        SkipSpace(text, pos);
        const std::size_t begin = pos;
        SkipValue(text, pos, depth + 1);
        if (entries) entries->push_back({std::string(key), begin, pos});
    }
}

// Moves pos just behind one value of any kind. Dictionaries and arrays call back into it one level
// deeper, and the depth limit bounds that recursion.
void SkipValue(const std::string& text, std::size_t& pos, int depth)
{
    if (depth > kDeepestNesting) Malformed("objects are nested too deeply");
    SkipSpace(text, pos);
    const char c = At(text, pos);
    if (c == '<' && At(text, pos + 1) == '<') {
        SkipDict(text, pos, depth, nullptr);
    } else if (c == '<') {
        while (At(text, pos) != '>') ++pos;
        ++pos;
    } else if (c == '(') {
        // Parentheses nest inside a string: in "(a(b)c)" open goes 1, 2, 1, 0, and the last one
        // ends it. A backslash takes the next character with it, so an escaped parenthesis is not
        // counted.
        int open = 0;
        for (;; ++pos) {
            const char s = At(text, pos);
            if (s == '\\') {
                ++pos;
                At(text, pos);
            } else if (s == '(') {
                ++open;
            } else if (s == ')' && --open == 0) {
                ++pos;
                return;
            }
        }
    } else if (c == '[') {
        ++pos;
        for (;;) {
            SkipSpace(text, pos);
            if (At(text, pos) == ']') {
                ++pos;
                return;
            }
            SkipValue(text, pos, depth + 1);
        }
    } else if (c == '/') {
        ++pos;
        RegularToken(text, pos);
    } else if (IsRegular(c)) {
        const std::string_view token = RegularToken(text, pos);
        // "N G R" is one value; a number at the end of what was read may still begin one.
        if (IsInteger(token)) {
            // look runs ahead while pos stays behind the first number, and pos follows only when R
            // is found: "12 0 R" is passed as a whole, but of "12 0 5" only 12.
            std::size_t look = pos;
            SkipSpace(text, look);
            if (IsInteger(RegularToken(text, look))) {
                SkipSpace(text, look);
                if (RegularToken(text, look) == "R") pos = look;
            }
        }
    } else {
        Malformed(std::string("unexpected character '") + c + "'");
    }
}

// Reads the leading digits and ignores what follows them. No digit at all, or a number beyond 64
// bits, raises with what as the reason.
std::uint64_t ParseNumber(std::string_view text, const char* what)
{
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data()) Malformed(what);
    return value;
}

}  // namespace

std::vector<DictEntry> ParseDict(const std::string& text, std::size_t& pos)
{
    std::vector<DictEntry> entries;
    try {
        SkipSpace(text, pos);
        SkipDict(text, pos, 0, &entries);
    } catch (const NeedMore&) {
        Malformed("a dictionary is cut short");
    }
    return entries;
}

// Elements come back as text, with a reference as one element: "[3 0 R 5 0 R]" gives "3 0 R" and
// "5 0 R".
std::vector<std::string> ParseArray(const std::string& text, std::size_t& pos)
{
    std::vector<std::string> values;
    try {
        SkipSpace(text, pos);
        if (At(text, pos) != '[') Malformed("an array was expected");
        ++pos;
        for (;;) {
            SkipSpace(text, pos);
            if (At(text, pos) == ']') {
                ++pos;
                return values;
            }
            const std::size_t begin = pos;
            SkipValue(text, pos, 1);
            values.push_back(text.substr(begin, pos - begin));
        }
    } catch (const NeedMore&) {
        Malformed("an array is cut short");
    }
}

std::string Trimmed(const std::string& value)
{
    std::size_t begin = 0;
    try {
        SkipSpace(value, begin);
    } catch (const NeedMore&) {
        return "";
    }
    std::size_t end = value.size();
    while (end > begin && IsWhite(value[end - 1])) --end;
    return value.substr(begin, end - begin);
}

// Searches the outermost level only, and the first match wins. key is given without its slash. The
// value may be a reference, which is not resolved here.
std::optional<std::string> DictValue(const std::string& dict, const std::string& key)
{
    std::size_t pos = 0;
    for (const DictEntry& e : ParseDict(dict, pos))
        if (e.key == key) return Trimmed(dict.substr(e.valueBegin, e.valueEnd - e.valueBegin));
    return std::nullopt;
}

std::optional<Ref> AsRef(const std::string& value)
{
    const std::string text = Trimmed(value) + " ";  // a token ends before the end
    std::size_t pos = 0;
    try {
        const std::string_view number = RegularToken(text, pos);
        SkipSpace(text, pos);
        const std::string_view generation = RegularToken(text, pos);
        SkipSpace(text, pos);
        const std::string_view r = RegularToken(text, pos);
        if (!IsInteger(number) || !IsInteger(generation) || r != "R" || pos + 1 != text.size()) return std::nullopt;
        // Numbers of up to nine digits fit an int, so the casts below lose nothing.
        if (number.size() > 9 || generation.size() > 5) return std::nullopt;
        return Ref{static_cast<int>(ParseNumber(number, "object number")),
                   static_cast<int>(ParseNumber(generation, "generation"))};
    } catch (const NeedMore&) {
        return std::nullopt;
    }
}

// The result lacks its closing >>, so the caller can add entries and then has to close it.
std::string DictWithout(const std::string& dict, const std::vector<std::string>& keys)
{
    std::size_t pos = 0;
    std::string out = "<<";
    for (const DictEntry& e : ParseDict(dict, pos)) {
        if (std::find(keys.begin(), keys.end(), e.key) != keys.end()) continue;
        out += "\n/" + e.key + " " + Trimmed(dict.substr(e.valueBegin, e.valueEnd - e.valueBegin));
    }
    return out;
}

// ---------------------------------------------------------------------------------------------

ObjectReader::ObjectReader(const std::string& file) : file_(file), in_(file, std::ios::binary)
{
    if (!in_) throw EInOutError(std::string("the PDF cannot be opened: ") + std::strerror(errno));
    in_.seekg(0, std::ios::end);
    size_ = static_cast<std::uint64_t>(in_.tellg());
    const std::size_t tailLength = static_cast<std::size_t>(std::min<std::uint64_t>(size_, kTailBytes));
    tail_ = ReadAt(size_ - tailLength, tailLength);
    // Each incremental update ends with a startxref of its own, so the last one counts.
    const std::size_t at = tail_.rfind("startxref");
    if (at == std::string::npos || tail_.find("%%EOF", at) == std::string::npos)
        Malformed("it does not end with startxref and %%EOF");
    std::size_t pos = at + 9;
    while (pos < tail_.size() && IsWhite(tail_[pos])) ++pos;
    std::size_t end = pos;
    while (end < tail_.size() && tail_[end] >= '0' && tail_[end] <= '9') ++end;
    lastXref_ = ParseNumber(std::string_view(tail_).substr(pos, end - pos), "startxref has no offset");

    std::set<std::uint64_t> seen;
    std::uint64_t xref = lastXref_;
    bool newest = true;
    for (;;) {
        // A /Prev that leads back to a section already read would keep this loop running forever.
        if (!seen.insert(xref).second) Malformed("the cross-reference sections form a loop");
        std::string trailer;
        const std::uint64_t prev = ReadSections(xref, &trailer);
        if (newest) trailer_ = trailer;
        newest = false;
        if (prev == 0) break;
        xref = prev;
    }
}

// Gives fewer bytes near the end of the file and none beyond it. Object and ReadSections rely on
// this to notice the end.
std::string ObjectReader::ReadAt(std::uint64_t offset, std::size_t length)
{
    if (offset >= size_) return "";
    length = static_cast<std::size_t>(std::min<std::uint64_t>(length, size_ - offset));
    std::string bytes(length, '\0');
    in_.clear();
    in_.seekg(static_cast<std::streamoff>(offset));
    in_.read(bytes.data(), static_cast<std::streamsize>(length));
    if (static_cast<std::size_t>(in_.gcount()) != length) throw EInOutError("the PDF cannot be read back");
    return bytes;
}

// Reads the subsections of the cross-reference section at xref and its trailer; the trailer's
// /Prev, or 0.
std::uint64_t ObjectReader::ReadSections(std::uint64_t xref, std::string* trailer)
{
    if (ReadAt(xref, 4) != "xref") Malformed("no classic cross-reference table at startxref");
    std::uint64_t pos = xref + 4;
    for (;;) {
        std::string line = ReadAt(pos, 64);
        std::size_t i = 0;
        while (i < line.size() && IsWhite(line[i])) ++i;
        if (i == line.size()) Malformed("the cross-reference table is cut short");
        if (line.compare(i, 7, "trailer") == 0) {
            std::string dict = ReadAt(pos + i + 7, 1 << 16);
            std::size_t p = 0;
            ParseDict(dict, p);
            *trailer = dict.substr(0, p);
            const auto prev = DictValue(*trailer, "Prev");
            return prev ? ParseNumber(*prev, "/Prev is not an offset") : 0;
        }
        std::size_t j = i;
        while (j < line.size() && line[j] >= '0' && line[j] <= '9') ++j;
        const std::uint64_t first = ParseNumber(std::string_view(line).substr(i, j - i), "a subsection's start");
        while (j < line.size() && (line[j] == ' ' || line[j] == '\t')) ++j;
        std::size_t k = j;
        while (k < line.size() && line[k] >= '0' && line[k] <= '9') ++k;
        const std::uint64_t count = ParseNumber(std::string_view(line).substr(j, k - j), "a subsection's length");
        while (k < line.size() && IsWhite(line[k])) ++k;
        // Keeps both numbers, and their sum in Object, within the range of int.
        if (first > 99999999 || count > 99999999) Malformed("a subsection is too large");
        Section s{static_cast<int>(first), static_cast<int>(count), pos + k};
        if (count > 0) {
            // Object reaches an entry by multiplying by 20, so lines of another length would give
            // wrong offsets. The first entry is checked for its whole subsection.
            const std::string entry = ReadAt(s.entries, 20);
            if (entry.size() != 20 || !IsWhite(entry[18]) || !IsWhite(entry[19]))
                Malformed("cross-reference entries are not 20 bytes long");
        }
        sections_.push_back(s);
        pos = s.entries + 20 * count;
    }
}

std::string ObjectReader::Object(const Ref& ref)
{
    std::optional<std::uint64_t> offset;
    // The first section that covers the number decides, even when its entry is not in use: an
    // object freed by a later update must not come back from an older section.
    for (const Section& s : sections_) {
        if (ref.number < s.first || ref.number >= s.first + s.count) continue;
        // Number 12 in a section that starts at 10 is the third entry, 40 bytes in. The offset is
        // the first ten digits, and the type is at index 17.
        const std::string entry = ReadAt(s.entries + 20 * static_cast<std::uint64_t>(ref.number - s.first), 20);
        if (entry.size() == 20 && entry[17] == 'n')
            offset = ParseNumber(std::string_view(entry).substr(0, 10), "entry");
        break;
    }
    const std::string name = "object " + std::to_string(ref.number);
    if (!offset) Malformed(name + " is not in use");
    for (std::size_t length = kFirstRead; length <= kLargestObject; length *= 2) {
        const std::string text = ReadAt(*offset, length);
        try {
            std::size_t pos = 0;
            SkipSpace(text, pos);
            const std::string_view number = RegularToken(text, pos);
            SkipSpace(text, pos);
            RegularToken(text, pos);
            SkipSpace(text, pos);
            if (number != std::to_string(ref.number) || RegularToken(text, pos) != "obj")
                Malformed(name + " is not where the table says");
            SkipSpace(text, pos);
            const std::size_t begin = pos;
            // Stops behind the object's value, so of a stream object only the dictionary is
            // returned.
            SkipValue(text, pos, 0);
            return text.substr(begin, pos - begin);
        } catch (const NeedMore&) {
            // Fewer bytes than asked for means that the file ends here, so a longer read would
            // bring nothing new.
            if (text.size() < length) Malformed(name + " is cut short");
        }
    }
    Malformed(name + " is too large");
}

// Goes one step only: if the object found is itself just a reference, that reference is returned
// as text.
std::string ObjectReader::Resolve(const std::string& value)
{
    if (const auto ref = AsRef(value)) return Object(*ref);
    return Trimmed(value);
}

}  // namespace qdx::pdf
