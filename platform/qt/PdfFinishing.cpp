/*
 * Reads what it needs through an ObjectReader, builds replacement objects as text and appends
 * them. PageTree gathers pages and fonts, RetaggedFonts corrects the font dictionaries, and
 * FinishPdfFile joins these with a new catalog and outline; an Appender writes them and supplies
 * the offsets for the cross-reference section. The checks of the file's structure come before the
 * Appender opens it, so a PDF they refuse stays unchanged. A replaced object keeps its number and
 * generation, so references to it elsewhere in the file stay valid.
 */
#include "platform/qt/PdfFinishing.h"

#include "platform/Errors.h"
#include "platform/qt/PdfObjectReader.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace qdx {

namespace {

using pdf::AsRef;
using pdf::DictValue;
using pdf::DictWithout;
using pdf::ObjectReader;
using pdf::Ref;

constexpr int kDeepestPageTree = 64;

struct Page {
    Ref ref;
    std::string top;  // the upper edge of its media box; empty when unknown
};

// What the page tree holds: the pages in order and the fonts their resources name.
class PageTree {
public:
    explicit PageTree(ObjectReader& reader) : reader_(reader) {}

    // Goes depth first through /Kids, which gives the pages in reading order. box and resources
    // are passed by value because they are inherited: a node's own entry replaces them for itself
    // and the nodes under it, while its siblings still get the parent's.
    void Walk(const Ref& node, std::string box, std::string resources, int depth)
    {
        // A node may be entered only once: a second visit means a loop or a page listed twice, and
        // either one raises.
        if (depth > kDeepestPageTree || !nodes_.insert(node).second)
            throw Exception("The PDF is malformed: its page tree is too deep or loops");
        const std::string dict = reader_.Object(node);
        if (auto own = DictValue(dict, "MediaBox")) box = *own;
        if (auto own = DictValue(dict, "Resources")) resources = *own;
        if (DictValue(dict, "Type").value_or("") == "/Pages") {
            const auto kids = DictValue(dict, "Kids");
            if (!kids) throw Exception("The PDF is malformed: a page tree node has no /Kids");
            const std::string list = reader_.Resolve(*kids);
            std::size_t pos = 0;
            for (const std::string& kid : pdf::ParseArray(list, pos))
                if (const auto ref = AsRef(kid)) Walk(*ref, box, resources, depth + 1);
            return;
        }
        pages.push_back({node, TopOf(box)});
        CollectFonts(resources);
    }

    std::vector<Page> pages;
    std::set<Ref> fonts;

private:
    // The media box is [left bottom right top], so "[0 0 595 842]" gives "842". It stays text
    // because it is copied unchanged into /XYZ. Without exactly four elements the result is empty,
    // and the outline entry uses /Fit.
    std::string TopOf(const std::string& box)
    {
        if (box.empty()) return "";
        const std::string array = reader_.Resolve(box);
        std::size_t pos = 0;
        const std::vector<std::string> corners = pdf::ParseArray(array, pos);
        return corners.size() == 4 ? pdf::Trimmed(corners[3]) : std::string();
    }

    // Takes only fonts given as references: a corrected font is appended as a new version of a
    // numbered object, and an inline dictionary has no number.
    void CollectFonts(const std::string& resources)
    {
        if (resources.empty()) return;
        // Pages often share one resources object: it is read once.
        if (const auto ref = AsRef(resources); ref && !resources_.insert(*ref).second) return;
        const auto fontDict = DictValue(reader_.Resolve(resources), "Font");
        if (!fontDict) return;
        const std::string fonts = reader_.Resolve(*fontDict);
        std::size_t pos = 0;
        for (const pdf::DictEntry& e : pdf::ParseDict(fonts, pos))
            if (const auto ref = AsRef(fonts.substr(e.valueBegin, e.valueEnd - e.valueBegin))) this->fonts.insert(*ref);
    }

