/*
 * Parses a report document from a stdio stream into a ReferenceDocument in one forward pass:
 * header, page index, style table, then items. Both entry points only obtain a FILE* and pass it
 * to ReadReference, which closes it and pulls lines through a LineReader. The reader's running
 * line count goes into the conversion errors, so the number of lines consumed is part of the
 * result. A bad header comes back as the verdict; later faults are thrown and can leave the
 * document partly filled.
 */
#include "fuzz/ReferenceLoader.h"

#include "engine/DocumentScanner.h"
#include "platform/Convert.h"
#include "platform/Errors.h"
#include "platform/Limits.h"

#include <sys/stat.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

namespace qdx::fuzz {

namespace {

// A header whose fourth field equals this has its title and item texts passed through Unescape.
constexpr const char* kEscapedFlag = "qdxesc1";
constexpr char kEscape = '\x1B';

// Lines of a text file ended by CR LF, LF or a bare CR, read through a large buffer.
class LineReader {
public:
    explicit LineReader(std::FILE* file) : file_(file), buffer_(1 << 20) {}

    // False at the end of the file.
    bool Read(std::string& out)
    {
        out.clear();
        bool any = false;
        for (;;) {
            // Reaching the end after some bytes still yields a line, so "a\nb" gives "a" and "b",
            // while "a\n" gives "a" alone. A line longer than the buffer is gathered over several
            // turns of the loop.
            if (pos_ == len_ && !Fill()) {
                if (any) ++line_;
                return any;
            }
            any = true;
            const char* start = buffer_.data() + pos_;
            const char* end = buffer_.data() + len_;
            const char* p = static_cast<const char*>(std::memchr(start, '\r', static_cast<std::size_t>(end - start)));
            if (!p) p = end;
            // Searching for LF only up to the CR leaves p at whichever comes first, or at the
            // buffer's end when neither is there.
            if (const void* lf = std::memchr(start, '\n', static_cast<std::size_t>(p - start)))
                p = static_cast<const char*>(lf);
            out.append(start, static_cast<std::size_t>(p - start));
            pos_ = static_cast<std::size_t>(p - buffer_.data());
            if (p < end) {
                const char c = *p;
                ++pos_;
                if (c == '\r') {
                    // A CR can be the last byte buffered; without this refill, the LF of a split
                    // CR LF would be read as an extra empty line.
                    if (pos_ == len_) Fill();
                    if (pos_ < len_ && buffer_[pos_] == '\n') ++pos_;
                }
                ++line_;
                return true;
            }
        }
    }

    // A line that must be there; past the end it is empty (and fails where a number is needed).
    std::string Required()
    {
        std::string line;
        // Read does not count a line it could not find, so it is counted here and the line number
        // keeps moving past the end.
        if (!Read(line)) ++line_;
        return line;
    }

    long LineNumber() const { return line_; }

private:
    // Replaces the whole buffer, so it may be called only once pos_ has reached len_. The end is
    // remembered and not read again.
    bool Fill()
    {
        if (eof_) return false;
        len_ = std::fread(buffer_.data(), 1, buffer_.size(), file_);
        pos_ = 0;
        if (len_ == 0) {
            eof_ = true;
            if (std::ferror(file_))
                throw EInOutError(std::string("Cannot read the report document: ") + std::strerror(errno));
            return false;
        }
        return true;
    }

