// The recorded report: the page index, the style table and the item store of the report a
// job captured or a document brought in. A job's capture writes it item by item and page by
// page, a report document is loaded into it or saved from it, and the outputs read it page by
// page.
#pragma once

#include "engine/ItemStore.h"
#include "engine/ReportData.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qdx {

class ReadOnlyFile;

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
    // The item store itself, for callers that close it or read it record by record.
    ItemStore& Store() { return FItemStore; }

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

    // ---- Writing, as a job captures ----
    // A new, empty item store in tempDir.
    void CreateStore(const std::string& tempDir) { FItemStore.Create(tempDir); }
    // The first row of the style table that holds style, or -1.
    int FindStyle(const TQDXPrintFont& style) const { return FStyleTable.FindStyle(style); }
    // Appends a row for style; answers its number.
    int AddStyle(const TQDXPrintFont& style);
    // Appends a record to the item store; raises EInOutError when the store cannot take it.
    void Append(const TQDXPrintItem& item) { FItemStore.Append(item); }
    // Ends a page whose last record is lastItem (-1: the first page and still no item).
    void ClosePage(int lastItem);
    // Page index and style table emptied, item store closed and deleted.
    void Clear();

    // ---- Report documents ----
    // Reads the document open() gives in place of the report held, which is replaced only once
    // the whole document was read (its item store is made in tempDir then); answers the
    // document's title. Raises EDocumentRefused for a header of another format or of an unknown
    // version, and what reading the document raises.
    std::string Load(const std::function<std::unique_ptr<ReadOnlyFile>()>& open, const std::string& tempDir);
    // Writes the report as a document of version 1 titled title.
    void Save(const std::string& fileName, const std::string& title);

private:
    TPageIndex FPageIndex;
    TStyleTable FStyleTable;
    ItemStore FItemStore;
};

}  // namespace qdx
