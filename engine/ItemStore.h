// The item store: the items of a recorded report, read by record number. A host's job writes
// them in sequence into a private file of 288-byte records; a loaded document's items stay in
// the document and are decoded from it when they are read, ahead of any record appended later.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace qdx {

class DocumentItems;

// One item. Text is code page 1252, at most 250 characters.
struct TQDXPrintItem {
    long double X = 0;  // mm from the left margin
    long double Y = 0;  // mm below the band's top; -1 / -2 = the current line
    std::string Text;
    std::uint16_t Alignment = 0;  // 0 left, 2 right, 6 centre
    std::int32_t StyleIndex = 0;
    std::int16_t Band = 0;  // 0 body, 1 header, 2 footer
};

constexpr std::size_t kItemRecordSize = 288;
constexpr std::size_t kMaxItemText = 250;

// The 288-byte little-endian record: X (80-bit extended) at 0, Y at 16, length-prefixed text
// at 26, alignment at 278, style row at 280, band at 284; padding zero.
void EncodeItem(const TQDXPrintItem& item, unsigned char (&record)[kItemRecordSize]);
TQDXPrintItem DecodeItem(const unsigned char (&record)[kItemRecordSize]);

// 80-bit extended real, little-endian, in 10 bytes.
void EncodeExtended(long double value, unsigned char* bytes);
long double DecodeExtended(const unsigned char* bytes);

class ItemStore {
public:
    ItemStore();
    ~ItemStore();
    ItemStore(const ItemStore&) = delete;
    ItemStore& operator=(const ItemStore&) = delete;

    // A new, empty store file in dir with the prefix "qdx". Raises Exception "Não foi possível
    // criar arquivo temporário de impressão" when it cannot be opened.
    void Create(const std::string& dir);
    bool IsOpen() const { return file_ != nullptr; }
    const std::string& FileName() const { return FStoreFileName; }
    // Appends a record; raises EInOutError when it cannot be written.
    void Append(const TQDXPrintItem& item);
    // Positions the store at record n (0-based).
    void Seek(std::int64_t record);
    // Reads the record at the current position into item and moves on; raises EInOutError on a
    // short read.
    void ReadNext(TQDXPrintItem& item);
    std::int64_t RecordCount();
    // Writes buffered records out; raises EInOutError when they cannot be written.
    void Flush();
    // Closes the file (ignoring errors).
    void Close();
    // Closes and deletes the file.
    void CloseAndDelete();
    // Exchanges the files of two stores.
    void Swap(ItemStore& other) noexcept;
    // The items of a loaded document become the store's first records (the store must be open).
    void AttachDocument(std::unique_ptr<DocumentItems> items);

    std::string FStoreFileName;

private:
    // Appended records wait here and go to the file in large writes.
    void WritePending();

    std::int64_t DocumentCount() const;
    [[noreturn]] void CannotPosition(int error) const;

    std::FILE* file_ = nullptr;
    bool writing_ = true;  // last operation was a write
    std::vector<unsigned char> pending_;
    std::unique_ptr<DocumentItems> document_;
    std::int64_t position_ = 0;  // record read next, while a document is attached
};

}  // namespace qdx
