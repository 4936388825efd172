// qdx's own command line: version, general and per-command help, usage mistakes pointing at the
// help, and --quiet taken anywhere.
#include "tests/cli/CliFixture.h"

#include <gtest/gtest.h>

namespace qdx::testing {
namespace {

// Runs qdx with short command lines and checks its status and what it puts on each output stream:
// help that was asked for goes to standard output, a mistake to standard error with status 2. The
// tests of the general and per-command help walk this list, so a name added here must have an
// entry in the first and a text of its own. Help texts are mostly compared between spellings of
// the same request, which leaves their wording free, while the messages for mistakes are checked
// to the letter.
const std::vector<std::string> kCommands = {"info", "dump", "list", "extract", "export", "print", "pack"};

class HelpTest : public CliTest {};

TEST_F(HelpTest, VersionIsTheProjectsVersion)
{
    const ChildResult r = Qdx({"--version"});
    ASSERT_TRUE(Succeeds(r));
    // QDX_VERSION has to be a string literal: it is joined to its neighbours at compile time.
    EXPECT_EQ("qdx (QDXRel) " QDX_VERSION "\n", r.out);
}

TEST_F(HelpTest, GeneralHelpListsEveryCommand)
{
    const ChildResult help = Qdx({"help"});
    ASSERT_TRUE(Succeeds(help));
    // Searching backwards from position 0 can match only there, so this tests how the text starts.
    EXPECT_EQ(0u, help.out.rfind("usage: qdx COMMAND", 0)) << help.out;
    // The line break, the indent and the space after the name make this match an entry of the
    // list, not the word inside a sentence or a longer name.
    for (const std::string& command : kCommands)
        EXPECT_NE(help.out.find("\n  " + command + " "), std::string::npos) << command << " missing in\n" << help.out;
    EXPECT_NE(help.out.find("--quiet"), std::string::npos);
    // The last spelling shows that -q neither counts as a command nor silences help that was asked
    // for.
    for (const std::vector<std::string>& same : {std::vector<std::string>{"--help"}, {"-h"}, {"-q", "--help"}}) {
        const ChildResult r = Qdx(same);
        EXPECT_TRUE(Succeeds(r));
        EXPECT_EQ(help.out, r.out) << same[0];
    }
    // Without a command the usage is a mistake: on standard error, usage status.
    const ChildResult bare = Qdx({});
    EXPECT_EQ(2, bare.status);
    EXPECT_TRUE(bare.out.empty());
    EXPECT_EQ(help.out, bare.err);
}

TEST_F(HelpTest, EveryCommandHasItsHelpBothWays)
{
    for (const std::string& command : kCommands) {
        SCOPED_TRACE(command);
        const ChildResult help = Qdx({"help", command});
        ASSERT_TRUE(Succeeds(help));
        EXPECT_EQ(0u, help.out.rfind("usage: qdx " + command + " ", 0)) << help.out;
        EXPECT_NE(help.out.find("--help"), std::string::npos) << help.out;
        // --help wins over everything else on the line, a missing file included.
        for (const std::string flag : {"--help", "-h"}) {
            const ChildResult r = Qdx({command, "nao-existe.qdx", flag});
            EXPECT_TRUE(Succeeds(r)) << flag;
            EXPECT_EQ(help.out, r.out) << flag;
        }
    }
    const ChildResult exportHelp = Qdx({"export", "--help"});
    for (const std::string word : {"--format", "-o OUT", "--pages", "--printer", "--dpi", "--password-stdin"})
        EXPECT_NE(exportHelp.out.find(word), std::string::npos) << word;
}

TEST_F(HelpTest, MistakesPointAtTheHelp)
{
    struct Mistake {
        std::vector<std::string> args;
        std::string err;
    };
    const std::string sample = SamplePath("Vendas.qdx");
    // The second line names the closest help: the general one while no command is known, the
    // command's own once it is, as in 'qdx export --help' after --fromat.
    const std::vector<Mistake> cases = {
        {{"frobnicate"}, "qdx: unknown command 'frobnicate'\nTry 'qdx --help' for more information.\n"},
        {{"--frobnicate"}, "qdx: unknown option --frobnicate\nTry 'qdx --help' for more information.\n"},
        {{"help", "frobnicate"}, "qdx: unknown command 'frobnicate'\nTry 'qdx help' for more information.\n"},
        {{"export", sample, "--fromat", "pdf"},
         "qdx: unknown option --fromat\nTry 'qdx export --help' for more information.\n"},
        {{"pack", (Dir() / "x.KLV").string(), sample, "--crypt"},
         "qdx: unknown option --crypt\nTry 'qdx pack --help' for more information.\n"},
    };
    for (const Mistake& c : cases) {
        SCOPED_TRACE(c.args[0]);
        const ChildResult r = Qdx(c.args);
        EXPECT_EQ(2, r.status);
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_EQ(c.err, r.err);
    }
}

TEST_F(HelpTest, QuietIsTakenAnywhere)
{
    const std::string sample = SamplePath("Vendas.qdx");
    const ChildResult plain = Qdx({"info", sample});
    ASSERT_TRUE(Succeeds(plain));
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{{"--quiet", "info", sample},
                                                                                      {"-q", "info", sample},
                                                                                      {"info", "--quiet", sample},
                                                                                      {"info", sample, "-q"}}) {
        const ChildResult r = Qdx(args);
        EXPECT_TRUE(Succeeds(r));
        // Quiet leaves the result itself alone: the output must equal that of the plain run,
        // wherever the option stands.
        EXPECT_EQ(plain.out, r.out);
    }
}

// Among pack's passwords a short option is a password like any other; after the next long
// option it is an option again.
TEST_F(HelpTest, ShortFormsAreShortPasswordsInPack)
{
    const std::string archive = (Dir() / "curtas.KLV").string();
    // The passwords here are -h and the first -q; --stored ends their list, so the last -q is the
    // quiet option.
    const ChildResult packed =
        Qdx({"pack", archive, SamplePath("Vendas.qdx"), "--password", "-h", "-q", "--stored", "-q"});
    ASSERT_TRUE(Succeeds(packed));
    // Had -h been taken as the option, the help of pack would stand here.
    EXPECT_TRUE(packed.out.empty());
    // Either password opens the archive by itself; the line break only ends the line read from
    // standard input.
    for (const std::string password : {"-h\n", "-q\n"})
        EXPECT_TRUE(Succeeds(Qdx({"info", archive, "--password-stdin"}, password))) << password;
    // The long option that ended the list must not have become a third password.
    EXPECT_FALSE(Succeeds(Qdx({"info", archive, "--password-stdin"}, "--stored\n")));
}

}  // namespace
}  // namespace qdx::testing
