// "-o -" (and a thumbnail's "-") writes an output that is one file to standard output, byte for
// byte what the file would hold, and makes no file "-"; an output of many files is refused. A
// standard output that cannot take the bytes is a failure.
#include "tests/cli/CliFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

namespace qdx::testing {
namespace {

namespace fs = std::filesystem;

class StandardOutputTest : public CliTest {
protected:
    // qdx run in the test's folder, so that a file "-" would be made there.
    ChildResult QdxHere(const std::vector<std::string>& args, const std::string& stdoutTo = "") const
    {
        std::vector<std::string> sh = {"-c", "cd \"$0\" && exec \"$@\"" + stdoutTo, Dir().string(), QDX_PROGRAM};
        sh.insert(sh.end(), args.begin(), args.end());
        return RunChild("/bin/sh", sh, env);
    }
};

// A PDF without what differs from one writing to the next: its creation date, and its identifier,
// which is made from where it is written.
std::string WithoutDateAndIdentifier(const std::string& pdf)
{
    const std::string undated =
        std::regex_replace(pdf, std::regex("/CreationDate \\(D:[0-9Z+'-]*\\)"), "/CreationDate ()");
    return std::regex_replace(undated, std::regex("/ID \\[<[0-9A-F]*> <[0-9A-F]*>\\]"), "/ID []");
}

TEST_F(StandardOutputTest, OneFileOutputsGoToStandardOutputAsTheFileWouldHoldThem)
{
    struct Case {
        std::vector<std::string> toFile;  // the command; "OUT" stands for the output
        std::string written;              // the file it writes, in the folder
    };
    const std::string report = SamplePath("Vendas.KLV");
    const std::vector<Case> cases = {
        {{"export", report, "--format", "rtf", "-o", "OUT"}, "OUT"},
        {{"export", report, "--format", "txt", "-o", "OUT"}, "OUT"},
        {{"export", report, "--format", "epson", "-o", "OUT"}, "OUT"},
        {{"export", report, "--format", "ibm", "-o", "OUT"}, "OUT"},
        {{"export", report, "--format", "pdf", "-o", "OUT"}, "OUT"},
        {{"export", report, "--format", "pdf", "--pages", "2", "-o", "OUT"}, "OUT"},
        {{"export", report, "--format", "png", "--pages", "2", "--dpi", "40", "-o", "OUT.png"}, "OUT-2.png"},
        {{"thumbnail", report, "OUT", "96"}, "OUT"},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& a : c.toFile) line += " " + a;
        SCOPED_TRACE(line);
        std::vector<std::string> toFile = c.toFile, toStdout = c.toFile;
        for (std::size_t i = 0; i < toFile.size(); ++i) {
            if (toFile[i].rfind("OUT", 0) != 0) continue;
            toFile[i] = (Dir() / toFile[i]).string();
            toStdout[i] = "-";
        }
        const ChildResult file = Qdx(toFile);
        ASSERT_EQ(0, file.status) << file.err;
        const std::string expected = ReadFile(Dir() / c.written);
        fs::remove(Dir() / c.written);
        ASSERT_FALSE(expected.empty());

        const ChildResult piped = QdxHere(toStdout);
        ASSERT_EQ(0, piped.status) << piped.err;
        EXPECT_EQ("", piped.err);
        if (c.toFile[3] == "pdf")
            EXPECT_EQ(WithoutDateAndIdentifier(expected), WithoutDateAndIdentifier(piped.out));
        else
            EXPECT_EQ(expected, piped.out);
        EXPECT_FALSE(fs::exists(Dir() / "-"));
    }
}

// /dev/stdout names the same standard output, a pipe included, and is never replaced by a file.
TEST_F(StandardOutputTest, DevStdoutIsStandardOutput)
{
    const std::vector<std::string> args = {"export", SamplePath("Vendas.KLV"), "--format", "rtf", "-o"};
    std::vector<std::string> dash = args, named = args;
    dash.push_back("-");
    named.push_back("/dev/stdout");
    const ChildResult viaDash = QdxHere(dash);
    const ChildResult viaName = QdxHere(named);
    ASSERT_TRUE(Succeeds(viaDash));
    ASSERT_TRUE(Succeeds(viaName));
    EXPECT_EQ(0u, viaName.out.rfind("{\\rtf1", 0));
    EXPECT_EQ(viaDash.out, viaName.out);
}

TEST_F(StandardOutputTest, ManyPngPagesAreRefusedAsOneFile)
{
    for (const std::vector<std::string>& pages : std::vector<std::vector<std::string>>{{}, {"--pages", "1-2"}}) {
        std::vector<std::string> args = {"export", SamplePath("Vendas.KLV"), "--format", "png", "-o", "-"};
        args.insert(args.end(), pages.begin(), pages.end());
        const ChildResult r = QdxHere(args);
        EXPECT_TRUE(FailsWithUsage(r, "export", "-o - takes one file: choose one PNG page with --pages N"));
        EXPECT_FALSE(fs::exists(Dir() / "-"));
        EXPECT_FALSE(fs::exists(Dir() / "--1.png"));
    }
}

// What the command prints must get there: a full device on standard output fails the run with
// the system's message, whichever command prints.
TEST_F(StandardOutputTest, AFullStandardOutputFails)
{
    const std::string report = SamplePath("Vendas.KLV");
    const std::vector<std::vector<std::string>> commands = {
        {"text", report},
        {"info", report},
        {"dump", report},
        {"list", report},
        {"help"},
        {"export", report, "--format", "rtf", "-o", "-"},
        {"export", report, "--format", "pdf", "-o", "-"},
        {"thumbnail", report, "-", "64"},
    };
    for (const auto& args : commands) {
        SCOPED_TRACE(args[0] + (args.size() > 3 ? " " + args[3] : std::string()));
        const ChildResult r = QdxHere(args, " > /dev/full");
        EXPECT_EQ(1, r.status);
        EXPECT_EQ("qdx: standard output: No space left on device\n", r.err);
    }
}

}  // namespace
}  // namespace qdx::testing
