// PageText's reading order: which items make one line, in which order they are read, and the
// blank lines that keep the room between lines.
#include "device/TextDevice.h"

#include <gtest/gtest.h>

#include <limits>

namespace qdx {
namespace {

// An item from its left edge, top and bottom; the baseline four fifths down.
PlacedText Item(const std::string& text, int left, int top, int bottom)
{
    PlacedText item;
    item.text = text;
    item.left = left;
    item.right = left + 10 * static_cast<int>(text.size());
    item.top = top;
    item.bottom = bottom;
    item.baseline = top + (bottom - top) * 4 / 5;
    return item;
}

// Items placed on a page and the text they make.
struct LayoutCase {
    const char* what;
    std::vector<PlacedText> items;
    std::string text;
};

void ExpectTexts(const std::vector<LayoutCase>& cases)
{
    for (const LayoutCase& c : cases) EXPECT_EQ(PageText(c.items), c.text) << c.what;
}

TEST(TextLayout, ItemsThatShareARowMakeOneLineReadLeftToRight)
{
    ExpectTexts({
        {"a title beside a smaller date: baselines apart, one row",
         {Item("Emitido", 400, 10, 24), Item("Vendas", 0, 4, 44)},
         "Vendas                                  Emitido\n"},
        {"a smaller item lower down, still beside the title",
         {Item("Vendas", 0, 0, 40), Item("Data", 100, 24, 38)},
         "Vendas    Data\n"},
        {"rows closer than their height stay apart when they overlap by less than half",
         {Item("b", 0, 16, 36), Item("a", 0, 0, 20), Item("c", 0, 32, 52)},
         "a\nb\nc\n"},
        {"a bold column a pixel lower stays on its line",
         {Item("Nome", 0, 0, 20), Item("Total", 100, 1, 22), Item("Ana", 0, 20, 40)},
         "Nome      Total\nAna\n"},
        {"items of no height share a line only on one baseline",
         {Item("x", 0, 5, 5), Item("y", 20, 5, 5), Item("z", 0, 9, 9)},
         "x y\nz\n"},
    });
}

// An item whose font is size pixels, its baseline at baseline.
PlacedText Sized(const std::string& text, int left, int baseline, int size)
{
    PlacedText item = Item(text, left, baseline - size, baseline + size / 4);
    item.baseline = baseline;
    item.em = size;
    return item;
}

TEST(TextLayout, RoomBetweenLinesIsKeptAsBlankLines)
{
    ExpectTexts({
        {"lines one under another", {Sized("a", 0, 20, 16), Sized("b", 0, 40, 16)}, "a\nb\n"},
        {"a little less than a line of room", {Sized("a", 0, 20, 16), Sized("b", 0, 50, 16)}, "a\nb\n"},
        {"a line of room", {Sized("a", 0, 20, 16), Sized("b", 0, 52, 16)}, "a\n\nb\n"},
        {"a line of room less a pixel of rounding", {Sized("a", 0, 20, 16), Sized("b", 0, 51, 16)}, "a\n\nb\n"},
        {"two lines and a half of room", {Sized("a", 0, 20, 16), Sized("b", 0, 76, 16)}, "a\n\n\nb\n"},
        {"half the page of room: four blank lines at most",
         {Sized("a", 0, 20, 16), Sized("b", 0, 3000, 16)},
         "a\n\n\n\n\nb\n"},
        {"the font of the line above counts, not the one below",
         {Sized("Vendas", 0, 40, 40), Sized("a", 0, 100, 16), Sized("b", 0, 120, 16), Sized("Total", 0, 160, 40)},
         "Vendas\na\nb\n\nTotal\n"},
        {"from the last item of a line to the first of the next",
         {Sized("Vendas", 0, 40, 40), Sized("Data", 300, 30, 10), Sized("a", 0, 56, 10), Sized("b", 100, 56, 10)},
         "Vendas                        Data\n\na         b\n"},
        {"the height stands for the size where the font gave none",
         {Item("a", 0, 0, 20), Item("b", 0, 40, 60)},
         "a\n\nb\n"},
        {"every gap on its own", {Sized("a", 0, 20, 16), Sized("b", 0, 52, 16), Sized("c", 0, 68, 16)}, "a\n\nb\nc\n"},
    });
}

// Items at the far edges of the device coordinates: no arithmetic overflows, and an item placed
// absurdly far right starts at the last column a line may have instead of after a billion blanks.
TEST(TextLayout, ItemsAtTheEdgesOfTheCoordinatesMakeShortLines)
{
    const int far = 1 << 30;
    const std::string line = "a" + std::string(4095, ' ') + "b\n";
    EXPECT_EQ(line, PageText({Item("a", 0, 0, 20), Item("b", far, 0, 20)}));
    EXPECT_EQ(line, PageText({Item("a", -far, 0, 20), Item("b", far - 10, 0, 20)}));
    PlacedText low = Item("c", 0, far, far);
    low.bottom = std::numeric_limits<int>::max();
    low.baseline = std::numeric_limits<int>::max();
    EXPECT_EQ("a\n\n\n\n\nc\n", PageText({Item("a", 0, -far, -far + 20), low}));
}

}  // namespace
}  // namespace qdx
