// qdx loads its drawing part (Qt, fonts, printers) for the commands that draw or print only; the
// others start without it and without Qt, and still work when it is missing.
#include "tests/cli/CliFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace qdx::testing {
namespace {

class DrawingPartTest : public CliTest {
protected:
    // The libraries a run loaded, as the dynamic loader tells them.
    ChildResult Traced(const std::vector<std::string>& args) const
    {
        Environment traced = env;
        traced["LD_DEBUG"] = "files";
        return RunQdx(args, traced);
    }
};

TEST_F(DrawingPartTest, OnlyTheCommandsThatDrawLoadQt)
{
    const std::string report = SamplePath("Vendas.KLV");
    const std::string archive = SamplePath("Vendas.KLV");
    const std::vector<std::vector<std::string>> reading = {
        {"--version"},     {"--help"},           {"info", report}, {"dump", report, "--page", "1"},
        {"list", archive}, {"export", "--help"},
    };
    for (const auto& args : reading) {
        const ChildResult r = Traced(args);
        EXPECT_EQ(0, r.status) << args[0] << ": " << r.err.substr(r.err.size() > 2000 ? r.err.size() - 2000 : 0);
        EXPECT_EQ(std::string::npos, r.err.find("libQt6")) << args[0];
        EXPECT_EQ(std::string::npos, r.err.find("qdx-drawing.so")) << args[0];
    }
    const ChildResult drawn = Traced({"text", report, "--page", "1"});
    EXPECT_EQ(0, drawn.status);
    EXPECT_NE(std::string::npos, drawn.err.find("qdx-drawing.so"));
    EXPECT_NE(std::string::npos, drawn.err.find("libQt6Gui"));
    EXPECT_NE(std::string::npos, drawn.out.find("Vendas"));
}

// A program without its drawing part (copied away from it) reads reports and says why it cannot
// draw them, without touching the output.
TEST_F(DrawingPartTest, WithoutTheDrawingPartReadingStillWorks)
{
    const std::filesystem::path alone = Dir() / "alone" / "bin" / "qdx";
    std::filesystem::create_directories(alone.parent_path());
    std::filesystem::copy_file(QDX_PROGRAM, alone);
    const std::string report = SamplePath("Vendas.qdx");
    const ChildResult info = RunChild(alone.string(), {"info", report}, env);
    EXPECT_TRUE(Succeeds(info));
    EXPECT_NE(std::string::npos, info.out.find("pages: 4")) << info.out;

    const std::filesystem::path out = Dir() / "x.pdf";
    const ChildResult exported =
        RunChild(alone.string(), {"export", report, "--format", "pdf", "-o", out.string()}, env);
    EXPECT_EQ(1, exported.status);
    EXPECT_TRUE(exported.out.empty());
    EXPECT_EQ(0u, exported.err.rfind("qdx: cannot load the part of qdx that draws and prints: ", 0)) << exported.err;
    EXPECT_NE(std::string::npos, exported.err.find("qdx-drawing.so")) << exported.err;
    EXPECT_FALSE(std::filesystem::exists(out));
}

}  // namespace
}  // namespace qdx::testing
