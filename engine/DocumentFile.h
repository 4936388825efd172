// Reading and writing report documents (".qdx"): a "QDXPrint" header line, the page index, the
// style table and one line per item, fields separated by character 160, lines ended by CR LF.
#pragma once

#include "engine/ItemStore.h"
#include "engine/ReportData.h"
#include "platform/Errors.h"
#include "platform/ReadOnlyFile.h"

#include <functional>
#include <memory>
#include <string>

namespace qdx {

constexpr char kFieldSeparator = static_cast<char>(160);

enum class DocumentHeaderCheck { Valid, WrongFormat, UnknownVersion };

// A report document refused for its header: "Formato de arquivo inválido" or "Versão de arquivo
// não conhecida".
class EDocumentRefused : public Exception {
public:
    using Exception::Exception;
};

// The header line's verdict: field 1 "QDXPrint", field 3 a version up to 1. Raises
// EConvertError when the version is not a number.
DocumentHeaderCheck CheckDocumentHeader(const std::string& headerLine);

// A report document read into new structures. Its items stay in the document: the store reads
// them from there.
struct LoadedDocument {
    std::string title;
    TPageIndex pageIndex;
    TStyleTable styleTable;
    std::int64_t itemCount = 0;
};

// Reads the document file holds (a file already open, or bytes in memory). Header problems are
// reported through the verdict (nothing else is read); every other failure raises (EInOutError
// for an unreadable file, EConvertError naming the line for a field that must be a number).
// Every item is checked before this returns; the document's items then become the store's
// records. A store that is not open is created in storeDir once the document has been read, so
// that a document refused makes no file.
DocumentHeaderCheck ReadDocument(std::unique_ptr<ReadOnlyFile> file, LoadedDocument& doc, ItemStore& store,
                                 const std::string& storeDir);

// Writes a report document of version 1. Texts holding character 160, CR, LF or ESC are written
// escaped, flagged in header field 4, so they read back unchanged.
void WriteDocument(const std::string& fileName, const std::string& title, const TPageIndex& pageIndex,
                   const TStyleTable& styleTable, ItemStore& store);

}  // namespace qdx
