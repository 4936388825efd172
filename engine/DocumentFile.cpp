/*
 * Saves and loads a report document made of text lines: a header, the page index, the style table
 * and the items. Writing takes up to two passes over the store, one to decide on escaping and one
 * to put out the items. Reading scans the file once, then hands the open file and its layout to
 * the store instead of writing the items into it one by one. Both directions share the header's
 * field order.
 */
#include "engine/DocumentFile.h"

#include "engine/DocumentItems.h"
#include "engine/DocumentScanner.h"
#include "platform/AtomicFile.h"
#include "platform/Convert.h"
#include "platform/Errors.h"
#include "platform/ReadOnlyFile.h"

#include <memory>

namespace qdx {

namespace {

constexpr const char* kEscapedFlag = "qdxesc1";
constexpr char kEscape = '\x1B';

// Tests for the same four characters that Escape replaces; the two lists must stay in step.
bool NeedsEscape(const std::string& text)
{
    for (char c : text)
        if (c == kFieldSeparator || c == '\r' || c == '\n' || c == kEscape) return true;
    return false;
}

// "A", CR, LF, "B" becomes A, ESC, r, ESC, l, B, which holds no separator or line break. ESC
// itself is replaced too, so that one in the text cannot pass for the start of a pair.
std::string Escape(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + 8);
    for (char c : text) {
        switch (c) {
        case kFieldSeparator:
            out += kEscape;
            out += 'n';
            break;
        case '\r':
            out += kEscape;
            out += 'r';
            break;
        case '\n':
            out += kEscape;
            out += 'l';
            break;
        case kEscape:
            out += kEscape;
            out += 'e';
            break;
        default: out += c;
        }
    }
    return out;
}

}  // namespace

DocumentHeaderCheck CheckDocumentHeader(const std::string& headerLine)
{
    if (SplitField(headerLine, 1, kFieldSeparator) != "QDXPrint") return DocumentHeaderCheck::WrongFormat;
    // Looked at only once the format name fits; version 1 and lower pass.
    if (StrToInt(SplitField(headerLine, 3, kFieldSeparator)) > 1) return DocumentHeaderCheck::UnknownVersion;
    return DocumentHeaderCheck::Valid;
}

// Takes over the file. With a verdict other than Valid, doc and store are left as they were and
// the file is closed on return.
DocumentHeaderCheck ReadDocument(std::unique_ptr<ReadOnlyFile> file, LoadedDocument& doc, ItemStore& store,
                                 const std::string& storeDir)
{
    std::string_view bytes;
    try {
        bytes = file->View();
    } catch (const EInOutError& e) {
        throw EInOutError(std::string("Cannot read the report document: ") + e.what());
    }
    DocumentLayout layout;
    const DocumentHeaderCheck verdict =
        ScanDocument(bytes, layout, [&file](std::uint64_t from, std::uint64_t to) { file->Passed(from, to); });
    // The bytes view must not be used from here on.
    file->ReleaseView();
    if (verdict != DocumentHeaderCheck::Valid) return verdict;
    doc.title = std::move(layout.title);
    doc.pageIndex = std::move(layout.pageIndex);
    doc.styleTable = std::move(layout.styleTable);
    doc.itemCount = layout.itemCount;
    // A store that is already open is kept, and storeDir then goes unused.
    if (!store.IsOpen()) store.Create(storeDir);
    store.AttachDocument(std::make_unique<DocumentItems>(std::move(file), std::move(layout)));
    return verdict;
}

void WriteDocument(const std::string& fileName, const std::string& title, const TPageIndex& pageIndex,
                   const TStyleTable& styleTable, ItemStore& store)
{
    const std::int64_t count = store.IsOpen() ? store.RecordCount() : 0;
    // One pass to learn whether any text needs escaping.
    bool escaped = NeedsEscape(title);
    TQDXPrintItem item;
    // Stops at the first text that needs escaping, and is skipped when the title already does.
    if (!escaped && count > 0) {
        store.Seek(0);
        for (std::int64_t i = 0; i < count && !escaped; ++i) {
            store.ReadNext(item);
            escaped = NeedsEscape(item.Text);
        }
    }

    // Opened after the first pass, so a read error there comes before any output.
    AtomicFile out(fileName);
    std::string buffer;
    auto flush = [&] {
        out.Write(buffer);
        buffer.clear();
    };
    auto line = [&](const std::string& s) {
        buffer += s;
        buffer += "\r\n";
        if (buffer.size() > (1 << 16)) flush();
    };
    const std::string sep(1, kFieldSeparator);
    // Without escaping the fourth field is empty but keeps its separator, so the title is the
    // fifth field either way.
    line("QDXPrint" + sep + "QDXRel" + sep + "1" + sep + (escaped ? kEscapedFlag : "") + sep +
         (escaped ? Escape(title) : title));
    line("Paginas");
    // The last index, not the count: three entries give 2, none gives -1. The signed cast keeps
    // the empty case from wrapping round.
    line(std::to_string(static_cast<long long>(pageIndex.size()) - 1));
    for (auto entry : pageIndex) line(std::to_string(entry));
    line("Estilos");
    line(std::to_string(static_cast<long long>(styleTable.size()) - 1));
    for (std::size_t r = 0; r < styleTable.size(); ++r) {
        std::string s;
        for (int k = 0; k < 8; ++k) s += (k ? sep : "") + styleTable[r][k];
        line(s);
    }
    line("Itens");
    // With an empty page index, or one starting with -1, the heading stands alone even if the
    // store holds records.
    if (!pageIndex.empty() && pageIndex.front() != -1 && count > 0) {
        // Needed again, as the first pass may have moved the read position.
        store.Seek(0);
        for (std::int64_t i = 0; i < count; ++i) {
            store.ReadNext(item);
            line(FloatToStr(item.X) + sep + FloatToStr(item.Y) + sep + (escaped ? Escape(item.Text) : item.Text) + sep +
                 std::to_string(item.Alignment) + sep + std::to_string(item.StyleIndex) + sep +
                 std::to_string(item.Band));
        }
    }
    // Up to 64 KiB may still wait in the buffer, so this must come before Commit.
    flush();
    out.Commit();
}

}  // namespace qdx
