// The page index and the style table of a recorded report, and the field splitter of report
// documents.
#pragma once

#include "render/PrintTypes.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qdx {

// Element p-1: store position of the last item of page p; -1 = page 1 has no items. An empty
// vector is an index without dimensions.
using TPageIndex = std::vector<std::int32_t>;

// One style row: eight text columns Height, Name, Pitch code, Color, LineHeight, Weight,
// PointSize, BackColor (numbers with the locale's decimal separator).
using TStyleRow = std::array<std::string, 8>;

// Field n (1-based) of line at separator; the line is read as if one more separator ended it.
std::string SplitField(std::string_view line, int n, char separator);

// Row of the style table for a style.
TStyleRow StyleToRow(const TQDXPrintFont& style);
// The style of a row, starting from 'style' (Pitch codes 0, 1, 2 give 0, 2, 1; any other code
// leaves Pitch as it was). Raises EConvertError when a column does not convert.
void RowToStyle(const TStyleRow& row, TQDXPrintFont& style);

// The style table: rows of text, plus the rows' converted values for fast lookups. The texts of
// all rows share one buffer, so a row costs its bytes and a few offsets. An empty table is a
// table without dimensions.
class TStyleTable {
public:
    std::size_t size() const { return decoded_.size(); }
    bool empty() const { return decoded_.empty(); }
    // A copy of a row's texts.
    TStyleRow operator[](std::size_t row) const;
    std::string_view Field(std::size_t row, int column) const;
    // Bytes of every row's texts.
    std::size_t TextBytes() const { return text_.size(); }
    void clear();
    void Reserve(std::size_t rows);
    void AddRow(const TStyleRow& values);
    // Appends fields 1 to 8 of a document's style line as a row.
    void AddLine(std::string_view line, char separator);

    // RowToStyle of a row, from its converted values when every column converts.
    void ApplyRow(std::size_t row, TQDXPrintFont& style) const;
    // First row equal to the style, or -1.
    int FindStyle(const TQDXPrintFont& style) const;
    // Appends the style as a new row.
    void AddStyle(const TQDXPrintFont& style);

private:
    struct Decoded {
        bool valid = false;  // every numeric column converts
        long double height = 0, lineHeight = 0;
        std::int32_t pitch = 0, color = 0, weight = 0, pointSize = 0, backColor = 0;
    };
    void Decode();  // of the last row
    std::string text_;
    std::vector<std::size_t> ends_;  // per row, where each of its eight texts ends in text_
    std::vector<Decoded> decoded_;
};

}  // namespace qdx
