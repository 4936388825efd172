// The loader of report documents as it was before documents were read in one pass and decoded
// on demand: every item read, split and converted, kept here in memory. It is the reference the
// differential checks compare the loader with; nothing else uses it.
#pragma once

#include "engine/DocumentFile.h"
#include "engine/ItemStore.h"
#include "engine/ReportData.h"

#include <string>
#include <string_view>
#include <vector>

namespace qdx::fuzz {

struct ReferenceDocument {
    std::string title;
    TPageIndex pageIndex;
    TStyleTable styleTable;
    std::vector<TQDXPrintItem> items;
};

// As the loader: header problems as the verdict, every other fault raised with its message.
DocumentHeaderCheck ReadReferenceDocument(const std::string& fileName, ReferenceDocument& doc);
// The same for a document's bytes in memory.
DocumentHeaderCheck ReadReferenceDocumentBytes(std::string_view bytes, ReferenceDocument& doc);

}  // namespace qdx::fuzz
