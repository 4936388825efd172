#include "engine/DocumentItems.h"

#include "engine/ItemLineParser.h"
#include "platform/Errors.h"

namespace qdx {

DocumentItems::DocumentItems(std::unique_ptr<ReadOnlyFile> file, DocumentLayout&& layout)
    : file_(std::move(file)), marks_(std::move(layout.marks)), count_(layout.itemCount), escaped_(layout.escaped)
{
}

void DocumentItems::Changed() const
{
    throw EInOutError("The report document " + file_->Name() + " changed after it was opened");
}

void DocumentItems::LoadBlock(std::int64_t block)
{
    const std::uint64_t from = marks_[static_cast<std::size_t>(block)];
    const std::uint64_t to = marks_[static_cast<std::size_t>(block) + 1];
    buffer_.resize(static_cast<std::size_t>(to - from));
    block_ = -1;
    if (!file_->ReadAt(from, buffer_.size(), buffer_.data())) Changed();
    block_ = block;
    at_ = buffer_.data();
    next_ = block * kItemsPerMark;
}

void DocumentItems::Seek(std::int64_t n)
{
    if (n >= count_) {
        next_ = count_;
        return;
    }
    const std::int64_t block = n / kItemsPerMark;
    if (block != block_ || n < next_) LoadBlock(block);
    // Items before n in its block are passed over, checked but not decoded.
    try {
        LineCursor in(at_, buffer_.data() + buffer_.size());
        if (CheckItems(in, escaped_, n - next_, scratch_) != n - next_) Changed();
        next_ = n;
        at_ = in.Position();
    } catch (const EConvertError&) {
        Changed();
    }
}

void DocumentItems::ReadNext(TQDXPrintItem& item)
{
    if (next_ >= count_) throw EInOutError("Read beyond the items of the report document " + file_->Name());
    const std::int64_t block = next_ / kItemsPerMark;
    if (block != block_) LoadBlock(block);
    LineCursor in(at_, buffer_.data() + buffer_.size());
    if (in.Position() == in.End()) Changed();
    try {
        ParseItem(in, escaped_, &item, scratch_);
    } catch (const EConvertError&) {
        Changed();
    }
    at_ = in.Position();
    ++next_;
}

}  // namespace qdx