    ObjectReader& reader_;
    std::set<Ref> nodes_;
    std::set<Ref> resources_;
};

// "/ABCDEF+Name": the name of a font program that holds a subset of the font's glyphs.
bool HasSubsetTag(const std::string& name)
{
    // The shortest match has nine characters: slash, six letters, plus sign and one character of
    // the name. The length test comes first to keep the indexes in range.
    if (name.size() < 9 || name[0] != '/' || name[7] != '+') return false;
    for (int i = 1; i <= 6; ++i)
        if (name[i] < 'A' || name[i] > 'Z') return false;
    return true;
}

std::string WithValue(const std::string& dict, const std::string& key, const std::string& value)
{
    std::size_t pos = 0;
    for (const pdf::DictEntry& e : pdf::ParseDict(dict, pos))
        if (e.key == key) return dict.substr(0, e.valueBegin) + value + dict.substr(e.valueEnd);
    return dict;
}

// The fonts whose /BaseFont lacks the subset tag their descriptor's /FontName carries, with
// their dictionaries so corrected: the font and, of a composite font, its descendant.
std::map<Ref, std::string> RetaggedFonts(ObjectReader& reader, const std::set<Ref>& fonts)
{
    std::map<Ref, std::string> out;
    for (const Ref& font : fonts) {
        const std::string dict = reader.Object(font);
        // The dictionaries whose /BaseFont may need the tag. holder is the one that has the
        // /FontDescriptor: the font itself or, for a /Type0 font, its descendant, which then joins
        // the list.
        std::vector<std::pair<Ref, std::string>> named{{font, dict}};
        std::string holder = dict;
        if (DictValue(dict, "Subtype").value_or("") == "/Type0") {
            const auto descendants = DictValue(dict, "DescendantFonts");
            if (!descendants) continue;
            const std::string list = reader.Resolve(*descendants);
            std::size_t pos = 0;
            const std::vector<std::string> kids = pdf::ParseArray(list, pos);
            const auto kid = kids.empty() ? std::nullopt : AsRef(kids[0]);
            if (!kid) continue;
            holder = reader.Object(*kid);
            named.emplace_back(*kid, holder);
        }
        const auto descriptor = DictValue(holder, "FontDescriptor");
        const auto descriptorRef = descriptor ? AsRef(*descriptor) : std::nullopt;
        if (!descriptorRef) continue;
        const std::string tagged = DictValue(reader.Object(*descriptorRef), "FontName").value_or("");
        if (!HasSubsetTag(tagged)) continue;
        for (const auto& [ref, text] : named) {
            const auto base = DictValue(text, "BaseFont");
            // substr(1) drops the slash, substr(8) the slash and the tag: "/Arial" and
            // "/ABCDEF+Arial" both leave "Arial", so the tag is added. A name that differs in
            // anything else stays as it is.
            if (base && *base != tagged && base->substr(1) == tagged.substr(8))
                out[ref] = WithValue(text, "BaseFont", tagged);
        }
    }
    return out;
}

// A PDF text string: a literal one in PDFDocEncoding when every character is printable ASCII
// or a Latin-1 letter (where the two encodings agree), else UTF-16BE with its byte order mark.
std::string TextString(const std::string& utf8)
{
    const std::u16string text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).toStdU16String();
    if (std::all_of(text.begin(), text.end(),
                    [](char16_t c) { return (c >= 0x20 && c < 0x7F) || (c >= 0xC0 && c <= 0xFF); })) {
        std::string out = "(";
        for (char16_t c : text) {
            if (c >= 0x80) {
                // "é" (0xE9) becomes \351. An octal escape has at most three digits, so a digit
                // that follows in the text is not taken into it.
                char octal[8];
                std::snprintf(octal, sizeof octal, "\\%03o", static_cast<unsigned>(c));
                out += octal;
                continue;
            }
            if (c == '(' || c == ')' || c == '\\') out += '\\';
            out += static_cast<char>(c);
        }
        return out + ")";
    }
    static const char digits[] = "0123456789ABCDEF";
    // Each UTF-16 unit gives four hex digits, highest first: "€" adds 20AC after the mark. A
    // character outside the basic plane adds its two surrogates.
    std::string out = "<FEFF";
    for (char16_t unit : text)
        for (int shift = 12; shift >= 0; shift -= 4) out += digits[(unit >> shift) & 0xF];
    return out + ">";
}

// A PDF literal string of ASCII text.
std::string Literal(const std::string& text)
{
    std::string out = "(";
    for (char c : text) {
        if (c == '(' || c == ')' || c == '\\') out += '\\';
        out += c;
    }
    return out + ")";
}

std::string Hex(const QByteArray& bytes) { return "<" + bytes.toHex().toUpper().toStdString() + ">"; }

std::string RefText(const Ref& r) { return std::to_string(r.number) + " " + std::to_string(r.generation) + " R"; }

