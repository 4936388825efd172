#include "engine/DocumentScanner.h"

#include "engine/ItemLineParser.h"
#include "platform/Convert.h"
#include "platform/Errors.h"

namespace qdx {

namespace {

constexpr const char* kEscapedFlag = "qdxesc1";

// The number on the next line of the page index or of the style table. A fault names the line
// before it, as documents have always been reported.
std::int32_t IntOfLine(LineCursor& in)
{
    const long named = in.LineNumber();
    const std::string_view text = in.Required();
    if (auto v = TryStrToInt(text)) return *v;
    throw EConvertError(AtLine("'" + std::string(text) + "' is not a valid integer value", named));
}

}  // namespace

DocumentHeaderCheck ScanDocument(std::string_view bytes, DocumentLayout& doc,
                                 const std::function<void(std::uint64_t)>& passed)
{
    LineCursor in(bytes.data(), bytes.data() + bytes.size());
    std::string_view header;
    in.Read(header);
    const std::string headerLine(header);
    DocumentHeaderCheck verdict = CheckDocumentHeader(headerLine);
    if (verdict != DocumentHeaderCheck::Valid) return verdict;
    doc.escaped = SplitField(headerLine, 4, kFieldSeparator) == kEscapedFlag;
    doc.title = SplitField(headerLine, 5, kFieldSeparator);
    if (doc.escaped) doc.title = UnescapeText(doc.title);

    in.Required();
    const std::int32_t highestPage = IntOfLine(in);
    if (highestPage < 0)
        throw EConvertError(AtLine("The page count " + std::to_string(highestPage) + " is not valid", in.LineNumber()));
    doc.pageIndex.clear();
    for (std::int64_t p = 0; p <= highestPage; ++p) doc.pageIndex.push_back(IntOfLine(in));

    in.Required();
    const std::int32_t highestStyle = IntOfLine(in);
    if (highestStyle < -1)
        throw EConvertError(
            AtLine("The style count " + std::to_string(highestStyle) + " is not valid", in.LineNumber()));
    std::vector<TStyleRow> rows;
    for (std::int64_t r = 0; r <= highestStyle; ++r) {
        std::string_view styleLine;
        if (!in.Read(styleLine))
            throw EConvertError(AtLine("The document ends inside its style table", in.LineNumber() + 1));
        TStyleRow row;
        for (int k = 0; k < 8; ++k) row[k] = SplitField(styleLine, k + 1, kFieldSeparator);
        rows.push_back(std::move(row));
    }
    doc.styleTable.Reset(rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) doc.styleTable.SetRow(r, std::move(rows[r]));

    in.Required();
    doc.itemCount = 0;
    doc.marks.clear();
    if (doc.pageIndex.front() == -1) return DocumentHeaderCheck::Valid;

    std::string scratch;
    while (in.Position() != in.End()) {
        const auto offset = static_cast<std::uint64_t>(in.Position() - bytes.data());
        doc.marks.push_back(offset);
        if (passed && doc.marks.size() % 64 == 0) passed(offset);
        doc.itemCount += CheckItems(in, doc.escaped, kItemsPerMark, scratch);
    }
    doc.marks.push_back(bytes.size());
    return DocumentHeaderCheck::Valid;
}

}  // namespace qdx