    std::FILE* file_;
    std::vector<char> buffer_;
    std::size_t pos_ = 0, len_ = 0;
    bool eof_ = false;
    // Lines finished so far, which after a successful Read is that line's own number, from 1.
    long line_ = 0;
};

std::string AtLine(const std::string& message, long line) { return message + " (line " + std::to_string(line) + ")"; }

std::int32_t IntAt(std::string_view text, long line)
{
    if (auto v = TryStrToInt(text)) return *v;
    throw EConvertError(AtLine("'" + std::string(text) + "' is not a valid integer value", line));
}

long double FloatAt(std::string_view text, long line)
{
    if (auto v = TryStrToFloat(text)) return *v;
    throw EConvertError(AtLine("'" + std::string(text) + "' is not a valid floating point value", line));
}

// The fields are views into line and are valid only until it changes. Three separators give four
// fields; an empty line gives one empty field.
void SplitFields(std::string_view line, std::vector<std::string_view>& fields)
{
    fields.clear();
    std::size_t start = 0;
    for (;;) {
        std::size_t end = line.find(kFieldSeparator, start);
        if (end == std::string_view::npos) {
            fields.push_back(line.substr(start));
            return;
        }
        fields.push_back(line.substr(start, end - start));
        start = end + 1;
    }
}

// The number on the next line, a fault naming the line before it: the order in which the
// optimised build always evaluated the loader's arguments, made explicit so every compiler agrees.
std::int32_t NumberOnNextLine(LineReader& in)
{
    const long line = in.LineNumber();
    return IntAt(in.Required(), line);
}

std::string Unescape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == kEscape && i + 1 < text.size()) {
            switch (text[++i]) {
            // The letter n stands for the field separator here, not for a line feed, which is l.
            case 'n': out += kFieldSeparator; break;
            case 'r': out += '\r'; break;
            case 'l': out += '\n'; break;
            case 'e': out += kEscape; break;
            // An unknown pair is kept whole, and an escape character at the very end is copied as
            // it is.
            default: out += kEscape; out += text[i];
            }
        } else {
            out += text[i];
        }
    }
    return out;
}

// Reads the document from file and closes it.
DocumentHeaderCheck ReadReference(std::FILE* file, ReferenceDocument& doc);

}  // namespace

DocumentHeaderCheck ReadReferenceDocument(const std::string& fileName, ReferenceDocument& doc)
{
    struct stat st {};
    if (::stat(fileName.c_str(), &st) != 0)
        throw EInOutError("Cannot open file " + fileName + ": " + std::strerror(errno));
    // On Linux fopen can open a directory for reading and only the read fails, so this case is
    // caught beforehand.
    if (S_ISDIR(st.st_mode)) throw EInOutError("Cannot open file " + fileName + ": it is a directory");
    std::FILE* file = std::fopen(fileName.c_str(), "rb");
    if (!file) throw EInOutError("Cannot open file " + fileName + ": " + std::strerror(errno));
    return ReadReference(file, doc);
}

DocumentHeaderCheck ReadReferenceDocumentBytes(std::string_view bytes, ReferenceDocument& doc)
{
    // A buffer of size 0 reads as an empty file; the stream only reads from it.
    char none = 0;
    std::FILE* file =
        bytes.empty() ? ::fmemopen(&none, 0, "rb") : ::fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
    if (!file) throw EInOutError(std::string("Cannot open the bytes: ") + std::strerror(errno));
    return ReadReference(file, doc);
}