// Appends to the file, counting offsets; a failed write cuts the file back to where it was.
class Appender {
public:
    // size has to be the file's present length: O_APPEND puts the writes at the end of the file,
    // and Offset() counts from size.
    Appender(const std::string& file, std::uint64_t size) : file_(file), start_(size), offset_(size)
    {
        fd_ = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        if (fd_ < 0) Fail();
    }
    // Also runs when an exception leaves FinishPdfFile, for example one from outlineTitle. Unless
    // Finish() succeeded, the partial update is cut off again.
    ~Appender()
    {
        if (fd_ >= 0) {
            if (!done_) (void)::ftruncate(fd_, static_cast<off_t>(start_));
            ::close(fd_);
        }
    }
    Appender(const Appender&) = delete;
    Appender& operator=(const Appender&) = delete;

    // Includes the bytes still in the buffer: with 1000 bytes in the file and 50 buffered, the
    // next text lands at 1050.
    std::uint64_t Offset() const { return offset_ + buffer_.size(); }
    void Write(const std::string& text)
    {
        buffer_ += text;
        if (buffer_.size() >= kFlushBytes) Flush();
    }
    void Finish()
    {
        Flush();
        // Closing can report a write error that comes late, so its result counts. fd_ becomes -1
        // first, so the destructor cannot close the same descriptor again.
        if (::close(std::exchange(fd_, -1)) != 0) {
            const int error = errno;
            fd_ = ::open(file_.c_str(), O_WRONLY | O_CLOEXEC);  // to be cut back
            errno = error;
            Fail();
        }
        done_ = true;
    }

private:
    static constexpr std::size_t kFlushBytes = 1 << 16;

    void Flush()
    {
        std::size_t done = 0;
        while (done < buffer_.size()) {
            const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) Fail();
            done += static_cast<std::size_t>(n);
        }
        offset_ += buffer_.size();
        buffer_.clear();
    }
    [[noreturn]] void Fail()
    {
        const int error = errno ? errno : EIO;
        throw EInOutError(std::strerror(error));
    }

    std::string file_;
    std::uint64_t start_, offset_;
    std::string buffer_;
    int fd_ = -1;
    bool done_ = false;
};

}  // namespace

