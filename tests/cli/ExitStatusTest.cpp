// qdx's exit statuses over every command, as its help promises: 0 for success, 1 for a failure,
// 2 for a command line it cannot take (missing operands, bad values), which also points at the
// command's help.
#include "tests/cli/CliFixture.h"

#include <gtest/gtest.h>

namespace qdx::testing {
namespace {

// One command line with what it must give. Standard output has no field, because the loop demands
// that it be empty whenever status is not 0.
struct StatusCase {
    std::vector<std::string> args;
    int status;
    std::string err;  // the whole of standard error; "*" for anything starting "qdx: "
};

class ExitStatusTest : public CliTest {};

// The last line of a usage error for a known command. An unknown command has no help of its own,
// so its row spells out the general "qdx --help" line instead.
std::string Try(const std::string& command) { return "Try 'qdx " + command + " --help' for more information.\n"; }

// Runs each row of one table as a separate qdx process, all in the same scratch folder. The rows
// go from missing operands through bad values and failures to successes.
TEST_F(ExitStatusTest, EveryCommandTellsSuccessFailureAndMistakesApart)
{
    const std::string sample = SamplePath("Vendas.qdx");
    const std::string archive = SamplePath("Vendas.KLV");
    // The test never creates this file. Rows that pair it with a bad value and expect status 2
    // therefore show that the command line is judged first: had the file been opened before that,
    // the run would end with status 1 and a message about the file.
    const std::string missing = (Dir() / "nao-existe.KLV").string();
    // Serves as output file, archive name and destination folder by turns. The test makes no
    // folder nada below it, so the export to saida/nada/x.rtf fails with the system's "No such
    // file or directory".
    const std::string out = (Dir() / "saida").string();
    // Shared by two rows: export with no operands at all, and export with a file and a format but
    // no -o.
    const std::string usageExport =
        "qdx: usage: qdx export FILE --format rtf|epson|ibm|pdf|png|txt -o OUT [--pages A-B] [--printer NAME] "
        "[--dpi N]\n";
    // Messages are compared byte for byte, so a changed usage text or option must be changed here
    // too. Bad values sit just outside what is accepted, such as --dpi 5 against a range of 10 to
    // 1200, or --copies 0 against a minimum of 1. A page that the report lacks is a failure and
    // not a usage error, since only reading the file can tell: page 5 of the four-page sample
    // gives status 1.
    const std::vector<StatusCase> cases = {
        // Missing operands: the command's usage.
        {{"info"}, 2, "qdx: usage: qdx info FILE\n" + Try("info")},
        {{"info", sample, sample}, 2, "qdx: usage: qdx info FILE\n" + Try("info")},
        {{"dump"}, 2, "qdx: usage: qdx dump FILE [--page N]\n" + Try("dump")},
        {{"list"}, 2, "qdx: usage: qdx list ARCHIVE\n" + Try("list")},
        {{"extract", archive}, 2, "qdx: usage: qdx extract ARCHIVE DESTDIR\n" + Try("extract")},
        {{"export"}, 2, usageExport + Try("export")},
        {{"export", sample, "--format", "pdf"}, 2, usageExport + Try("export")},
        {{"print"},
         2,
         "qdx: usage: qdx print FILE [--printer NAME] [--pages A-B] [--copies N] [--origin paper|printable] "
         "[--format epson|ibm]\n" +
             Try("print")},
        {{"text"}, 2, "qdx: usage: qdx text FILE [--page N]\n" + Try("text")},
        {{"thumbnail", sample, out}, 2, "qdx: usage: qdx thumbnail FILE OUT.png SIZE\n" + Try("thumbnail")},
        {{"pack", out},
         2,
         "qdx: usage: qdx pack OUT.KLV FILE... [--stored] [--raw-registry] [--password P...]\n" + Try("pack")},
        // Values an option cannot take, before any file is looked at.
        {{"export", missing, "--format", "nenhum", "-o", out},
         2,
         "qdx: unknown format 'nenhum': rtf, epson, ibm, pdf, png or txt\n" + Try("export")},
        {{"export", missing, "--format", "png", "--dpi", "abc", "-o", out},
         2,
         "qdx: option --dpi needs a number, not 'abc'\n" + Try("export")},
        {{"export", missing, "--format", "png", "--dpi", "5", "-o", out},
         2,
         "qdx: --dpi needs a number from 10 to 1200\n" + Try("export")},
        {{"export", missing, "--format", "pdf", "--pages", "3-2", "-o", out},
         2,
         "qdx: page range '3-2' is not A-B with 1 <= A <= B\n" + Try("export")},
        {{"export", missing, "--format", "png", "-o", "-"},
         2,
         "qdx: -o - takes one file: choose one PNG page with --pages N\n" + Try("export")},
        {{"export", missing, "--format", "png", "--pages", "1-2", "-o", "-"},
         2,
         "qdx: -o - takes one file: choose one PNG page with --pages N\n" + Try("export")},
        {{"dump", missing, "--page", "um"}, 2, "qdx: option --page needs a number, not 'um'\n" + Try("dump")},
        {{"text", missing, "--page", "um"}, 2, "qdx: option --page needs a number, not 'um'\n" + Try("text")},
        {{"print", missing, "--copies", "0"}, 2, "qdx: --copies needs a number of at least 1\n" + Try("print")},
        {{"print", missing, "--pages", "2-1"}, 2, "qdx: page range '2-1' is not A-B with 1 <= A <= B\n" + Try("print")},
        {{"thumbnail", missing, out, "grande"},
         2,
         "qdx: SIZE must be a number of pixels from 1 to 4096\n" + Try("thumbnail")},
        {{"pack", out, sample, "--password"}, 2, "qdx: option --password needs a value\n" + Try("pack")},
        {{"info", sample, "--verbose"}, 2, "qdx: unknown option --verbose\n" + Try("info")},
        {{"frobnicate"}, 2, "qdx: unknown command 'frobnicate'\nTry 'qdx --help' for more information.\n"},
        // Failures: the file, or what was asked of it.
        {{"info", missing}, 1, "qdx: " + missing + ": Arquivo não encontrado\n"},
        {{"list", missing}, 1, "qdx: " + missing + ": Archive file not found\n"},
        {{"extract", missing, out}, 1, "*"},
        {{"dump", sample, "--page", "5"}, 1, "qdx: Página fora do intervalo\n"},
        {{"export", sample, "--format", "rtf", "-o", out + "/nada/x.rtf"},
         1,
         "qdx: " + out + "/nada/x.rtf: No such file or directory\n"},
        {{"thumbnail", missing, out, "64"}, 1, "qdx: " + missing + ": Arquivo não encontrado\n"},
        {{"pack", out, missing}, 1, "qdx: " + missing + ": No such file or directory\n"},
        // Success.
        {{"info", sample}, 0, ""},
        {{"text", sample, "--page", "1"}, 0, ""},
        {{"list", archive}, 0, ""},
        {{"help"}, 0, ""},
        {{"help", "export"}, 0, ""},
        {{"--version"}, 0, ""},
    };
    for (const StatusCase& c : cases) {
        // Rebuilds the command line for the trace, for example "qdx dump FILE --page um", so that
        // a failed check names its row. The checks are EXPECTs, so one bad row does not hide those
        // after it.
        std::string line;
        for (const std::string& a : c.args) line += " " + a;
        SCOPED_TRACE("qdx" + line);
        const ChildResult r = Qdx(c.args);
        EXPECT_EQ(c.status, r.status) << r.err;
        // The wildcard is narrower than a bare "qdx: " prefix: the text must begin with the path
        // of the missing file, and only what follows it is free. A row about another file cannot
        // use it. rfind from position 0 matches at the start alone.
        if (c.err == "*") {
            EXPECT_EQ(0u, r.err.rfind("qdx: " + missing + ": ", 0)) << r.err;
        } else {
            // Success rows hold an empty string, so here they also prove that nothing was written
            // to standard error.
            EXPECT_EQ(c.err, r.err);
        }
        // A failed command must leave standard output empty, so that a pipe reading it gets no
        // partial data. What successful commands print is not checked here.
        if (c.status != 0) {
            EXPECT_EQ("", r.out);
        }
    }
}

}  // namespace
}  // namespace qdx::testing