namespace {

DocumentHeaderCheck ReadReference(std::FILE* file, ReferenceDocument& doc)
{
    // Closes the file on every return and on every exception.
    struct Closer {
        std::FILE* f;
        ~Closer() { std::fclose(f); }
    } closer{file};

    LineReader in(file);
    std::string line;
    in.Read(line);
    DocumentHeaderCheck verdict = CheckDocumentHeader(line);
    if (verdict != DocumentHeaderCheck::Valid) return verdict;
    const bool escaped = SplitField(line, 4, kFieldSeparator) == kEscapedFlag;
    doc.title = SplitField(line, 5, kFieldSeparator);
    if (escaped) doc.title = Unescape(doc.title);

    in.Required();
    // This is the last index, not a count: 2 means three entries, 0 to 2. At least one entry is
    // therefore read, which the front() call further down relies on.
    std::int32_t highestPage = NumberOnNextLine(in);
    if (highestPage < 0)
        throw EConvertError(AtLine("The page count " + std::to_string(highestPage) + " is not valid", in.LineNumber()));
    if (highestPage >= kMaxDocumentPages)
        throw EConvertError(AtLine("The document lists " + std::to_string(std::int64_t{highestPage} + 1) +
                                       " pages, more than " + std::to_string(kMaxDocumentPages),
                                   in.LineNumber()));
    doc.pageIndex.clear();
    for (std::int64_t p = 0; p <= highestPage; ++p) doc.pageIndex.push_back(NumberOnNextLine(in));

    in.Required();
    std::int32_t highestStyle = NumberOnNextLine(in);
    // Here -1 is valid and means an empty style table, as the loop below then does not run.
    if (highestStyle < -1)
        throw EConvertError(
            AtLine("The style count " + std::to_string(highestStyle) + " is not valid", in.LineNumber()));
    if (highestStyle >= kMaxDocumentStyles)
        throw EConvertError(AtLine("The document lists " + std::to_string(std::int64_t{highestStyle} + 1) +
                                       " styles, more than " + std::to_string(kMaxDocumentStyles),
                                   in.LineNumber()));
    // Rows are gathered apart, so a fault inside the table leaves doc.styleTable as it was.
    std::vector<TStyleRow> rows;
    std::size_t styleBytes = 0;
    for (std::int64_t r = 0; r <= highestStyle; ++r) {
        std::string styleLine;
        if (!in.Read(styleLine))
            throw EConvertError(AtLine("The document ends inside its style table", in.LineNumber() + 1));
        TStyleRow row;
        for (int k = 0; k < 8; ++k) {
            row[k] = SplitField(styleLine, k + 1, kFieldSeparator);
            styleBytes += row[k].size();
        }
        // The total runs over all rows so far and is checked before the current one is stored.
        if (styleBytes > kMaxStyleTableBytes)
            throw EConvertError(AtLine(
                "The style table holds more than " + std::to_string(kMaxStyleTableBytes) + " bytes", in.LineNumber()));
        rows.push_back(std::move(row));
    }
    doc.styleTable.clear();
    for (const TStyleRow& row : rows) doc.styleTable.AddRow(row);

    in.Required();
    // A first page entry of -1 ends the reading here, without looking at item lines or checking
    // the page index.
    if (doc.pageIndex.front() == -1) return DocumentHeaderCheck::Valid;

    std::vector<std::string_view> fields;
    TQDXPrintItem item;
    std::string text;
    while (in.Read(line)) {
        // Every fault of an item names its first line, even when the item is joined from several.
        const long firstLine = in.LineNumber();
        SplitFields(line, fields);
        // Continuation: an empty field 4 means the text went on in the next line.
        while (fields.size() < 4 || fields[3].empty()) {
            // An empty field 4 followed by more fields can never fill: what is joined goes to the
            // last field.
            if (fields.size() > 4) throw EConvertError(AtLine("The item has no alignment", firstLine));
            std::string next;
            if (!in.Read(next))
                throw EConvertError(AtLine("The item has no alignment: the document ends inside it", firstLine));
            // Split again only when the joined text can change the fields up to the fourth, so a
            // text over many lines costs linear time. (Until then only fields.size() is read.)
            const bool resplit = fields.size() == 4 || next.find(kFieldSeparator) != std::string::npos;
            // The line break itself is dropped. Writing | for the separator, "1|2|Hel" followed by
            // "lo|0|3|1" becomes "1|2|Hello|0|3|1".
            line += next;
            if (resplit) SplitFields(line, fields);
        }
        // Separator inside the text: fields up to the first integer belong to the text.
        text.assign(fields[2]);
        // s stops at the alignment, with style and band in the two fields after it. For the fields
        // 1, 2, A, B, 0, 3, 1 the text becomes "AB" without its separator, s is 4, the style 3 and
        // the band 1.
        std::size_t s = 3;
        std::optional<std::int32_t> alignment;
        while (s < fields.size() && !(alignment = TryStrToInt(fields[s]))) {
            text.append(fields[s]);
            ++s;
        }
        if (!alignment) throw EConvertError(AtLine("The item has no alignment", firstLine));
        // With several bad fields the first one converted decides the message: alignment, then X,
        // Y, style and band. Reordering these lines changes which error is reported.
        item.X = FloatAt(fields[0], firstLine);
        item.Y = FloatAt(fields[1], firstLine);
        // Only the low 16 bits are kept, so 65537 becomes 1 and no error is raised.
        item.Alignment = static_cast<std::uint16_t>(*alignment);
        item.StyleIndex = IntAt(s + 1 < fields.size() ? fields[s + 1] : std::string_view(), firstLine);
        item.Band =
            static_cast<std::int16_t>(IntAt(s + 2 < fields.size() ? fields[s + 2] : std::string_view(), firstLine));
        // Unescaping waits until the fields are split, so that a restored separator cannot split
        // the text, and comes before the cut, so that the limit counts unescaped characters.
        if (escaped) text = Unescape(text);
        if (text.size() > kMaxItemText) text.resize(kMaxItemText);
        item.Text = text;
        doc.items.push_back(item);
    }
    // This has to come last, since the number of items is known only once the whole file is read.
    CheckPageItems(doc.pageIndex, static_cast<std::int64_t>(doc.items.size()));
    return DocumentHeaderCheck::Valid;
}

}  // namespace

}  // namespace qdx::fuzz
