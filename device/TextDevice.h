// The text device: collects each text item of the replayed pages with its position and the box
// its style gives it, and lays every page out as plain text in reading order.
#pragma once

#include "render/ReportDevice.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qdx {

// One text item as placed on the page, in output pixels.
struct PlacedText {
    std::string text;  // code page 1252, as the report holds it
    int left = 0, top = 0, right = 0, bottom = 0;
    int baseline = 0;
    int em = 0;  // the font's size: its cell height less its internal leading
};

class TextDevice final : public ReportDevice {
public:
    // measure sizes each text in its item's font; it is never drawn on.
    explicit TextDevice(DeviceContext& measure);
    ~TextDevice() override;
    TextDevice(const TextDevice&) = delete;
    TextDevice& operator=(const TextDevice&) = delete;

    void BeginPage(int page) override;
    void EndPage(int page) override;
    void Text(const DeviceText& text) override;
    void ZebraBand(const DeviceText& text, int bandWidth) override { Text(text); }
    // A text spread over its printed width takes the width the preview shows it with.
    bool SpreadsCharacters() const override { return true; }
    bool TakesTextsOnly() const override { return true; }

    // The texts of each page replayed so far, in the order they came.
    const std::vector<std::vector<PlacedText>>& Pages() const { return pages_; }
    // The same, handed over and forgotten here, so that a long replay need not hold them all;
    // a page left unfinished (its replay failed) ends with them.
    std::vector<std::vector<PlacedText>> TakePages();

private:
    void RestoreMeasureFont();

    DeviceContext& measure_;
    std::optional<LogFont> measureFont_;  // the measuring context's font before the page's items
    std::vector<std::vector<PlacedText>> pages_;
    std::size_t lastPageItems_ = 0;
    bool inPage_ = false;
};

// A page's texts as lines of UTF-8: the items that share a row (their heights overlap by half
// the smaller one) form a line, read left to right; each item starts at the column its left
// edge falls on (the page's narrowest character cell wide), so that columns stay under one
// another. Every line ends in "\n"; no line ends in blanks. Room between two lines is kept as
// blank lines: from the baseline of a line's last item to that of the next line's first, every
// size of the first one's font beyond one gives a blank line, at most four.
std::string PageText(const std::vector<PlacedText>& items);

// Every page's text, a form feed between two pages.
std::string DocumentText(const std::vector<std::vector<PlacedText>>& pages);

}  // namespace qdx
