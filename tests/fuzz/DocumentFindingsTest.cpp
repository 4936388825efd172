// Report documents the fuzzers found, replayed here where what they draw shows the fault.
#include "FuzzTestSupport.h"
#include "fuzz/Viewer.h"

#include <gtest/gtest.h>

#include <sstream>

namespace qdx::fuzz::testing {
namespace {

// Loads a regression input the viewer's way and returns the drawing calls of page 1.
std::vector<std::string> DrawnPage1(const std::string& input)
{
    Viewer viewer;
    viewer.PageCanvas().recording = true;
    viewer.StartJob();
    viewer.PageCanvas().Clear();
    viewer.Plug().LoadDocumentBytes(input, ReadFile(std::string(QDX_FUZZ_INPUTS) + "/fuzz_document/" + input));
    std::vector<std::string> drawing = viewer.PageCanvas().Drawing();
    viewer.StopJob();
    return drawing;
}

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
    const std::vector<int> ys = TextYs(DrawnPage1("top_margin_max.qdx"));
    ASSERT_EQ(ys.size(), 1u);
    EXPECT_GT(ys[0], 0);
}

TEST(DocumentFinding, AShadedBandFarDownTheDeviceKeepsItsBottomBelowItsTop)
{
    // A zebra row at Y = 1e9 mm in a style 1e9 mm high: the row's position and the font's
    // cell are both at the device's limit, and their sum (the band's bottom) overflowed.
    int bands = 0;
    for (const auto& line : DrawnPage1("zebra_band_far_down.qdx")) {
        const auto at = line.find(" rect=");
        if (line.rfind("ExtTextOut", 0) != 0 || at == std::string::npos) continue;
        long long left = 0, top = 0, right = 0, bottom = 0;
        char c1, c2, c3;
        std::istringstream(line.substr(at + 6)) >> left >> c1 >> top >> c2 >> right >> c3 >> bottom;
        EXPECT_GE(right, left) << line;
        EXPECT_GE(bottom, top) << line;
        ++bands;
    }
    EXPECT_EQ(bands, 1);
}

}  // namespace
}  // namespace qdx::fuzz::testing
