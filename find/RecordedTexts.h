// The texts of a page as the preview's replay hands them to the text device, read from the
// recorded records alone: what the dispatcher draws of each record, in the order it draws them,
// with the page-number placeholders filled in as the preview fills them. No item is measured or
// placed, so a page costs a small part of a replay; the search reads far pages this way.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qdx {

class TQDXPrintPlug;

class RecordedTexts {
public:
    // plug holds the report whose pages are read; it outlives this object, and its report does
    // not change under it.
    explicit RecordedTexts(TQDXPrintPlug& plug);

    // The texts of page (1 to the page count), or nothing where only the replay can tell: a
    // record whose style or tag does not convert or a pitch font without a pitch (the replay
    // raises the error), the character grid. Raises what the item store raises when it cannot be read.
    std::optional<std::vector<std::string>> Page(int page);

private:
    // False when an item of style row could raise an error while drawn, or the row is none.
    bool RowDrawsPlainly(int row);

    TQDXPrintPlug& plug_;
    std::vector<signed char> rows_;  // per style row: -1 not yet known, else RowDrawsPlainly
};

}  // namespace qdx
