// Files and arguments qdx refuses: a non-zero status, the system's message on standard error,
// nothing on standard output.
#include "tests/cli/CliFixture.h"

#include <gtest/gtest.h>

namespace qdx::testing {
namespace {

// One command line and the message it must fail with. The message is written without the "qdx: "
// that stands before it on standard error, as the tests that read r.err themselves spell it out.
struct Refusal {
    std::string what;
    std::vector<std::string> args;
    std::string message;
    Environment extra = {};
};

// The tests below mostly list their cases as rows for Check, and read status and streams
// themselves where a case needs more than a refusal with one message.
class FailureTest : public CliTest {
protected:
    // Runs qdx once per row. The expectation is non-fatal, so one row that fails does not hide the
    // rows after it, and the trace names the row.
    void Check(const std::vector<Refusal>& cases)
    {
        for (const Refusal& c : cases) {
            SCOPED_TRACE(c.what);
            // A fresh copy for each row, so that one row's variables reach neither the next row
            // nor the fixture's env.
            Environment e = env;
            for (const auto& [name, value] : c.extra) e[name] = value;
            EXPECT_TRUE(FailsWith(RunQdx(c.args, e), c.message));
        }
    }

    // A document that differs from the default one in its header alone, so that a refusal can only
    // come from the header. The result is the path to give qdx.
    std::string WriteDocument(const std::string& name, const std::string& header)
    {
        Document d;
        d.header = header;
        return Write(name, d.Text());
    }
};

TEST_F(FailureTest, FilesThatAreNoReport)
{
    const std::string badFormat = "Erro ao tentar abrir o relatório. Formato de arquivo inválido";
    const std::string badVersion = "Erro ao tentar abrir o relatório. Versão de arquivo não conhecida";
    // The literal is split after \xA0 because a hex escape takes every hex digit that follows:
    // joined, it would read as \xA02, which does not fit a char.
    const std::string text = Write("notas.qdx",
                                   "Lista de compras\r\nArroz\xA0"
                                   "2\r\n");
    const std::string empty = Write("vazio.qdx", "");
    // The first field is the magic word, compared with its case, and the third is the version.
    // Each of these three headers has one thing wrong: the case of the word, a version other than
    // 1, or a version that is no number and so gets the conversion's own message.
    const std::string lower = WriteDocument("minusculas.qdx", Fields({"qdxprint", "x", "1", "y", "T"}));
    const std::string v2 = WriteDocument("v2.qdx", Fields({"QDXPrint", "x", "2", "y", "T"}));
    const std::string vText = WriteDocument("vx.qdx", Fields({"QDXPrint", "x", "um", "y", "T"}));
    // Only the path is made; nothing is written there.
    const std::string missing = (Dir() / "nao-existe.qdx").string();

    Check({
        {"text file, info", {"info", text}, text + ": " + badFormat},
        {"text file, dump", {"dump", text}, text + ": " + badFormat},
        {"empty file", {"info", empty}, empty + ": " + badFormat},
        {"magic word in lower case", {"dump", lower}, lower + ": " + badFormat},
        {"version 2, info", {"info", v2}, v2 + ": " + badVersion},
        {"version 2, dump", {"dump", v2, "--page", "1"}, v2 + ": " + badVersion},
        {"version not a number", {"info", vText}, vText + ": 'um' is not a valid integer value"},
        {"missing file, info", {"info", missing}, missing + ": Arquivo não encontrado"},
        {"missing file, dump", {"dump", missing}, missing + ": Arquivo não encontrado"},
        {"missing file, export",
         {"export", missing, "--format", "pdf", "-o", (Dir() / "x.pdf").string()},
         missing + ": Arquivo não encontrado"},
        {"a folder", {"text", Dir().string()}, Dir().string() + ": Arquivo não encontrado"},
        // The name as typed, relative and all.
        {"missing file named relatively", {"info", "Vendas.KLV"}, "Vendas.KLV: Arquivo não encontrado"},
    });
}

// An item line that never reaches its alignment is reported, not waited on.
TEST_F(FailureTest, DocumentEndingInsideAnItem)
{
    // A sound first item followed by the given line as the last of the document, so that the
    // reader has no further item to run into while it looks for the alignment.
    auto withLastItem = [this](const std::string& name, const std::string& line) {
        Document d;
        d.pageIndex = {"1"};
        d.items = {Fields({"1", "2", "ok", "0", "0", "0"}), line};
        return Write(name, d.Text());
    };
    const std::string open = withLastItem("aberto.qdx", Fields({"3", "4", "sem fim"}));
    // Here fields do follow the text, but none of a, b and c is a number, so the message does not
    // speak of the document's end.
    const std::string noNumber = withLastItem("sem-numero.qdx", Fields({"3", "4", "a", "b", "c"}));
    Check({
        {"continued past the end",
         {"dump", open},
         open + ": The item has no alignment: the document ends inside it (line 10)"},
        {"no field is a number", {"info", noNumber}, noNumber + ": The item has no alignment (line 10)"},
    });
}

TEST_F(FailureTest, PagesOutsideTheReport)
{
    const std::string sample = SamplePath("Vendas.qdx");
    const std::string out = (Dir() / "x.pdf").string();
    // Page 5 is the first one past the end, 0 and -1 lie before the start. The range 3-5 begins
    // inside the report and is still refused whole, not cut down to 3-4.
    Check({
        {"--page 0", {"dump", sample, "--page", "0"}, "Página fora do intervalo"},
        {"--page after the last", {"dump", sample, "--page", "5"}, "Página fora do intervalo"},
        {"--page -1", {"dump", sample, "--page", "-1"}, "Página fora do intervalo"},
        {"--pages after the last",
         {"export", sample, "--format", "pdf", "-o", out, "--pages", "3-5"},
         "Página fora do intervalo"},
    });
    // The range is refused before anything appears under the output's name.
    EXPECT_FALSE(std::filesystem::exists(out));
}

// One byte changed before the trailer breaks the archive's CRC; one of the trailer's reserved
// bytes does not.
TEST_F(FailureTest, DamagedArchive)
{
    std::string bytes = ReadFile(SamplePath("Vendas.KLV"));
    // Keeps both offsets below where they belong. With 201 bytes the middle one is at 100 and the
    // 36-byte trailer starts at 165, so the first change lands before the trailer and size - 36
    // cannot wrap around.
    ASSERT_GT(bytes.size(), 200u);
    // The intact copy has to be written first, since the next line changes bytes in place.
    const std::string intact = Write("intacto.KLV", bytes);
    // XOR with a value other than zero changes the byte whatever it held, so the damage is
    // certain.
    bytes[bytes.size() / 2] ^= 0x01;
    const std::string damaged = Write("danificado.KLV", bytes);
    const std::string corrupted = "The archive file appears to be corrupted";

    const ChildResult listing = Qdx({"list", intact});
    ASSERT_TRUE(Succeeds(listing));
    // The trailer's reserved bytes are outside the check.
    std::string reserved = ReadFile(intact);
    // Byte 8 of the trailer, counted from its start.
    reserved[reserved.size() - 36 + 8] ^= 0x5A;
    const ChildResult stillOpens = Qdx({"list", Write("reservado.KLV", reserved)});
    ASSERT_TRUE(Succeeds(stillOpens));
    // The two files have different names, so equal output also means that the listing does not
    // show the archive's own name.
    EXPECT_EQ(listing.out, stillOpens.out);
    Check({
        {"list", {"list", damaged}, damaged + ": " + corrupted},
        {"extract", {"extract", damaged, (Dir() / "saida").string()}, damaged + ": " + corrupted},
        {"a plain document is no archive",
         {"list", SamplePath("Vendas.qdx")},
         SamplePath("Vendas.qdx") + ": " + corrupted},
        {"missing archive",
         {"list", (Dir() / "nao-existe.KLV").string()},
         (Dir() / "nao-existe.KLV").string() + ": Archive file not found"},
        // Not an archive, so the viewer tries it as a document.
        {"info", {"info", damaged}, damaged + ": Erro ao tentar abrir o relatório. Formato de arquivo inválido"},
    });
    // The check comes before extraction: a damaged archive must not yield even a part of its
    // contents.
    EXPECT_FALSE(std::filesystem::exists(Dir() / "saida" / "Vendas.qdx"));
}

// A job that fails on its third page delivers nothing: the previous file stays, nothing is left
// beside it or in the private folder.
TEST_F(FailureTest, AnExportFailingMidwayKeepsThePreviousFile)
{
    // With five items to a page, item 10 counted from 0 is the first of the third page: 2 * 5 =
    // 10.
    const std::string report = Write("falha.qdx", FailingReport(4, 5, 3).Text());
    const std::string message = "Style row 9 of item 10 is not in the style table";
    for (const std::string format : {"pdf", "txt", "rtf"}) {
        SCOPED_TRACE(format);
        const std::filesystem::path folder = Dir() / format;
        // A folder for each format, so that its listing shows the target and whatever a failed job
        // left beside it, and nothing from another format.
        std::filesystem::create_directory(folder);
        const std::filesystem::path target = folder / ("report." + format);
        WriteFile(target, "previous");
        EXPECT_TRUE(FailsAbout(Qdx({"export", report, "--format", format, "-o", target.string()}), report, message));
        EXPECT_EQ("previous", ReadFile(target));
        EXPECT_EQ("report." + format, TreeBelow(folder));
        EXPECT_EQ("", TreeBelow(PrivateFolder()));
    }
    // Page images are files of their own: those before the failing page are written and told,
    // none after it.
    const std::filesystem::path pages = Dir() / "png";
    std::filesystem::create_directory(pages);
    // Checked by hand because this failure does write to standard output: the paths of pages 1 and
    // 2, finished before page 3 failed.
    const ChildResult r = Qdx({"export", report, "--format", "png", "--dpi", "20", "-o", (pages / "p.png").string()});
    EXPECT_NE(0, r.status);
    EXPECT_EQ("qdx: " + report + ": " + message + "\n", r.err);
    EXPECT_EQ((pages / "p-1.png").string() + "\n" + (pages / "p-2.png").string() + "\n", r.out);
    EXPECT_EQ("p-1.png p-2.png", TreeBelow(pages));
    EXPECT_EQ("", TreeBelow(PrivateFolder()));
}

// Drawing needs a printer even to lay pages out: without CUPS and with the PDF printer switched
// off there is none. Reading a report's facts and items needs none.
TEST_F(FailureTest, NoPrinterAtAll)
{
    // A copy, so that the variable stays out of the fixture's env.
    Environment none = env;
    none["QDXREL_NO_PDF_PRINTER"] = "1";
    const ChildResult exported =
        RunQdx({"export", SamplePath("Vendas.KLV"), "--format", "rtf", "-o", (Dir() / "x.rtf").string()}, none);
    EXPECT_TRUE(FailsWith(exported, "Impossível inicializar impressora"));
    EXPECT_FALSE(std::filesystem::exists(Dir() / "x.rtf"));
    for (const char* command : {"info", "dump"}) {
        const ChildResult read = RunQdx({command, SamplePath("Vendas.KLV")}, none);
        EXPECT_TRUE(Succeeds(read)) << command;
        // Success alone would also pass for a command that printed nothing.
        EXPECT_FALSE(read.out.empty()) << command;
    }
}

TEST_F(FailureTest, CommandLineMistakes)
{
    const std::string sample = SamplePath("Vendas.qdx");
    // Mistakes in the options end with a hint naming the command used. An unknown printer is
    // well-formed on the command line, so it gets the system's message without the hint.
    Check({
        {"unknown option",
         {"info", sample, "--verbose"},
         "unknown option --verbose\nTry 'qdx info --help' for more information."},
        {"option without value",
         {"dump", sample, "--page"},
         "option --page needs a value\nTry 'qdx dump --help' for more information."},
        {"export laid out on an unknown printer",
         {"export", sample, "--format", "rtf", "-o", (Dir() / "x.rtf").string(), "--printer", "Nenhuma"},
         "Impossível inicializar impressora"},
    });
    EXPECT_FALSE(std::filesystem::exists(Dir() / "x.rtf"));
    const ChildResult r = Qdx({"frobnicate"});
    EXPECT_EQ(2, r.status);
    EXPECT_TRUE(r.out.empty());
    // rfind with position 0 finds the text only at the very start, so this fixes the first line
    // and leaves open what follows it.
    EXPECT_EQ(0u, r.err.rfind("qdx: unknown command 'frobnicate'\n", 0)) << r.err;
}

}  // namespace
}  // namespace qdx::testing
