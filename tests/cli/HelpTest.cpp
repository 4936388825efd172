// qdx's own command line: version, general and per-command help, usage mistakes pointing at the
// help, and --quiet taken anywhere.
#include "tests/cli/CliFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace qdx::testing {
namespace {

// Shared by the general, per-command and translated help tests, so a name added here must have an
// entry in the general help and a help text of its own in both languages.
const std::vector<std::string> kCommands = {"info", "dump", "list", "extract", "export", "print", "pack"};

class HelpTest : public CliTest {};

TEST_F(HelpTest, VersionIsTheProjectsVersion)
{
    const ChildResult r = Qdx({"--version"});
    ASSERT_TRUE(Succeeds(r));
    // QDX_VERSION is joined to its neighbours as a string literal, so the macro has to expand to a
    // quoted string. The comparison is exact, line end included.
    EXPECT_EQ("qdx (QDXRel) " QDX_VERSION "\n", r.out);
}

TEST_F(HelpTest, GeneralHelpListsEveryCommand)
{
    // This output is the reference for the rest of the test: the option spellings must print the
    // same text, and so must a bare call, on the other stream.
    const ChildResult help = Qdx({"help"});
    ASSERT_TRUE(Succeeds(help));
    // rfind with position 0 can match only at the very start, so 0 means the output begins with
    // this text; a usage line further down would not do.
    EXPECT_EQ(0u, help.out.rfind("usage: qdx COMMAND", 0)) << help.out;
    // The line break, two spaces and trailing space tie the match to the start of an entry: "\n
    // list " is found only where a line opens with that name, not where the word turns up inside a
    // description.
    for (const std::string& command : kCommands)
        EXPECT_NE(help.out.find("\n  " + command + " "), std::string::npos) << command << " missing in\n" << help.out;
    EXPECT_NE(help.out.find("--quiet"), std::string::npos);
    // The first element spells out its type because the bare braced lists after it give the loop
    // nothing to deduce one from. The last case shows that a -q in front does not silence the
    // help.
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
        // The "help COMMAND" form is the reference that both flag forms are compared with below,
        // so it has to succeed before the loop means anything.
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
    // Looks only for the option names, so the wording and layout around them may change freely.
    const ChildResult exportHelp = Qdx({"export", "--help"});
    for (const std::string word : {"--format", "-o OUT", "--pages", "--printer", "--dpi", "--password-stdin"})
        EXPECT_NE(exportHelp.out.find(word), std::string::npos) << word;
}

TEST_F(HelpTest, MistakesPointAtTheHelp)
{
    // One wrong command line and the whole of standard error it must give, compared exactly.
    struct Mistake {
        std::vector<std::string> args;
        std::string err;
    };
    const std::string sample = SamplePath("Vendas.qdx");
    // The hint follows how far the line was understood: with no known command it names "qdx
    // --help", a wrong topic after help gives "qdx help", and a wrong option after a known command
    // gives that command's own help.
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
    // The run without the flag sets the expected output: quiet may sit before the command, after
    // it or last, and leaves what info prints on standard output unchanged.
    const ChildResult plain = Qdx({"info", sample});
    ASSERT_TRUE(Succeeds(plain));
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{{"--quiet", "info", sample},
                                                                                      {"-q", "info", sample},
                                                                                      {"info", "--quiet", sample},
                                                                                      {"info", sample, "-q"}}) {
        const ChildResult r = Qdx(args);
        EXPECT_TRUE(Succeeds(r));
        EXPECT_EQ(plain.out, r.out);
    }
}

