/*
 * Keeps a report as three parts that refer to each other by number: the page index holds the last
 * record of each page, and the records name rows of the style table. A capture appends styles and
 * items and then closes the page; readers go back from a page to its range of records. Loading and
 * clearing therefore change all three parts together.
 */
#include "engine/RecordedReport.h"

#include "engine/DocumentFile.h"
#include "platform/ReadOnlyFile.h"

namespace qdx {

void RecordedReport::ForEachItem(std::int64_t first, std::int64_t last, const ItemVisitor& visit)
{
    if (first > last) return;
    FItemStore.Seek(first);
    // One item is reused for every record, so a visitor must copy what it wants to keep. An
    // exception from the visitor ends the walk.
    TQDXPrintItem item;
    for (std::int64_t record = first; record <= last; ++record) {
        FItemStore.ReadNext(item);
        visit(record, item);
    }
}

void RecordedReport::ForEachItemOfPage(int page, const ItemVisitor& visit)
{
    // Positions as 64-bit numbers: an index entry may be any 32-bit value.
    const std::int64_t last = FPageIndex[page - 1];
    if (last == -1) return;
    // With an index of 4, 4, 9, page 1 has records 0 to 4, page 2 gets 5 to 4 and so visits
    // nothing, and page 3 has 5 to 9.
    const std::int64_t first = page == 1 ? 0 : static_cast<std::int64_t>(FPageIndex[page - 2]) + 1;
    ForEachItem(first, last, visit);
}

TQDXPrintFont RecordedReport::StyleOfRow(int row, const TQDXPrintFont& base) const
{
    TQDXPrintFont style = base;
    if (row >= 0 && row < static_cast<int>(FStyleTable.size()))
        FStyleTable.ApplyRow(static_cast<std::size_t>(row), style);
    return style;
}

std::vector<TQDXPrintFont> RecordedReport::Styles(const TQDXPrintFont& base) const
{
    std::vector<TQDXPrintFont> styles;
    styles.reserve(FStyleTable.size());
    for (int row = 0; row < static_cast<int>(FStyleTable.size()); ++row) styles.push_back(StyleOfRow(row, base));
    return styles;
}

int RecordedReport::AddStyle(const TQDXPrintFont& style)
{
    // No search for an equal row is made here; FindStyle does that.
    FStyleTable.AddStyle(style);
    return static_cast<int>(FStyleTable.size()) - 1;
}

void RecordedReport::ClosePage(int lastItem)
{
    // Flushed first, so a failure here leaves the page out of the index.
    if (FItemStore.IsOpen()) FItemStore.Flush();
    FPageIndex.push_back(lastItem);
}

void RecordedReport::Clear()
{
    FPageIndex.clear();
    FStyleTable.clear();
    FItemStore.CloseAndDelete();
}

std::string RecordedReport::Load(const std::function<std::unique_ptr<ReadOnlyFile>()>& open, const std::string& tempDir)
{
    LoadedDocument doc;
    ItemStore fresh;  // made once the document has been read
    switch (ReadDocument(open(), doc, fresh, tempDir)) {
    case DocumentHeaderCheck::WrongFormat: throw EDocumentRefused("Formato de arquivo inválido");
    case DocumentHeaderCheck::UnknownVersion: throw EDocumentRefused("Versão de arquivo não conhecida");
    case DocumentHeaderCheck::Valid: break;
    }
    FPageIndex = std::move(doc.pageIndex);
    FStyleTable = std::move(doc.styleTable);
    // The former store passes to fresh and goes out of scope with it.
    FItemStore.Swap(fresh);
    return doc.title;
}

void RecordedReport::Save(const std::string& fileName, const std::string& title)
{
    WriteDocument(fileName, title, FPageIndex, FStyleTable, FItemStore);
}

}  // namespace qdx
