// One item of a report document: its line (or lines, when the text went on in the next ones),
// checked and, on request, decoded. The document pass and the on-demand page decoding share it,
// so they can never disagree on where an item ends or whether it is valid.
#pragma once

#include "engine/ItemStore.h"

#include <string>
#include <string_view>

namespace qdx {

// The text of an escaped document as written: ESC n, r, l, e stand for character 160, CR, LF
// and ESC.
std::string UnescapeText(std::string_view text);

// "MESSAGE (line N)".
std::string AtLine(const std::string& message, long line);

// Lines ended by CR LF, LF or a bare CR over a buffer; a last line without an end counts.
class LineCursor {
public:
    LineCursor(const char* begin, const char* end, long line = 0) : p_(begin), end_(end), line_(line) {}
    // False at the end of the buffer.
    bool Read(std::string_view& out);
    // Moves past the line that ends (before its CR or LF) at lineEnd.
    void SkipLine(const char* lineEnd);
    // Moves to p, a line's start that many lines were counted at.
    void MoveTo(const char* p, long line)
    {
        p_ = p;
        line_ = line;
    }
    // A line that must be there; past the end it is empty (and fails where a number is needed).
    std::string_view Required();
    long LineNumber() const { return line_; }
    const char* Position() const { return p_; }
    const char* End() const { return end_; }

private:
    const char* p_;
    const char* end_;
    long line_;
};

// Reads the item whose first line starts at the cursor (which must not be at its end). Raises
// EConvertError naming the item's first line when it is not valid. With out, the item is decoded
// into it (texts of an escaped document unescaped, cut at kMaxItemText characters); scratch
// holds the joined lines of an item over many lines.
void ParseItem(LineCursor& in, bool escaped, TQDXPrintItem* out, std::string& scratch);

// The instructions the check of items may use: the best the processor has (the default), or the
// baseline of its architecture, so that tests cover both. The verdicts are the same.
enum class ItemCheckPath { Best, Baseline };
void SetItemCheckPath(ItemCheckPath path);

// Checks up to most items from the cursor on, as ParseItem without out does; returns how many
// there were before the end.
std::int64_t CheckItems(LineCursor& in, bool escaped, std::int64_t most, std::string& scratch);

}  // namespace qdx