// The tool speaks Portuguese under a Portuguese locale and English otherwise (the first of
// LC_ALL, LC_MESSAGES and LANG that is set decides), the C library's messages with it; the
// system's own messages are the same in both.
TEST_F(HelpTest, TheToolSpeaksTheLanguageOfTheLocale)
{
    // Works on a copy, so the fixture's env stays as it was for other runs. LANG is dropped before
    // the case's variables are laid over the copy, so an inherited value cannot stand in for one a
    // case leaves out.
    const auto run = [this](const Environment& locale, const std::vector<std::string>& args) {
        Environment e = env;
        e.erase("LANG");
        for (const auto& [name, value] : locale) e[name] = value;
        return RunQdx(args, e);
    };
    const Environment portuguese = {{"LANG", "pt_BR.UTF-8"}};
    const Environment english = {{"LANG", "C.UTF-8"}};
    const ChildResult pt = run(portuguese, {"help"});
    ASSERT_TRUE(Succeeds(pt));
    EXPECT_EQ(0u, pt.out.rfind("uso: qdx COMANDO [ARGUMENTOS...] [--quiet]\n", 0)) << pt.out;
    EXPECT_NE(std::string::npos, pt.out.find("\nComandos:\n  info      título, páginas, estilos e itens")) << pt.out;
    const ChildResult en = run(english, {"help"});
    ASSERT_TRUE(Succeeds(en));
    EXPECT_EQ(0u, en.out.rfind("usage: qdx COMMAND [ARGUMENTS...] [--quiet]\n", 0)) << en.out;
    // Every command's help is translated, its options as they are.
    for (const std::string& command : kCommands) {
        const ChildResult help = run(portuguese, {command, "--help"});
        EXPECT_EQ(0u, help.out.rfind("uso: qdx " + command + " ", 0)) << help.out;
        EXPECT_NE(std::string::npos, help.out.find("  --help, -h           esta ajuda\n")) << help.out;
    }

    struct Said {
        // Needs at least one variable, since the trace in the loop below reads the first entry.
        Environment locale;
        std::vector<std::string> args;
        std::string err;
    };
    const std::string missing = (Dir() / "nao-existe.KLV").string();
    // The folder "nada" is not created, so opening the output fails with the C library's message
    // for a missing path, which is translated. The message for a missing input, further down, is
    // the same in both languages.
    const std::string out = (Dir() / "nada" / "x.rtf").string();
    const std::vector<std::string> exportTo = {"export", SamplePath("Vendas.KLV"), "--format", "rtf", "-o", out};
    // The unknown format cases also name a missing input, yet expect the complaint about the
    // format, so the format has to be checked before the report is opened.
    const std::vector<Said> cases = {
        {portuguese,
         {"export", missing, "--format", "nenhum", "-o", out},
         "qdx: formato desconhecido 'nenhum': rtf, epson, ibm, pdf, png ou txt\n"
         "Tente 'qdx export --help' para mais informações.\n"},
        {english,
         {"export", missing, "--format", "nenhum", "-o", out},
         "qdx: unknown format 'nenhum': rtf, epson, ibm, pdf, png or txt\n"
         "Try 'qdx export --help' for more information.\n"},
        {portuguese, {"info", missing}, "qdx: " + missing + ": Arquivo não encontrado\n"},
        {english, {"info", missing}, "qdx: " + missing + ": Arquivo não encontrado\n"},
        {portuguese, exportTo, "qdx: " + out + ": Arquivo ou diretório inexistente\n"},
        {english, exportTo, "qdx: " + out + ": No such file or directory\n"},
        // Also where no Qt application takes the locale from the environment.
        {portuguese, {"pack", out, SamplePath("Vendas.qdx")}, "qdx: " + out + ": Arquivo ou diretório inexistente\n"},
        // The first one set decides.
        {{{"LC_ALL", "C.UTF-8"}, {"LANG", "pt_BR.UTF-8"}}, exportTo, "qdx: " + out + ": No such file or directory\n"},
        {{{"LC_MESSAGES", "pt_BR.UTF-8"}, {"LANG", "C.UTF-8"}},
         exportTo,
         "qdx: " + out + ": Arquivo ou diretório inexistente\n"},
        {{{"LC_ALL", "pt_BR.UTF-8"}, {"LANG", "C.UTF-8"}},
         {"frobnicate"},
         "qdx: comando desconhecido 'frobnicate'\nTente 'qdx --help' para mais informações.\n"},
    };
    for (const Said& c : cases) {
        SCOPED_TRACE(c.locale.begin()->first + "=" + c.locale.begin()->second + " " + c.args[0]);
        EXPECT_EQ(c.err, run(c.locale, c.args).err);
    }
}

// The Portuguese catalogue holds every text of the sources, each translated: lupdate run over
// them again finds nothing new, nothing gone and nothing unfinished.
TEST_F(HelpTest, ThePortugueseCatalogueIsCompleteAndCurrent)
{
    namespace fs = std::filesystem;
    // lupdate rewrites the file given to -ts, so it works on a copy in the test's folder and the
    // source tree stays untouched.
    const fs::path ts = Dir() / "qdx_pt_BR.ts";
    fs::copy_file(fs::path(QDX_SOURCE_DIR) / "cli/translations/qdx_pt_BR.ts", ts);
    // Without locations, code that merely moves makes no difference; with -no-obsolete, an entry
    // whose text has left the sources is dropped and so shows up as a difference. The alias makes
    // lupdate collect calls of Tr as well as tr.
    std::vector<std::string> args = {"-silent", "-locations", "none", "-no-obsolete", "-tr-function-alias", "tr+=Tr"};
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(QDX_SOURCE_DIR) / "cli")) {
        const std::string ext = entry.path().extension().string();
        if (ext == ".cpp" || ext == ".h") args.push_back(entry.path().string());
    }
    // The sources must come before this, because lupdate takes the names after -ts as catalogues.
    args.insert(args.end(), {"-ts", ts.string()});
    const ChildResult updated = RunChild(QDX_LUPDATE, args, env);
    ASSERT_EQ(0, updated.status) << updated.err;
    EXPECT_EQ(ReadFile(fs::path(QDX_SOURCE_DIR) / "cli/translations/qdx_pt_BR.ts"), ReadFile(ts))
        << "run the target qdx_update_translations and translate what it adds";
    // Equality alone would miss an entry left untranslated in the committed catalogue, as lupdate
    // keeps it on both sides. The two searches catch that.
    const std::string text = ReadFile(ts);
    EXPECT_EQ(std::string::npos, text.find("type=\"unfinished\"")) << text;
    EXPECT_EQ(std::string::npos, text.find("<translation></translation>")) << text;
}

// Among pack's passwords a short option is a password like any other; after the next long
// option it is an option again.
TEST_F(HelpTest, ShortFormsAreShortPasswordsInPack)
{
    const std::string archive = (Dir() / "curtas.KLV").string();
    // Here --password takes "-h" and "-q", --stored ends the list, and the last "-q" is the quiet
    // option, which is why nothing is printed.
    const ChildResult packed =
        Qdx({"pack", archive, SamplePath("Vendas.qdx"), "--password", "-h", "-q", "--stored", "-q"});
    ASSERT_TRUE(Succeeds(packed));
    EXPECT_TRUE(packed.out.empty());
    // Each password has to open the archive by itself; the line break ends the line that
    // --password-stdin reads.
    for (const std::string password : {"-h\n", "-q\n"})
        EXPECT_TRUE(Succeeds(Qdx({"info", archive, "--password-stdin"}, password))) << password;
    // Shows that --stored was taken as an option and not added as a third password.
    EXPECT_FALSE(Succeeds(Qdx({"info", archive, "--password-stdin"}, "--stored\n")));
}

}  // namespace
}  // namespace qdx::testing
