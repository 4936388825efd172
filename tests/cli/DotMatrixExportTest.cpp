// qdx export --format epson|ibm of the sample, read back as the printer reads it: which pages,
// and where the right-aligned numbers end.
#include "tests/cli/CliFixture.h"
#include "tests/matrix/DotMatrixDecoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace qdx::testing {
namespace {

constexpr double kLeftMargin = 8.0;  // mm, the sample's @ESQUERDA@008
constexpr double kColumn12 = 25.399982 / 12;

// The right-aligned figures of a page as qdx dump lists them: x (mm from the margin) and text.
struct Figure {
    double x;
    std::string text;
};

std::vector<std::vector<Figure>> RightAlignedFiguresPerPage(const std::string& dump)
{
    std::vector<std::vector<Figure>> pages;
    for (const std::string& line : Lines(dump)) {
        if (line.rfind("page ", 0) == 0) {
            pages.emplace_back();
            continue;
        }
        std::istringstream fields(line);
        std::string x, y, alignment, style, band, text;
        std::getline(fields, x, '\t'), std::getline(fields, y, '\t'), std::getline(fields, alignment, '\t');
        std::getline(fields, style, '\t'), std::getline(fields, band, '\t'), std::getline(fields, text);
        const bool figure = !text.empty() && text.find_first_not_of("0123456789.,") == std::string::npos;
        if (alignment == "2" && figure && !pages.empty()) pages.back().push_back({std::stod(x), text});
    }
    return pages;
}

// The runs of one sheet joined, to look for a text that may share a run with others.
std::string SheetText(const DecodedPrintout& printed, int sheet)
{
    std::string text;
    for (const PrintedRun& run : printed.runs)
        if (run.sheet == sheet) text += run.text + "\n";
    return text;
}

class DotMatrixExportTest : public CliTest {};

TEST_F(DotMatrixExportTest, PagesChooseThePagesEachOnItsSheet)
{
    const std::string dump = Qdx({"dump", SamplePath("Vendas.KLV")}).out;
    const auto figures = RightAlignedFiguresPerPage(dump);
    ASSERT_EQ(figures.size(), 4u);
    for (const std::string format : {"epson", "ibm"}) {
        SCOPED_TRACE(format);
        const std::string out = (Dir() / (format + ".prn")).string();
        ASSERT_TRUE(
            Succeeds(Qdx({"export", SamplePath("Vendas.KLV"), "--format", format, "--pages", "2-3", "-o", out})));
        const DecodedPrintout printed = DecodeDotMatrix(ReadFile(out));
        ASSERT_EQ(printed.error, "");
        EXPECT_EQ(printed.formFeeds, 2);
        const std::string first = SheetText(printed, 1), second = SheetText(printed, 2);
        EXPECT_NE(first.find("P\xE1gina 2 de 4"), std::string::npos) << first;
        EXPECT_NE(second.find("P\xE1gina 3 de 4"), std::string::npos) << second;
        EXPECT_EQ(SheetText(printed, 3), "");
        for (const std::string page : {"P\xE1gina 1 de 4", "P\xE1gina 4 de 4"})
            EXPECT_EQ((first + second).find(page), std::string::npos) << page;

        // Every right-aligned figure of the two pages, in the order the pages hold them.
        double worst = 0;
        std::size_t checked = 0;
        for (int sheet = 1; sheet <= 2; ++sheet) {
            std::size_t next = 0;
            for (const Figure& figure : figures[sheet]) {
                while (next < printed.runs.size() &&
                       (printed.runs[next].sheet != sheet || printed.runs[next].text != figure.text))
                    ++next;
                ASSERT_LT(next, printed.runs.size()) << figure.text << " on sheet " << sheet;
                const PrintedRun& run = printed.runs[next++];
                EXPECT_EQ(run.cpi, 12) << figure.text;
                const double error = run.endMm - (figure.x + kLeftMargin);
                EXPECT_LE(std::abs(error), format == "epson" ? 0.6 : kColumn12 / 2)
                    << figure.text << " at " << figure.x;
                worst = std::max(worst, std::abs(error));
                ++checked;
            }
        }
        EXPECT_GT(checked, 40u);
        RecordProperty(format + "_worst_mm", std::to_string(worst));
    }
}

// Without --pages, page 1 as the viewer writes it: the same bytes as --pages 1-1.
TEST_F(DotMatrixExportTest, WithoutPagesPageOneAlone)
{
    for (const std::string format : {"epson", "ibm"}) {
        SCOPED_TRACE(format);
        const std::string whole = (Dir() / (format + ".prn")).string();
        const std::string one = (Dir() / (format + "-1.prn")).string();
        ASSERT_TRUE(Succeeds(Qdx({"export", SamplePath("Vendas.qdx"), "--format", format, "-o", whole})));
        ASSERT_TRUE(Succeeds(Qdx({"export", SamplePath("Vendas.qdx"), "--format", format, "--pages", "1", "-o", one})));
        EXPECT_EQ(ReadFile(whole), ReadFile(one));
        const DecodedPrintout printed = DecodeDotMatrix(ReadFile(whole));
        EXPECT_EQ(printed.error, "");
        EXPECT_EQ(printed.formFeeds, 1);
    }
    EXPECT_TRUE(FailsWith(Qdx({"export", SamplePath("Vendas.qdx"), "--format", "epson", "--pages", "4-5", "-o",
                               (Dir() / "x.prn").string()}),
                          "Página fora do intervalo"));
    EXPECT_FALSE(std::filesystem::exists(Dir() / "x.prn"));
}

}  // namespace
}  // namespace qdx::testing
