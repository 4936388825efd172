// PageText's reading order: which items make one line, and in which order they are read.
#include "device/TextDevice.h"

#include <gtest/gtest.h>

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

TEST(TextLayout, ItemsThatShareARowMakeOneLineReadLeftToRight)
{
    const struct {
        const char* what;
        std::vector<PlacedText> items;
        std::string text;
    } cases[] = {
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
    };
    for (const auto& c : cases) EXPECT_EQ(PageText(c.items), c.text) << c.what;
}

}  // namespace
}  // namespace qdx
