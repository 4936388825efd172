// Report documents the fuzzers found, replayed here where what they draw shows the fault.
#include "FuzzTestSupport.h"
#include "fuzz/Scratch.h"
#include "fuzz/Viewer.h"

#include <gtest/gtest.h>

#include <sstream>

namespace qdx::fuzz::testing {
namespace {

// The device Y of every text drawn, in order.
std::vector<int> TextYs(const std::vector<std::string>& drawing)
{
    std::vector<int> ys;
    for (const auto& line : drawing) {
        std::istringstream in(line);
        std::string call;
        int x = 0, y = 0;
        in >> call >> x >> y;
        if (call == "TextOut" || call == "ExtTextOut") ys.push_back(y);
    }
    return ys;
}

TEST(DocumentFinding, TheLargestTopMarginPutsTextFarDownNotAboveThePage)
{
    // "@SUPERIOR@2147483647" and "@CABECALHO@1", then a text at Y = 0: the band's top is the
    // sum of the margins, which must not wrap round to a negative value.
    Scratch& scratch = Scratch::Get();
    const std::string folder = scratch.FreshFolder("test");
    const std::string file = folder + "top_margin_max.qdx";
    Scratch::WriteFile(file, ReadFile(std::string(QDX_FUZZ_INPUTS) + "/fuzz_document/top_margin_max.qdx"));
    {
        Viewer viewer;
        viewer.StartJob();
        viewer.Plug().LoadDocument(file);
        const std::vector<int> ys = TextYs(viewer.Canvas().Drawing());
        ASSERT_EQ(ys.size(), 1u);
        EXPECT_GT(ys[0], 0);
    }
    Scratch::Remove(folder);
}

}  // namespace
}  // namespace qdx::fuzz::testing
