// Crafted inputs qdx must survive: numbers far out of range, files that are no regular file,
// endless password lines, names that would drive the terminal.
#include "tests/cli/CliFixture.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace qdx::testing {
namespace {

namespace fs = std::filesystem;

class HostileInputTest : public CliTest {
protected:
    // Runs qdx with a short time limit: these cases hung or ran away before.
    ChildResult QuickQdx(const std::vector<std::string>& args, const std::string& input = "") const
    {
        return RunChild(QDX_PROGRAM, args, env, input, 20000);
    }

    // Runs qdx within a bound of its memory: an address-space limit, or under AddressSanitizer
    // (whose shadow memory needs a vast address space) its own limit of resident memory.
    ChildResult BoundedQdx(const std::vector<std::string>& args, long megabytes) const
    {
        if (kAddressSanitizer) {
            Environment bounded = env;
            std::string& options = bounded["ASAN_OPTIONS"];
            options += (options.empty() ? "" : ":") + std::string("hard_rss_limit_mb=") + std::to_string(megabytes);
            return RunChild(QDX_PROGRAM, args, bounded, "", 20000);
        }
        std::vector<std::string> limited = {"--as=" + std::to_string(megabytes << 20), QDX_PROGRAM};
        limited.insert(limited.end(), args.begin(), args.end());
        return RunChild(FindProgram("prlimit"), limited, env, "", 20000);
    }

#if defined(__SANITIZE_ADDRESS__)
    static constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    static constexpr bool kAddressSanitizer = true;
#else
    static constexpr bool kAddressSanitizer = false;
#endif
#else
    static constexpr bool kAddressSanitizer = false;
#endif
};

// A document's text: its page index and style table given line by line, then the item lines
// given and one more.
std::string Report(const std::string& highestPage, const std::string& pageLines, const std::string& highestStyle,
                   const std::string& styleLines, const std::string& itemLines = "")
{
    return Fields({"QDXPrint", "x", "1", "y", "Bomba"}) + "\r\nPaginas\r\n" + highestPage + "\r\n" + pageLines +
           "Estilos\r\n" + highestStyle + "\r\n" + styleLines + "Itens\r\n" + itemLines +
           Fields({"1", "2", "Oi", "0", "0", "0"}) + "\r\n";
}

std::string Repeated(const std::string& line, std::size_t times)
{
    std::string lines;
    lines.reserve(line.size() * times);
    for (std::size_t k = 0; k < times; ++k) lines += line;
    return lines;
}

// Positions, font sizes and line heights beyond any integer: every output converts them the
// same saturated way (the sanitizer build aborted on the conversion before).
TEST_F(HostileInputTest, NumbersBeyondAnyIntegerExportEverywhere)
{
    // An item at X = 1e308 (the smallest report that overflowed the RTF's tab stop).
    const std::string tabStop = Write(
        "tab.qdx", QByteArray::fromBase64("UURYUHJpbnSgUURYUHJpbnRQbHVnoDGgoFJlbGF0b3Jpbw0KDQowDQowDQoNCjANCjOgQXJpYWyg"
                                          "MKAwoDCgNDAwoDCgMTY3NzcyMTUNCg0KMWUzMDigMTCgWKAwoDCgMA0K")
                       .toStdString());
    Document huge;
    huge.styles = {Fields({"1e309", "Arial", "0", "0", "1e300", "400", "0", "16777215"})};
    huge.items = {Fields({"1e308", "1e308", "X", "0", "0", "0"}),
                  Fields({"-1e308", "1e308", "@LINE@190010", "0", "0", "0"})};
    const std::string sizes = Write("sizes.qdx", huge.Text());
    for (const std::string& report : {tabStop, sizes}) {
        SCOPED_TRACE(report);
        for (const std::string format : {"rtf", "epson", "ibm", "pdf"}) {
            SCOPED_TRACE(format);
            const std::string out = (Dir() / ("out." + format)).string();
            EXPECT_TRUE(Succeeds(QuickQdx({"export", report, "--format", format, "-o", out})));
            EXPECT_TRUE(fs::exists(out));
        }
    }
    const ChildResult rtf = QuickQdx({"export", tabStop, "--format", "rtf", "-o", (Dir() / "t.rtf").string()});
    ASSERT_TRUE(Succeeds(rtf));
    EXPECT_NE(std::string::npos, ReadFile(Dir() / "t.rtf").find("\\tx1000000000000000"));
}

// A FIFO is no report: refused at once, as the viewer and qdx list refuse it, not waited on.
TEST_F(HostileInputTest, FifoIsNoReport)
{
    const std::string fifo = (Dir() / "fila.qdx").string();
    ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
    const std::vector<std::vector<std::string>> runs = {
        {"info", fifo},
        {"dump", fifo},
        {"export", fifo, "--format", "rtf", "-o", (Dir() / "x.rtf").string()},
        {"list", fifo},
        {"extract", fifo, (Dir() / "dest").string()},
    };
    for (const auto& args : runs) {
        SCOPED_TRACE(args[0]);
        const ChildResult r = QuickQdx(args);
        ASSERT_FALSE(r.timedOut);
        EXPECT_TRUE(FailsAbout(
            r, fifo, args[0] == "list" || args[0] == "extract" ? "Archive file not found" : "Arquivo não encontrado"));
    }
    EXPECT_FALSE(fs::exists(Dir() / "x.rtf"));
}

// The password line is read up to a bound: a flood without a line end is refused instead of
// read for ever.
TEST_F(HostileInputTest, EndlessPasswordLineIsRefused)
{
    const std::string archive = SamplePath("VendasSenha.KLV");
    const std::string tooLong = "The password line is longer than 4096 bytes";
    EXPECT_TRUE(
        FailsAbout(QuickQdx({"info", archive, "--password-stdin"}, std::string(8 << 20, 'a')), archive, tooLong));
    EXPECT_TRUE(
        FailsAbout(QuickQdx({"info", archive, "--password-stdin"}, std::string(4097, 'a') + "\n"), archive, tooLong));
    // Up to the bound it is just a wrong password; the right one after a long line is not read.
    EXPECT_TRUE(FailsAbout(QuickQdx({"info", archive, "--password-stdin"}, std::string(4096, 'a') + "\n"), archive,
                           "Senha incorreta"));
    EXPECT_TRUE(Succeeds(QuickQdx({"info", archive, "--password-stdin"}, "segredo\n" + std::string(100000, 'x'))));
}

// --password-stdin takes its line and nothing more: the rest of standard input, a file or a
// pipe, is left where it was for the program that reads it next.
TEST_F(HostileInputTest, ThePasswordLineLeavesTheRestOfStandardInput)
{
    const std::string rest = std::string(5000, 'r') + "\nfim\n";
    const std::string input = Write("entrada.txt", "segredo\r\n" + rest);
    const std::string info = "\"$1\" info \"$2\" --password-stdin >/dev/null && cat";
    for (const std::string& how : {"{ " + info + "; } <\"$3\"", "cat \"$3\" | { " + info + "; }"}) {
        SCOPED_TRACE(how);
        const ChildResult r =
            RunChild("/bin/sh", {"-c", how, "sh", QDX_PROGRAM, SamplePath("VendasSenha.KLV"), input}, env, "", 20000);
        ASSERT_EQ(0, r.status) << r.err;
        EXPECT_EQ(rest, r.out);
    }
}

// Control characters of names and titles never reach the terminal: info and extract show them
// as '?', like list.
TEST_F(HostileInputTest, ControlCharactersOfNamesAreEscaped)
{
    Document d;
    d.header = Fields({"QDXPrint", "x", "1", "y", "T\x1B]0;owned\x07\x9D!"});
    const ChildResult info = QuickQdx({"info", Write("titulo.qdx", d.Text())});
    ASSERT_TRUE(Succeeds(info));
    EXPECT_EQ(0u, info.out.rfind("title: T?]0;owned?"
                                 "?!\n",
                                 0))
        << info.out;

    const std::string name = "a\x1B[2Jb\rc.qdx";
    const std::string source = Write(name, Document().Text());
    const std::string archive = (Dir() / "nomes.KLV").string();
    ASSERT_TRUE(Succeeds(QuickQdx({"pack", archive, source})));
    const fs::path dest = Dir() / "dest";
    fs::create_directory(dest);
    ASSERT_EQ(0, ::symlink("/nowhere", (dest / name).c_str()));
    const ChildResult extract = QuickQdx({"extract", archive, dest.string()});
    EXPECT_NE(0, extract.status);
    EXPECT_EQ(std::string::npos, extract.err.find('\x1B')) << extract.err;
    EXPECT_EQ(std::string::npos, extract.err.find('\r')) << extract.err;
    EXPECT_NE(std::string::npos, extract.err.find("a?[2Jb?c.qdx")) << extract.err;
}

// Item texts are data: on a terminal text and dump show their control characters (an OSC title,
// a clear screen, backspaces, C1 codes) as '?', the rule names and titles follow; a pipe or a
// file gets the bytes as stored.
TEST_F(HostileInputTest, ControlCharactersOfItemsNeverDriveATerminal)
{
    const std::string hostile =
        "A\x1B]0;owned\x07"
        "B\x1B[2J\x08\x08"
        "C\x9D"
        "D";
    Document d;
    d.items = {Fields({"10", "20", hostile, "0", "0", "0"})};
    const std::string report = Write("controle.qdx", d.Text());
    for (const std::string command : {"text", "dump"}) {
        SCOPED_TRACE(command);
        const ChildResult shown = QdxOnTerminal({command, report});
        ASSERT_EQ(0, shown.status) << shown.out;
        for (const std::string control : {"\x1B", "\x07", "\x08", "\xC2\x9D"})
            EXPECT_EQ(std::string::npos, shown.out.find(control)) << shown.out;
        EXPECT_NE(std::string::npos, shown.out.find("A?]0;owned?B?[2J??C?D")) << shown.out;

        const ChildResult piped = QuickQdx({command, report});
        ASSERT_TRUE(Succeeds(piped));
        EXPECT_NE(std::string::npos, piped.out.find("A\x1B]0;owned\x07"
                                                    "B\x1B[2J\x08\x08"
                                                    "C\xC2\x9D"
                                                    "D"))
            << piped.out;
    }
}

// A document line, and an item continued over many lines, may be a few megabytes long at most
// (a text keeps 250 characters anyway).
TEST_F(HostileInputTest, OverlongLinesAreRefused)
{
    const std::size_t bound = 4 << 20;
    Document longLine;
    longLine.items = {Fields({"1", "2", std::string(bound, 'a'), "0", "0", "0"})};
    const std::string lineFile = Write("linha.qdx", longLine.Text());
    EXPECT_TRUE(FailsAbout(QuickQdx({"info", lineFile}), lineFile, "The line is longer than 4194304 bytes (line 9)"));
    Document continued;
    continued.items = {Fields({"1", "2", std::string(bound / 2, 'a')}), std::string(bound / 2, 'b'),
                       Fields({"", "0", "0", "0"})};
    const std::string continuedFile = Write("continua.qdx", continued.Text());
    EXPECT_TRUE(
        FailsAbout(QuickQdx({"dump", continuedFile}), continuedFile, "The item is longer than 4194304 bytes (line 9)"));
    // Packed in an archive, a far longer line is refused the same.
    Document packedLine;
    packedLine.items = {Fields({"1", "2", std::string(3 * bound, 'a'), "0", "0", "0"})};
    const std::string archive = (Dir() / "linha.KLV").string();
    ASSERT_TRUE(Succeeds(QuickQdx({"pack", archive, Write("longa.qdx", packedLine.Text())})));
    EXPECT_TRUE(FailsAbout(QuickQdx({"info", archive}), archive, "The line is longer than 4194304 bytes (line 9)"));
    // Just within the bound the item loads, its text cut as always.
    Document within;
    within.items = {Fields({"1", "2", std::string(bound - 100, 'c'), "0", "0", "0"})};
    const ChildResult r = QuickQdx({"dump", Write("dentro.qdx", within.Text())});
    ASSERT_TRUE(Succeeds(r));
    EXPECT_EQ("page 1\n1\t2\t0\t0\t0\t" + std::string(250, 'c') + "\n", r.out);
}

// Pages and pixels of an export are bounded: a tiny report of very many pages, and resolutions
// from 0 up to far too many dots per inch.
TEST_F(HostileInputTest, ExportsAreBoundedInPagesAndResolution)
{
    Document many;
    many.pageIndex.assign(100001, "0");
    const std::string report = Write("paginas.qdx", many.Text());
    const std::string pdf = (Dir() / "x.pdf").string();
    EXPECT_TRUE(FailsWith(QuickQdx({"export", report, "--format", "pdf", "-o", pdf}),
                          "100001 pages are more than 100000 at a time; choose some with --pages"));
    EXPECT_FALSE(fs::exists(pdf));
    EXPECT_TRUE(Succeeds(QuickQdx({"export", report, "--format", "pdf", "-o", pdf, "--pages", "99999-100001"})));

    const std::string png = (Dir() / "x.png").string();
    for (const std::string dpi : {"0", "-1", "9", "1201", "100000"}) {
        SCOPED_TRACE(dpi);
        EXPECT_TRUE(
            FailsWithUsage(QuickQdx({"export", SamplePath("Vendas.qdx"), "--format", "png", "-o", png, "--dpi", dpi}),
                           "export", "--dpi needs a number from 10 to 1200"));
    }
    EXPECT_FALSE(fs::exists(Dir() / "x-1.png"));
    const ChildResult low =
        QuickQdx({"export", SamplePath("Vendas.qdx"), "--format", "png", "-o", png, "--dpi", "10", "--pages", "1-1"});
    ASSERT_TRUE(Succeeds(low));
    EXPECT_TRUE(fs::exists(Dir() / "x-1.png"));
}

// The page index and the style table are bounded, their counts checked before a row is kept,
// and so are the items of a page, which every output lays out whole: two million empty style
// lines took more than a gigabyte, in a document or packed in an archive of a few kilobytes,
// and the text of a page of thirty million items more than the machine had.
TEST_F(HostileInputTest, PageIndexStyleTableAndPagesAreBoundedInMemory)
{
    const std::string style = Fields({"3", "Arial", "0", "0", "0", "400", "0", "16777215"}) + "\r\n";
    const std::string item = Fields({"1", "1", "x", "0", "0", "0"}) + "\r\n";
    const std::string longStyle =
        Fields({"3", std::string((4 << 20) - 100, 'A'), "0", "0", "0", "400", "0", "0"}) + "\r\n";
    const struct {
        const char* name;
        std::string text;
        std::string message;  // empty: it loads
    } cases[] = {
        {"empty_styles", Report("0", "0\r\n", "1999999", Repeated("\r\n", 2000000)),
         "The document lists 2000000 styles, more than 65536 (line 6)"},
        {"styles_at_bound", Report("0", "0\r\n", "65535", Repeated(style, 65536)), ""},
        {"styles_declared", Report("0", "0\r\n", "65535", style), "The document ends inside its style table (line 10)"},
        {"style_bytes", Report("0", "0\r\n", "4", Repeated(longStyle, 5)),
         "The style table holds more than 16777216 bytes (line 11)"},
        {"pages", Report("1048576", Repeated("0\r\n", 1048577), "0", style),
         "The document lists 1048577 pages, more than 1048576 (line 3)"},
        {"pages_at_bound", Report("1048575", Repeated("0\r\n", 1048576), "0", style), ""},
        {"pages_declared", Report("1048575", "0\r\n", "0", style), "'Estilos' is not a valid integer value (line 4)"},
        {"page_items", Report("1", "0\r\n1000001\r\n", "0", style, Repeated(item, 1000001)),
         "Page 2 holds 1000001 items, more than 1000000"},
        {"page_items_at_bound", Report("1", "0\r\n1000000\r\n", "0", style, Repeated(item, 1000000)), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string document = Write(std::string(c.name) + ".qdx", c.text);
        const std::string archive = (Dir() / (std::string(c.name) + ".KLV")).string();
        ASSERT_TRUE(Succeeds(QuickQdx({"pack", archive, document})));
        for (const std::string& report : {document, archive}) {
            const ChildResult info = BoundedQdx({"info", report}, 512);
            const ChildResult thumbnail = BoundedQdx({"thumbnail", report, (Dir() / "t.png").string(), "64"}, 512);
            if (c.message.empty()) {
                EXPECT_TRUE(Succeeds(info));
                EXPECT_TRUE(Succeeds(thumbnail));
            } else {
                EXPECT_TRUE(FailsAbout(info, report, c.message));
                EXPECT_TRUE(FailsAbout(thumbnail, report, c.message));
            }
        }
    }
}

}  // namespace
}  // namespace qdx::testing
