// Progress of a long export or print: on standard error only while that is a terminal, the pages
// done of the total, the line cleared at the end; --quiet silences it.
#include "tests/cli/CliFixture.h"

#include <gtest/gtest.h>

namespace qdx::testing {
namespace {

class ProgressTest : public CliTest {
protected:
    ProgressTest()
    {
        Document d;
        d.pageIndex = {"0", "1", "2"};
        d.items = {Fields({"10", "20", "Um", "0", "0", "0"}), Fields({"10", "20", "Dois", "0", "0", "0"}),
                   Fields({"10", "20", "Tres", "0", "0", "0"})};
        report = Write("tres.qdx", d.Text());
    }

    ChildResult OnTerminal(const std::vector<std::string>& args) const { return QdxOnTerminal(args); }

    std::string report;
};

TEST_F(ProgressTest, PagesDoneOfTheTotalOnATerminal)
{
    const std::string pdf = (Dir() / "tres.pdf").string();
    const std::string png = (Dir() / "tres.png").string();
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"export", report, "--format", "pdf", "-o", pdf},
          {"export", report, "--format", "png", "-o", png, "--dpi", "20"},
          {"print", report, "--printer", "QDXRel PDF"}}) {
        SCOPED_TRACE(args[0] + " " + args[3]);
        const ChildResult shown = OnTerminal(args);
        ASSERT_EQ(0, shown.status) << shown.out;
        const std::size_t last = shown.out.rfind("\rqdx: page 3 of 3");
        ASSERT_NE(last, std::string::npos) << shown.out;
        EXPECT_NE(shown.out.find("\r\x1b[K", last), std::string::npos) << "the line is not cleared: " << shown.out;

        std::vector<std::string> quiet = args;
        quiet.push_back("--quiet");
        const ChildResult silenced = OnTerminal(quiet);
        ASSERT_EQ(0, silenced.status) << silenced.out;
        EXPECT_EQ(silenced.out.find("qdx: page"), std::string::npos) << silenced.out;

        // Standard error into a pipe: nothing but the output.
        EXPECT_TRUE(Succeeds(Qdx(args)));
    }
}

TEST_F(ProgressTest, NoneForOnePage)
{
    const ChildResult r =
        OnTerminal({"export", report, "--format", "pdf", "-o", (Dir() / "um.pdf").string(), "--pages", "2"});
    ASSERT_EQ(0, r.status) << r.out;
    EXPECT_EQ(r.out.find("qdx: page"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace qdx::testing
