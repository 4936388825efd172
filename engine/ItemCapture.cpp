#include "engine/ItemCapture.h"

#include <algorithm>

namespace qdx {

void ItemCapture::ItemPlaced(const WrittenItem& item, const TQDXPrintFont& style, int band)
{
    // The follower hears of the style before the row is added: should it fail, neither the row
    // nor the item is recorded.
    int row = report_.FindStyle(style);
    if (row < 0) {
        follower_.RecordedStyleChanged(style);
        row = report_.AddStyle(style);
        job_.FLastTracedStyle = row;
    } else if (row != job_.FLastTracedStyle) {
        follower_.RecordedStyleChanged(style);
        job_.FLastTracedStyle = row;
    }
    ++job_.FItemCount;
    record_.X = item.x;
    record_.Y = item.y;
    record_.Text = item.text.substr(0, std::min(item.text.size(), kMaxItemText));
    record_.Alignment = static_cast<std::uint16_t>(item.alignment);
    record_.StyleIndex = row;
    record_.Band = static_cast<std::int16_t>(band);
    report_.Append(record_);
}

}  // namespace qdx
