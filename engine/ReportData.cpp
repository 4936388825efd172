/*
 * Converts print styles to and from eight-column text rows and keeps a table of such rows, along
 * with the splitter that cuts fields out of a text line. A row enters the table as text through
 * AddRow or AddLine, and both finish by calling Decode, which stores its numbers beside the text.
 * ApplyRow and FindStyle then work from those numbers without parsing again. The text buffer, the
 * end offsets and the decoded entries must grow together, eight offsets and one entry per row.
 */
#include "engine/ReportData.h"

#include "platform/Convert.h"

namespace qdx {

std::string SplitField(std::string_view line, int n, char separator)
{
    if (n < 1) return {};
    std::size_t start = 0;
    for (int field = 1;; ++field) {
        std::size_t end = line.find(separator, start);
        if (end == std::string_view::npos) end = line.size();  // the appended separator
        if (field == n) return std::string(line.substr(start, end - start));
        // The field just passed ended at the appended separator, so field n does not exist: "a;b"
        // has no field 3, while "a;" has an empty field 2.
        if (end >= line.size()) return {};
        start = end + 1;
    }
}

TStyleRow StyleToRow(const TQDXPrintFont& s)
{
    // Colours are written as signed 32-bit numbers, so 0xFFFFFFFF becomes "-1"; the casts in
    // RowToStyle restore the same bits.
    return {FloatToStr(s.Height),        s.Name,
            std::to_string(s.Pitch),     std::to_string(static_cast<std::int32_t>(s.Color)),
            FloatToStr(s.LineHeight),    std::to_string(s.Weight),
            std::to_string(s.PointSize), std::to_string(static_cast<std::int32_t>(s.BackColor))};
}

void RowToStyle(const TStyleRow& row, TQDXPrintFont& style)
{
    // Columns convert in this order, and one that fails leaves the fields before it already
    // changed; ApplyRow relies on this for rows that did not decode.
    style.Height = StrToFloat(row[0]);
    style.PointSize = StrToInt(row[6]);
    style.Weight = StrToInt(row[5]);
    style.Name = row[1];
    switch (StrToInt(row[2])) {
    case 0: style.Pitch = 0; break;
    case 1: style.Pitch = 2; break;
    case 2: style.Pitch = 1; break;
    default: break;
    }
    style.Color = static_cast<std::uint32_t>(StrToInt(row[3]));
    style.LineHeight = StrToFloat(row[4]);
    style.BackColor = static_cast<std::uint32_t>(StrToInt(row[7]));
}

void TStyleTable::clear()
{
    text_.clear();
    ends_.clear();
    decoded_.clear();
}

void TStyleTable::Reserve(std::size_t rows)
{
    ends_.reserve(rows * 8);
    decoded_.reserve(rows);
}

std::string_view TStyleTable::Field(std::size_t row, int column) const
{
    // Each text begins where the previous one ends, across rows too: row 1, column 0 is entry 8
    // and begins at ends_[7]. Neither index is checked.
    const std::size_t at = row * 8 + static_cast<std::size_t>(column);
    const std::size_t begin = at == 0 ? 0 : ends_[at - 1];
    return std::string_view(text_).substr(begin, ends_[at] - begin);
}

TStyleRow TStyleTable::operator[](std::size_t row) const
{
    TStyleRow values;
    for (int k = 0; k < 8; ++k) values[k] = Field(row, k);
    return values;
}

void TStyleTable::AddRow(const TStyleRow& values)
{
    for (const std::string& v : values) {
        text_ += v;
        ends_.push_back(text_.size());
    }
    Decode();
}

void TStyleTable::AddLine(std::string_view line, char separator)
{
    // As SplitField of fields 1 to 8: fields past the line's end are empty.
    std::size_t start = 0;
    for (int k = 0; k < 8; ++k) {
        // After the last field start is line.size() + 1, so the remaining columns repeat the same
        // end offset and read as empty. Equality still counts as a field, the empty one after a
        // trailing separator.
        if (start <= line.size()) {
            std::size_t end = line.find(separator, start);
            if (end == std::string_view::npos) end = line.size();
            text_.append(line.substr(start, end - start));
            start = end + 1;
        }
        ends_.push_back(text_.size());
    }
    Decode();
}

void TStyleTable::Decode()
{
    // Taken before the entry is added, this is the index of the row whose texts were just
    // appended.
    const std::size_t row = decoded_.size();
    Decoded& d = decoded_.emplace_back();
    auto height = TryStrToFloat(Field(row, 0));
    auto lineHeight = TryStrToFloat(Field(row, 4));
    auto pitch = TryStrToInt(Field(row, 2));
    auto color = TryStrToInt(Field(row, 3));
    auto weight = TryStrToInt(Field(row, 5));
    auto pointSize = TryStrToInt(Field(row, 6));
    auto backColor = TryStrToInt(Field(row, 7));
    // The entry stays, marked invalid, so that row numbers keep matching the text.
    if (!height || !lineHeight || !pitch || !color || !weight || !pointSize || !backColor) return;
    d.valid = true;
    d.height = *height;
    d.lineHeight = *lineHeight;
    d.pitch = *pitch;
    d.color = *color;
    d.weight = *weight;
    d.pointSize = *pointSize;
    d.backColor = *backColor;
}

void TStyleTable::ApplyRow(std::size_t row, TQDXPrintFont& style) const
{
    const Decoded& d = decoded_[row];
    // A column that does not convert raises where RowToStyle raises, the columns before it set.
    if (!d.valid) return RowToStyle((*this)[row], style);
    style.Height = d.height;
    style.PointSize = d.pointSize;
    style.Weight = d.weight;
    style.Name = Field(row, 1);
    switch (d.pitch) {
    case 0: style.Pitch = 0; break;
    case 1: style.Pitch = 2; break;
    case 2: style.Pitch = 1; break;
    default: break;
    }
    style.Color = static_cast<std::uint32_t>(d.color);
    style.LineHeight = d.lineHeight;
    style.BackColor = static_cast<std::uint32_t>(d.backColor);
}

int TStyleTable::FindStyle(const TQDXPrintFont& s) const
{
    for (std::size_t r = 0; r < decoded_.size(); ++r) {
        const Decoded& d = decoded_[r];
        // Pitch is compared as the stored code, the form StyleToRow writes, not as the value
        // ApplyRow sets. Rows that did not decode never match.
        if (d.valid && d.height == s.Height && Field(r, 1) == s.Name && d.pitch == s.Pitch &&
            d.color == static_cast<std::int32_t>(s.Color) && d.lineHeight == s.LineHeight && d.weight == s.Weight &&
            d.pointSize == s.PointSize && d.backColor == static_cast<std::int32_t>(s.BackColor))
            return static_cast<int>(r);
    }
    return -1;
}

void TStyleTable::AddStyle(const TQDXPrintFont& style) { AddRow(StyleToRow(style)); }

}  // namespace qdx