void FinishPdfFile(const std::string& file, const PdfFinish& finish)
{
    ObjectReader reader(file);
    const std::string& trailer = reader.Trailer();
    // Strings of an encrypted PDF are stored encrypted, so the plain ones added here would not be
    // readable.
    if (DictValue(trailer, "Encrypt")) throw Exception("The PDF is encrypted: it is left as it is");
    const auto root = AsRef(DictValue(trailer, "Root").value_or(""));
    const auto size = DictValue(trailer, "Size");
    if (!root || !size) throw Exception("The PDF is malformed: its trailer has no /Root or /Size");
    int firstNew = 0;
    if (std::from_chars(size->data(), size->data() + size->size(), firstNew).ec != std::errc() || firstNew < 1)
        throw Exception("The PDF is malformed: its trailer's /Size is not a number");
    const std::string catalog = reader.Object(*root);

    PageTree tree(reader);
    if (const auto pages = AsRef(DictValue(catalog, "Pages").value_or(""))) tree.Walk(*pages, "", "", 0);
    const std::map<Ref, std::string> fonts = RetaggedFonts(reader, tree.fonts);

    const bool outline = finish.outlineTitle && !tree.pages.empty();
    const int outlineRoot = firstNew;
    // /Size is one more than the highest object number, so it is the first free one. With /Size 20
    // and 3 pages the outline root is 20, its entries are 21 to 23 and the new /Size is 24.
    const int newSize = outline ? firstNew + 1 + static_cast<int>(tree.pages.size()) : firstNew;

    // The catalog again, with the language, the viewer preference and the outline.
    std::string preferences = "<<";
    // The other preferences are kept. They may be an object of their own, so they are resolved and
    // written into the catalog itself. DictWithout leaves the dictionary open for the new entry.
    if (const auto earlier = DictValue(catalog, "ViewerPreferences"))
        preferences = DictWithout(reader.Resolve(*earlier), {"DisplayDocTitle"});
    preferences += "\n/DisplayDocTitle true\n>>";
    // The earlier entries go because a key must not occur twice in a dictionary. /Lang and
    // /Outlines go even when nothing replaces them.
    std::string newCatalog = DictWithout(catalog, {"Lang", "ViewerPreferences", "Outlines"});
    if (!finish.language.empty()) newCatalog += "\n/Lang " + Literal(finish.language);
    newCatalog += "\n/ViewerPreferences " + preferences;
    if (outline) newCatalog += "\n/Outlines " + std::to_string(outlineRoot) + " 0 R";
    newCatalog += "\n>>";

    // The identifier: of this file's content (its end holds every object's offset), name and time.
    QCryptographicHash hash(QCryptographicHash::Md5);
    hash.addData(QByteArray::fromStdString(reader.Tail()));
    hash.addData(QByteArray::fromStdString(finish.identifierSeed + "\n" + std::to_string(reader.FileSize()) + "\n" +
                                           std::to_string(QDateTime::currentMSecsSinceEpoch())));
    const std::string newId = Hex(hash.result());
    // The first identifier stays the same through a file's updates and the second changes with
    // each. A file without a pair gets the new one twice.
    std::string firstId = newId;
    if (const auto earlier = DictValue(trailer, "ID")) {
        std::size_t pos = 0;
        const std::vector<std::string> ids = pdf::ParseArray(*earlier, pos);
        if (ids.size() == 2) firstId = pdf::Trimmed(ids[0]);
    }

    Appender out(file, reader.FileSize());
    std::map<int, std::pair<std::uint64_t, int>> offsets;  // object -> offset, generation
    const char last = reader.Tail().empty() ? '\n' : reader.Tail().back();
    if (last != '\n' && last != '\r') out.Write("\n");
    auto object = [&](int number, int generation, const std::string& text) {
        // Taken before the write, because the table must hold the position of the object's first
        // byte.
        offsets[number] = {out.Offset(), generation};
        out.Write(std::to_string(number) + " " + std::to_string(generation) + " obj\n" + text + "\nendobj\n");
    };
    object(root->number, root->generation, newCatalog);
    for (const auto& [ref, text] : fonts) object(ref.number, ref.generation, text);
    if (outline) {
        const int count = static_cast<int>(tree.pages.size());
        object(outlineRoot, 0,
               "<< /Type /Outlines /First " + std::to_string(outlineRoot + 1) + " 0 R /Last " +
                   std::to_string(outlineRoot + count) + " 0 R /Count " + std::to_string(count) + " >>");
        for (int i = 0; i < count; ++i) {
            const Page& page = tree.pages[static_cast<std::size_t>(i)];
            const int number = outlineRoot + 1 + i;
            std::string item = "<< /Title " + TextString(finish.outlineTitle(i + 1)) + " /Parent " +
                               std::to_string(outlineRoot) + " 0 R";
            // The entries are linked both ways, with no /Prev on the first and no /Next on the
            // last: of 21 to 23, entry 22 names 21 and 23.
            if (i > 0) item += " /Prev " + std::to_string(number - 1) + " 0 R";
            if (i + 1 < count) item += " /Next " + std::to_string(number + 1) + " 0 R";
            item += " /Dest [" + RefText(page.ref) +
                    (page.top.empty() ? std::string(" /Fit") : " /XYZ null " + page.top + " null") + "] >>";
            object(number, 0, item);
        }
    }

    const std::uint64_t xref = out.Offset();
    out.Write("xref\n");
    for (auto it = offsets.begin(); it != offsets.end();) {
        // A subsection covers consecutive numbers, which the sorted map brings together: objects
        // 1, 7 and 20 to 23 go under "1 1", "7 1" and "20 4".
        auto end = it;
        int next = it->first;
        while (end != offsets.end() && end->first == next) {
            ++end;
            ++next;
        }
        out.Write(std::to_string(it->first) + " " + std::to_string(next - it->first) + "\n");
        for (; it != end; ++it) {
            char entry[32];
            // An entry takes exactly 20 bytes, with the space before the line break, because
            // readers reach entry i by multiplication.
            std::snprintf(entry, sizeof entry, "%010llu %05d n \n", static_cast<unsigned long long>(it->second.first),
                          it->second.second);
            out.Write(entry);
        }
    }
    // The other keys carry over, /Root among them, since the catalog kept its number. /XRefStm
    // belongs to the earlier section and is dropped. /Prev leads back to that section, where the
    // untouched objects are found.
    std::string newTrailer = DictWithout(trailer, {"Size", "Prev", "ID", "XRefStm"});
    newTrailer += "\n/Size " + std::to_string(newSize) + "\n/ID [" + firstId + " " + newId + "]\n/Prev " +
                  std::to_string(reader.LastXref()) + "\n>>";
    out.Write("trailer\n" + newTrailer + "\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n");
    // Has to come last: without it the destructor removes the whole update.
    out.Finish();
}

}  // namespace qdx
