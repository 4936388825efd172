// The items of a loaded report document, read from the document itself when they are needed:
// the marks of the document pass say where items start, at most kItemsPerMark apart, and the
// block of items from a mark to the next is read and decoded from there.
#pragma once

#include "engine/DocumentScanner.h"
#include "engine/ItemStore.h"
#include "platform/ReadOnlyFile.h"

#include <memory>
#include <string>
#include <vector>

namespace qdx {

class DocumentItems {
public:
    // The file the layout was read from, and the layout's marks.
    DocumentItems(std::unique_ptr<ReadOnlyFile> file, DocumentLayout&& layout);

    std::int64_t Count() const { return count_; }
    // Positions at item n, 0 <= n <= Count().
    void Seek(std::int64_t n);
    // The item at the position, which then moves on; the position must be below Count(). Raises
    // EInOutError when the document no longer holds what the pass read.
    void ReadNext(TQDXPrintItem& item);

private:
    void LoadBlock(std::size_t block);
    std::size_t BlockOf(std::int64_t n) const;
    [[noreturn]] void Changed() const;

    std::unique_ptr<ReadOnlyFile> file_;
    std::vector<ItemMark> marks_;
    std::int64_t count_ = 0;
    bool escaped_ = false;

    bool loaded_ = false;
    std::size_t block_ = 0;  // the block in buffer_, once loaded
    std::vector<char> buffer_;
    const char* at_ = nullptr;  // next item in buffer_
    std::int64_t next_ = 0;     // its number
    std::string scratch_;
};

}  // namespace qdx
