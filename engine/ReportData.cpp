/*
 * Converts styles to and from rows of text and splits separated lines into fields. The style table
 * keeps two parallel vectors, the text rows and their converted numbers, which must stay equal in
 * length and order. Lookups compare the converted numbers, so they parse no text.
 */
#include "engine/ReportData.h"

#include "platform/Convert.h"

namespace qdx {

// For "a;b" split at ';', field 2 is "b" and field 3 is empty. A missing field and an empty one
// give the same result, as does n below 1.
std::string SplitField(std::string_view line, int n, char separator)
{
    if (n < 1) return {};
    std::size_t start = 0;
    for (int field = 1;; ++field) {
        std::size_t end = line.find(separator, start);
        if (end == std::string_view::npos) end = line.size();  // the appended separator
        if (field == n) return std::string(line.substr(start, end - start));
        if (end >= line.size()) return {};
        start = end + 1;
    }
}

TStyleRow StyleToRow(const TQDXPrintFont& s)
{
    // Colours are written as signed 32-bit numbers: 0xFF000000 becomes -16777216, which RowToStyle
    // casts back to the same bits.
    return {FloatToStr(s.Height),        s.Name,
            std::to_string(s.Pitch),     std::to_string(static_cast<std::int32_t>(s.Color)),
            FloatToStr(s.LineHeight),    std::to_string(s.Weight),
            std::to_string(s.PointSize), std::to_string(static_cast<std::int32_t>(s.BackColor))};
}

// Columns are assigned as they convert, so an exception part way leaves style partly changed.
void RowToStyle(const TStyleRow& row, TQDXPrintFont& style)
{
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
    rows_.clear();
    decoded_.clear();
}

void TStyleTable::Reset(std::size_t n)
{
    rows_.assign(n, TStyleRow{});
    // Blank rows count as not valid, so FindStyle passes over them until SetRow fills them.
    decoded_.assign(n, Decoded{});
}

void TStyleTable::SetRow(std::size_t row, TStyleRow values)
{
    // Decoding comes before the move, which may empty values. The row must already exist.
    decoded_[row] = Decode(values);
    rows_[row] = std::move(values);
}

TStyleTable::Decoded TStyleTable::Decode(const TStyleRow& row)
{
    Decoded d;
    auto height = TryStrToFloat(row[0]);
    auto lineHeight = TryStrToFloat(row[4]);
    auto pitch = TryStrToInt(row[2]);
    auto color = TryStrToInt(row[3]);
    auto weight = TryStrToInt(row[5]);
    auto pointSize = TryStrToInt(row[6]);
    auto backColor = TryStrToInt(row[7]);
    // One bad numeric column makes the whole row unmatchable, though its text stays in the table.
    if (!height || !lineHeight || !pitch || !color || !weight || !pointSize || !backColor) return d;
    d.valid = true;
    d.height = *height;
    d.lineHeight = *lineHeight;
    d.pitch = *pitch;
    d.color = *color;
    d.weight = *weight;
    d.pointSize = *pointSize;
    d.backColor = *backColor;
    return d;
}

int TStyleTable::FindStyle(const TQDXPrintFont& s) const
{
    // The scan runs upwards, so the lowest of several equal rows wins.
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        const Decoded& d = decoded_[r];
        if (d.valid && d.height == s.Height && rows_[r][1] == s.Name && d.pitch == s.Pitch &&
            d.color == static_cast<std::int32_t>(s.Color) && d.lineHeight == s.LineHeight && d.weight == s.Weight &&
            d.pointSize == s.PointSize && d.backColor == static_cast<std::int32_t>(s.BackColor))
            return static_cast<int>(r);
    }
    return -1;
}

void TStyleTable::AddStyle(const TQDXPrintFont& style)
{
    TStyleRow row = StyleToRow(style);
    decoded_.push_back(Decode(row));
    rows_.push_back(std::move(row));
}

}  // namespace qdx
