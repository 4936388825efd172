#include "engine/RecordedReport.h"

namespace qdx {

void RecordedReport::ForEachItem(std::int64_t first, std::int64_t last, const ItemVisitor& visit)
{
    if (first > last) return;
    FItemStore.Seek(first);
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
    const std::int64_t first = page == 1 ? 0 : static_cast<std::int64_t>(FPageIndex[page - 2]) + 1;
    ForEachItem(first, last, visit);
}

TQDXPrintFont RecordedReport::StyleOfRow(int row, const TQDXPrintFont& base) const
{
    TQDXPrintFont style = base;
    if (row >= 0 && row < static_cast<int>(FStyleTable.size())) RowToStyle(FStyleTable[row], style);
    return style;
}

std::vector<TQDXPrintFont> RecordedReport::Styles(const TQDXPrintFont& base) const
{
    std::vector<TQDXPrintFont> styles;
    styles.reserve(FStyleTable.size());
    for (int row = 0; row < static_cast<int>(FStyleTable.size()); ++row) styles.push_back(StyleOfRow(row, base));
    return styles;
}

void RecordedReport::ClosePage(int lastItem)
{
    if (FItemStore.IsOpen()) FItemStore.Flush();
    FPageIndex.push_back(lastItem);
}

void RecordedReport::Clear()
{
    FPageIndex.clear();
    FStyleTable.clear();
    FItemStore.CloseAndDelete();
}

}  // namespace qdx
