/*
 * Keeps print items as fixed-size records read back by number, an attached document's items coming
 * ahead of those in a temporary file. Append encodes into a batch in memory, WritePending moves
 * the batch to the end of the file, and the methods that position, read, count, flush or close
 * call it first. One stdio stream serves both directions, so writing_ remembers which came last: a
 * switch needs a positioning call. Writing a batch leaves the stream at its end, so a Seek has to
 * come between an Append and a read of file records.
 */
#include "engine/ItemStore.h"

#include "engine/DocumentItems.h"
#include "platform/Errors.h"
#include "platform/TempDir.h"

#include <unistd.h>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>

namespace qdx {

namespace {
const char* kCannotCreateStore = "Não foi possível criar arquivo temporário de impressão";

void PutLE(unsigned char* p, std::uint64_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

std::uint64_t GetLE(const unsigned char* p, int bytes)
{
    std::uint64_t v = 0;
    // From the top byte down, each shift making room for the next lower one: bytes 34 12 give
    // 0x12, then 0x1234.
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}
}  // namespace

void EncodeExtended(long double value, unsigned char* bytes)
{
#if (defined(__x86_64__) || defined(__i386__)) && __LDBL_MANT_DIG__ == 64
    std::memcpy(bytes, &value, 10);  // the native format is the file's
    return;
#endif
    std::memset(bytes, 0, 10);
    bool negative = std::signbit(value);
    std::uint16_t exponent = 0;
    std::uint64_t mantissa = 0;
    if (std::isnan(value)) {
        exponent = 0x7FFF;
        mantissa = 0xC000000000000000ull;
    } else if (std::isinf(value)) {
        exponent = 0x7FFF;
        mantissa = 0x8000000000000000ull;
    } else if (value != 0) {
        int e = 0;
        long double m = std::frexp(std::fabs(value), &e);  // m in [0.5, 1)
        // frexp puts the mantissa below 1 while the format's leading bit counts as 1, hence e - 1.
        // For 1.0, m is 0.5 and e is 1, so the biased exponent is 16383 and the mantissa 2^63.
        int biased = e - 1 + 16383;
        if (biased <= 0) {  // denormal
            // Too small for a normal exponent: the mantissa is shifted right instead, to match the
            // fixed scale DecodeExtended uses for exponent 0.
            mantissa = static_cast<std::uint64_t>(std::ldexp(m, 64 + biased - 1));
            biased = 0;
        } else {
            mantissa = static_cast<std::uint64_t>(std::ldexp(m, 64));
        }
        exponent = static_cast<std::uint16_t>(biased);
    }
    PutLE(bytes, mantissa, 8);
    PutLE(bytes + 8, static_cast<std::uint16_t>(exponent | (negative ? 0x8000 : 0)), 2);
}

long double DecodeExtended(const unsigned char* bytes)
{
#if (defined(__x86_64__) || defined(__i386__)) && __LDBL_MANT_DIG__ == 64
    long double native = 0;
    std::memcpy(&native, bytes, 10);
    return native;
#endif
    std::uint64_t mantissa = GetLE(bytes, 8);
    std::uint16_t se = static_cast<std::uint16_t>(GetLE(bytes + 8, 2));
    bool negative = se & 0x8000;
    int exponent = se & 0x7FFF;
    long double value;
    if (exponent == 0x7FFF) {
        // The shift drops the explicit integer bit, which infinity also has set; any bit left over
        // means NaN.
        value = (mantissa << 1) ? std::numeric_limits<long double>::quiet_NaN()
                                : std::numeric_limits<long double>::infinity();
    } else if (exponent == 0) {
        value = std::ldexp(static_cast<long double>(mantissa), 1 - 16383 - 63);
    } else {
        value = std::ldexp(static_cast<long double>(mantissa), exponent - 16383 - 63);
    }
    return negative ? -value : value;
}

void EncodeItem(const TQDXPrintItem& item, unsigned char (&r)[kItemRecordSize])
{
    std::memset(r, 0, kItemRecordSize);
    EncodeExtended(item.X, r + 0);
    EncodeExtended(item.Y, r + 16);
    std::size_t n = std::min(item.Text.size(), kMaxItemText);
    // The length has a single byte, which 250 fits, and the text then ends at offset 276, short of
    // the alignment at 278.
    r[26] = static_cast<unsigned char>(n);
    std::memcpy(r + 27, item.Text.data(), n);
    PutLE(r + 278, item.Alignment, 2);
    PutLE(r + 280, static_cast<std::uint32_t>(item.StyleIndex), 4);
    PutLE(r + 284, static_cast<std::uint16_t>(item.Band), 2);
}

TQDXPrintItem DecodeItem(const unsigned char (&r)[kItemRecordSize])
{
    TQDXPrintItem item;
    item.X = DecodeExtended(r + 0);
    item.Y = DecodeExtended(r + 16);
    // A length byte can hold up to 255, so it is capped to keep the text from running into the
    // fields behind it.
    std::size_t n = std::min<std::size_t>(r[26], kMaxItemText);
    item.Text.assign(reinterpret_cast<const char*>(r + 27), n);
    item.Alignment = static_cast<std::uint16_t>(GetLE(r + 278, 2));
    item.StyleIndex = static_cast<std::int32_t>(static_cast<std::uint32_t>(GetLE(r + 280, 4)));
    item.Band = static_cast<std::int16_t>(static_cast<std::uint16_t>(GetLE(r + 284, 2)));
    return item;
}

// Defined here, like the destructor, because the header only declares DocumentItems and unique_ptr
// needs the whole type to delete it.
ItemStore::ItemStore() = default;

ItemStore::~ItemStore() { CloseAndDelete(); }

std::int64_t ItemStore::DocumentCount() const { return document_ ? document_->Count() : 0; }

void ItemStore::CannotPosition(int error) const
{
    throw EInOutError("Cannot read the item store " + FStoreFileName + ": " + std::strerror(error));
}

void ItemStore::AttachDocument(std::unique_ptr<DocumentItems> items)
{
    if (!file_) throw EInOutError("The item store is not open");
    document_ = std::move(items);
    position_ = 0;
    if (document_) document_->Seek(0);
}

void ItemStore::Create(const std::string& dir)
{
    CloseAndDelete();
    try {
        FStoreFileName = MakeTempFile(dir, "qdx");
    } catch (const EInOutError&) {
        throw Exception(kCannotCreateStore);
    }
    file_ = std::fopen(FStoreFileName.c_str(), "w+b");
    if (!file_) throw Exception(kCannotCreateStore);
    // Must come before any other operation on the stream.
    std::setvbuf(file_, nullptr, _IOFBF, 1 << 20);
    writing_ = true;
}

void ItemStore::Append(const TQDXPrintItem& item)
{
    if (!file_) throw EInOutError("The item store is not open");
    constexpr std::size_t kBatch = 1 << 20;
    if (pending_.capacity() < kBatch) pending_.reserve(kBatch);
    const std::size_t at = pending_.size();
    pending_.resize(at + kItemRecordSize);
    EncodeItem(item, *reinterpret_cast<unsigned char(*)[kItemRecordSize]>(pending_.data() + at));
    // Writes as soon as one more record would not fit, so the reserved buffer never grows: 3640
    // records take 1048320 bytes, and another 288 would pass 1048576.
    if (pending_.size() + kItemRecordSize > kBatch) WritePending();
}

void ItemStore::WritePending()
{
    if (pending_.empty() || !file_) return;
    if (!writing_) {
        // Reads may have left the stream anywhere; records are only ever added at the end.
        std::fseek(file_, 0, SEEK_END);
        writing_ = true;
    }
    const std::size_t n = pending_.size();
    const bool written = std::fwrite(pending_.data(), 1, n, file_) == n;
    // Cleared before the result is looked at, so a failed batch is dropped and not written again
    // by the next call.
    pending_.clear();
    if (!written) throw EInOutError("Cannot write the item store " + FStoreFileName + ": " + std::strerror(errno));
}

void ItemStore::Seek(std::int64_t record)
{
    if (!file_) throw EInOutError("The item store is not open");
    WritePending();
    const std::int64_t inDocument = DocumentCount();
    if (document_) {
        if (record < 0) CannotPosition(EINVAL);
        position_ = record;
        if (record < inDocument) {
            document_->Seek(record);
            return;
        }
    }
    // File records are numbered after the document's: with 100 items in the document, record 102
    // is file record 2, at byte 576. A position past the end is not refused here but fails in
    // ReadNext.
    const std::int64_t inFile = record - inDocument;
    if (std::fseek(file_, static_cast<long>(inFile * static_cast<std::int64_t>(kItemRecordSize)), SEEK_SET) != 0)
        CannotPosition(errno);
    // Makes the next WritePending go back to the end first.
    writing_ = false;
}

void ItemStore::ReadNext(TQDXPrintItem& item)
{
    if (!file_) throw EInOutError("The item store is not open");
    WritePending();
    // Reading the last document item also seeks the file to its first record, so a sequential
    // reader crosses over without noticing.
    if (document_ && position_ < document_->Count()) {
        document_->ReadNext(item);
        // The appended records follow the document's.
        if (++position_ == document_->Count()) Seek(position_);
        return;
    }
    if (document_) ++position_;
    if (writing_) {
        // A read after a write needs a positioning call; keep the position.
        std::fseek(file_, 0, SEEK_CUR);
        writing_ = false;
    }
    unsigned char record[kItemRecordSize];
    // A partial record counts as none, and item is left untouched on failure.
    if (std::fread(record, kItemRecordSize, 1, file_) != 1)
        throw EInOutError("Read beyond end of the item store " + FStoreFileName);
    item = DecodeItem(record);
}

void ItemStore::Flush()
{
    WritePending();
    if (file_ && std::fflush(file_) != 0)
        throw EInOutError("Cannot write the item store " + FStoreFileName + ": " + std::strerror(errno));
}

std::int64_t ItemStore::RecordCount()
{
    if (!file_) return 0;
    WritePending();
    std::fflush(file_);
    // The position is saved and restored, so counting between two reads does not disturb them.
    long here = std::ftell(file_);
    std::fseek(file_, 0, SEEK_END);
    long end = std::ftell(file_);
    std::fseek(file_, here, SEEK_SET);
    return DocumentCount() + end / static_cast<long>(kItemRecordSize);
}

// The file name is kept, since CloseAndDelete still needs it to remove the file.
void ItemStore::Close()
{
    try {
        WritePending();
    } catch (const EInOutError&) {
        // Closing ignores errors; Flush reports them.
    }
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    document_.reset();
    position_ = 0;
}

void ItemStore::CloseAndDelete()
{
    Close();
    if (!FStoreFileName.empty()) {
        ::unlink(FStoreFileName.c_str());
        FStoreFileName.clear();
    }
}

void ItemStore::Swap(ItemStore& other) noexcept
{
    // Every member is exchanged, so each name stays with its stream and each destructor deletes
    // the file its store now holds.
    std::swap(file_, other.file_);
    std::swap(writing_, other.writing_);
    std::swap(pending_, other.pending_);
    std::swap(FStoreFileName, other.FStoreFileName);
    std::swap(document_, other.document_);
    std::swap(position_, other.position_);
}

}  // namespace qdx
