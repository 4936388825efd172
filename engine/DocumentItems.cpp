/*
 * Serves a report document's items from its file one block at a time, a block being the bytes
 * between two neighbouring marks. Seek picks the block and skips inside it to the wanted item;
 * ReadNext decodes from there and loads the following block when it runs into it. Both share one
 * buffer and a position that only moves forward within it. Bytes that no longer parse as items are
 * reported as a changed document.
 */
#include "engine/DocumentItems.h"

#include "engine/ItemLineParser.h"
#include "platform/Errors.h"

#include <algorithm>

namespace qdx {

DocumentItems::DocumentItems(std::unique_ptr<ReadOnlyFile> file, DocumentLayout&& layout)
    : file_(std::move(file)), marks_(std::move(layout.marks)), count_(layout.itemCount), escaped_(layout.escaped)
{
}

void DocumentItems::Changed() const
{
    throw EInOutError("The report document " + file_->Name() + " changed after it was opened");
}

void DocumentItems::LoadBlock(std::size_t block)
{
    const std::uint64_t from = marks_[block].offset;
    const std::uint64_t to = marks_[block + 1].offset;
    buffer_.resize(static_cast<std::size_t>(to - from));
    // Cleared before the read, so that after a failure the overwritten buffer is not taken for a
    // loaded block.
    loaded_ = false;
    if (!file_->ReadAt(from, buffer_.size(), buffer_.data())) Changed();
    loaded_ = true;
    block_ = block;
    at_ = buffer_.data();
    next_ = marks_[block].item;
}

std::size_t DocumentItems::BlockOf(std::int64_t n) const
{
    // The last mark at or before n; the final mark (the count) is never a block of its own.
    const auto after = std::upper_bound(marks_.begin(), marks_.end() - 1, n,
                                        [](std::int64_t item, const ItemMark& m) { return item < m.item; });
    // With marks at items 0, 64 and a final 100, item 70 gives block 1.
    return static_cast<std::size_t>(after - marks_.begin()) - 1;
}

void DocumentItems::Seek(std::int64_t n)
{
    if (n >= count_) {
        next_ = count_;
        return;
    }
    const std::size_t block = BlockOf(n);
    // Going back within a block means loading it again, since items can only be passed over
    // forwards.
    if (!loaded_ || block != block_ || n < next_) LoadBlock(block);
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
    if (!loaded_ || next_ >= marks_[block_ + 1].item) LoadBlock(BlockOf(next_));
    LineCursor in(at_, buffer_.data() + buffer_.size());
    if (in.Position() == in.End()) Changed();
    try {
        ParseItem(in, escaped_, &item, scratch_);
    } catch (const EConvertError&) {
        Changed();
    }
    // Moved only after a successful parse, so a failed read leaves the position where it was.
    at_ = in.Position();
    ++next_;
}

}  // namespace qdx
