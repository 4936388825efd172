// The recorded report: the page index, the style table and the item store of the report a
// job captured or a document brought in. The outputs read it page by page.
#pragma once

#include "engine/ItemStore.h"
#include "engine/ReportData.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qdx {

class RecordedReport {
public:
    int PageCount() const { return static_cast<int>(FPageIndex.size()); }
    const TPageIndex& PageIndex() const { return FPageIndex; }
    const TStyleTable& StyleTable() const { return FStyleTable; }
    // False when the report holds no item at all (its first page is empty).
    bool HasItems() const { return PageCount() >= 1 && FPageIndex[0] != -1; }
    // Records in the item store, a page still open included.
    std::int64_t RecordCount() { return FItemStore.RecordCount(); }
    const std::string& StoreFileName() const { return FItemStore.FileName(); }

    using ItemVisitor = std::function<void(std::int64_t record, const TQDXPrintItem& item)>;
    // Hands records first..last of the item store to visit, in order; raises EInOutError when
    // the store cannot be read.
    void ForEachItem(std::int64_t first, std::int64_t last, const ItemVisitor& visit);
    // The same for the records of page (1-based, within PageCount).
    void ForEachItemOfPage(int page, const ItemVisitor& visit);

    // A style row converted back into a style, starting from base; raises EConvertError when a
    // column does not convert. A row out of the table gives base.
    TQDXPrintFont StyleOfRow(int row, const TQDXPrintFont& base) const;
    std::vector<TQDXPrintFont> Styles(const TQDXPrintFont& base) const;

protected:
    // Ends a page whose last record is lastItem (-1: the first page and still no item).
    void ClosePage(int lastItem);
    // Page index and style table emptied, item store closed and deleted.
    void Clear();

    TPageIndex FPageIndex;
    TStyleTable FStyleTable;
    ItemStore FItemStore;
};

}  // namespace qdx
