// The one pass over a whole report document: the header, the page index and the style table
// read, every item checked where it stands, none of them kept. What the pass keeps is where the
// items are, so that a page's items can be decoded when the page is shown.
#pragma once

#include "engine/DocumentFile.h"
#include "engine/ReportData.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qdx {

// Items between two marks of the item index, at most.
inline constexpr std::int64_t kItemsPerMark = 64;

// Where an item starts: its number and its byte offset in the document.
struct ItemMark {
    std::int64_t item = 0;
    std::uint64_t offset = 0;
    bool operator==(const ItemMark&) const = default;
};

struct DocumentLayout {
    std::string title;
    TPageIndex pageIndex;
    TStyleTable styleTable;
    bool escaped = false;  // texts are written escaped
    std::int64_t itemCount = 0;
    // Item 0 and then at most kItemsPerMark items apart, in order; last the item count at the
    // end of the items.
    std::vector<ItemMark> marks;
};

// Bytes in [from, to) of the document that the pass has gone over: their pages may leave memory
// (the header's tables, counted before they are read, may be read once more). Called from the
// threads of the items' pass on ranges that do not overlap.
using PassedBytes = std::function<void(std::uint64_t from, std::uint64_t to)>;

// Reads a document's bytes. Header problems come back as the verdict (nothing else is read);
// every other fault raises EConvertError naming its line, as loading always has. The items of a
// long document are checked by several threads, the verdict and every fault the same as one
// thread's.
DocumentHeaderCheck ScanDocument(std::string_view bytes, DocumentLayout& doc, const PassedBytes& passed = {});

// Raises EConvertError "Page N holds M items, more than kMaxPageItems" for the first page of
// the index whose items, as far as there are items, pass the bound.
void CheckPageItems(const TPageIndex& pageIndex, std::int64_t itemCount);

// How the items are shared among threads: each takes at least minBytes of them, and at most
// threads take part (1: the calling thread alone). For tests of the shared pass on small
// documents; the default is some megabytes and the processors the system has.
void SetItemScanSharing(std::size_t minBytes, unsigned threads);

}  // namespace qdx
