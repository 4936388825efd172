// The one pass over a whole report document: the header, the page index and the style table
// read, every item checked where it stands, none of them kept. What the pass keeps is where the
// items are, so that a page's items can be decoded when the page is shown.
#pragma once

#include "engine/DocumentFile.h"
#include "engine/ReportData.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qdx {

// Items between two marks of the item index.
inline constexpr std::int64_t kItemsPerMark = 64;

struct DocumentLayout {
    std::string title;
    TPageIndex pageIndex;
    TStyleTable styleTable;
    bool escaped = false;  // texts are written escaped
    std::int64_t itemCount = 0;
    // Byte offset of item 0, kItemsPerMark, 2 kItemsPerMark, ..., then the end of the items.
    std::vector<std::uint64_t> marks;
};

// Reads a document's bytes. Header problems come back as the verdict (nothing else is read);
// every other fault raises EConvertError naming its line, as loading always has. passed, when
// given, hears now and then how far the pass has come: the bytes before will not be read again.
DocumentHeaderCheck ScanDocument(std::string_view bytes, DocumentLayout& doc,
                                 const std::function<void(std::uint64_t)>& passed = {});

}  // namespace qdx
