#include "device/TextDevice.h"

#include "platform/Cp1252.h"
#include "render/Geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace qdx {

namespace {

// The column a line's item may start at, at most: items further right follow the one before
// them after a blank, so that an item placed absurdly far out costs a line of this length, not
// one of millions of blanks.
constexpr long long kMaxColumn = 4096;

// A sum or difference of device coordinates, kept within an int.
int Saturated(long long value)
{
    return static_cast<int>(
        std::clamp<long long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Two items share a row when their vertical extents overlap by half the smaller one at least:
// a title beside a smaller date shares no baseline with it, yet is read as one line with it.
bool ShareRow(const PlacedText& a, const PlacedText& b)
{
    const long long overlap = static_cast<long long>(std::min(a.bottom, b.bottom)) - std::max(a.top, b.top);
    const long long smaller =
        std::min(static_cast<long long>(a.bottom) - a.top, static_cast<long long>(b.bottom) - b.top);
    if (smaller <= 0) return std::llabs(static_cast<long long>(a.baseline) - b.baseline) <= 1;
    return 2 * overlap >= smaller;
}

// The width one column of text stands for: the median of the items' character widths, so that
// a few very narrow or very wide items do not stretch or squeeze the whole page.
double CellWidth(const std::vector<PlacedText>& items)
{
    std::vector<double> widths;
    for (const PlacedText& item : items)
        if (!item.text.empty() && item.right > item.left)
            widths.push_back((static_cast<double>(item.right) - item.left) / static_cast<double>(item.text.size()));
    if (widths.empty()) return 1;
    std::nth_element(widths.begin(), widths.begin() + static_cast<std::ptrdiff_t>(widths.size() / 2), widths.end());
    return std::max(1.0, widths[widths.size() / 2]);
}

// Line ends from a line whose last item is from to the next line, whose first item is to: one,
// and one more for every size of from's font between their baselines (a sixteenth short still
// counts, for positions rounded to pixels), at most five. An item without a font size counts
// its height instead.
int LineEndsBetween(const PlacedText& from, const PlacedText& to)
{
    constexpr int kMaxLineEnds = 5;
    const long long size = from.em > 0 ? from.em : static_cast<long long>(from.bottom) - from.top;
    if (size <= 0) return 1;
    const long long pitch = static_cast<long long>(to.baseline) - from.baseline;
    const long long ends = (16 * pitch + size) / (16 * size);
    return static_cast<int>(std::clamp<long long>(ends, 1, kMaxLineEnds));
}

void TrimTrailingBlanks(std::string& line)
{
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
}

}  // namespace

TextDevice::TextDevice(DeviceContext& measure) : measure_(measure) {}

TextDevice::~TextDevice() { RestoreMeasureFont(); }

void TextDevice::RestoreMeasureFont()
{
    if (measureFont_) measure_.SelectFont(*std::exchange(measureFont_, std::nullopt));
}

void TextDevice::BeginPage(int)
{
    // Pages of one report hold about as many items as the one before.
    pages_.emplace_back().reserve(lastPageItems_);
    inPage_ = true;
}

void TextDevice::EndPage(int)
{
    if (inPage_) lastPageItems_ = pages_.back().size();
    inPage_ = false;
    RestoreMeasureFont();
}

std::vector<std::vector<PlacedText>> TextDevice::TakePages()
{
    if (inPage_) EndPage(static_cast<int>(pages_.size()));
    return std::exchange(pages_, {});
}

void TextDevice::Text(const DeviceText& t)
{
    if (!inPage_) BeginPage(static_cast<int>(pages_.size()) + 1);
    // The item's font stays selected for the items after it, most of which share it, and the
    // measuring context gets its own back once the page is done.
    const LogFont previous = measure_.SelectFont(t.font);
    if (!measureFont_) measureFont_ = previous;
    const TextMetrics metrics = measure_.GetTextMetrics();
    long long width = 0;
    if (t.advances)
        width = std::accumulate(t.advances->begin(), t.advances->end(), 0LL);
    else
        width = measure_.GetTextExtent(t.text).cx;

    PlacedText item;
    item.text = t.text;
    const long long x = DeviceCoord(t.x);
    const long long w = std::clamp<long long>(width, 0, 1 << 30);
    long long left = x;
    if ((t.alignment & TA_CENTER) == TA_CENTER)
        left = x - w / 2;
    else if (t.alignment & TA_RIGHT)
        left = x - w;
    item.left = Saturated(left);
    item.right = Saturated(left + w);
    const long long top = DeviceCoord(t.y);
    item.top = Saturated(top);
    item.bottom = Saturated(top + metrics.Height);
    item.baseline = Saturated(top + metrics.Ascent);
    item.em = Saturated(std::max(0LL, static_cast<long long>(metrics.Height) - metrics.InternalLeading));
    pages_.back().push_back(std::move(item));
}

std::string PageText(const std::vector<PlacedText>& items)
{
    if (items.empty()) return {};
    std::vector<const PlacedText*> order;
    order.reserve(items.size());
    for (const PlacedText& item : items) order.push_back(&item);
    std::stable_sort(order.begin(), order.end(), [](const PlacedText* a, const PlacedText* b) {
        return a->top != b->top ? a->top < b->top : a->baseline < b->baseline;
    });

    // Lines: runs of items that share a row with the run's first (topmost) item.
    std::vector<std::vector<const PlacedText*>> lines;
    for (const PlacedText* item : order) {
        if (lines.empty() || !ShareRow(*lines.back().front(), *item)) lines.emplace_back();
        lines.back().push_back(item);
    }

    const double cell = CellWidth(items);
    int pageLeft = items.front().left;
    for (const PlacedText& item : items) pageLeft = std::min(pageLeft, item.left);

    std::string text;
    const PlacedText* lastAbove = nullptr;  // the last item of the line above
    for (auto& line : lines) {
        std::stable_sort(line.begin(), line.end(),
                         [](const PlacedText* a, const PlacedText* b) { return a->left < b->left; });
        if (lastAbove) text.append(static_cast<std::size_t>(LineEndsBetween(*lastAbove, *line.front()) - 1), '\n');
        lastAbove = line.back();
        std::string row;
        std::size_t columns = 0;  // characters in row, counted as columns
        for (const PlacedText* item : line) {
            const std::string utf8 = Cp1252ToUtf8(item->text);
            const double offset = (static_cast<double>(item->left) - pageLeft) / cell;
            const auto column = static_cast<std::size_t>(std::min<double>(std::round(offset), kMaxColumn));
            // Never glued to the item before it: at least one blank between two items.
            const std::size_t at = std::max(column, columns == 0 ? 0 : columns + 1);
            row.append(at - columns, ' ');
            row += utf8;
            columns = at + item->text.size();
        }
        TrimTrailingBlanks(row);
        text += row;
        text += '\n';
    }
    return text;
}

std::string DocumentText(const std::vector<std::vector<PlacedText>>& pages)
{
    std::string text;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (i) text += '\f';
        text += PageText(pages[i]);
    }
    return text;
}

}  // namespace qdx
