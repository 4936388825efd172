// qdx print through a CUPS scheduler of the test's own, whose PDF queues write every job into a
// file.
#include "tests/cli/CliFixture.h"
#include "tests/support/PrivateCupsScheduler.h"

#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <regex>

namespace qdx::testing {
namespace {

// A print that reached its queue: status 0, and on standard error nothing but the count of the
// items the queue's border cuts (the generic PDF driver prints A4 inside 18 x 36 pt).
::testing::AssertionResult Printed(const ChildResult& r)
{
    static const std::regex cut("(qdx: [0-9]+ items? falls? outside the printable area of [A-Za-z0-9_-]+\n)?");
    if (r.timedOut) return ::testing::AssertionFailure() << "qdx did not end in time";
    if (r.status != 0 || !std::regex_match(r.err, cut))
        return ::testing::AssertionFailure() << "status " << r.status << ", stderr: " << r.err;
    return ::testing::AssertionSuccess();
}

std::string PdfPages(const std::string& pdf)
{
    for (const std::string& line : Lines(RunTool("pdfinfo", {pdf}).out))
        if (line.rfind("Pages:", 0) == 0) return line.substr(line.find_first_not_of(' ', 6));
    return "(no page count)";
}

class PrintTest : public CliTest {
protected:
    static void SetUpTestSuite() { cups_ = std::make_unique<PrivateCupsScheduler>(); }
    static void TearDownTestSuite() { cups_.reset(); }

    void SetUp() override
    {
        if (!cups_->Available()) GTEST_SKIP() << cups_->SkipReason();
        if (FindProgram("pdfinfo").empty()) GTEST_SKIP() << "pdfinfo is not installed";
        env["CUPS_SERVER"] = cups_->Socket();
        // The leak check at exit can crash while the printing library's threads are still
        // winding down; leaks of qdx itself are checked by the other commands' tests.
        if (auto it = env.find("ASAN_OPTIONS"); it != env.end()) it->second += ":detect_leaks=0";
    }

    // A new queue for this test; its jobs land in the returned file.
    std::string Queue(const std::string& name)
    {
        const std::string out = cups_->AddPdfQueue(name);
        if (out.empty()) ADD_FAILURE() << cups_->SkipReason();
        return out;
    }

    static std::unique_ptr<PrivateCupsScheduler> cups_;
};

std::unique_ptr<PrivateCupsScheduler> PrintTest::cups_;

// The code of the first sale on each page: the text of the page's first zebra band
// ("@ZEBR@" + shade, two digits + width, three digits + text).
std::vector<std::string> FirstCodePerPage(const Environment& env)
{
    std::vector<std::string> codes;
    for (const std::string& line : Lines(RunQdx({"dump", SamplePath("Vendas.qdx")}, env).out)) {
        if (line.rfind("page ", 0) == 0) codes.emplace_back();
        const auto tag = line.find("\t@ZEBR@");
        if (tag != std::string::npos && !codes.empty() && codes.back().empty()) codes.back() = line.substr(tag + 12);
    }
    return codes;
}

// Words of the job as pdftotext finds them; empty when pdftotext is not installed.
std::string JobText(const std::string& pdf) { return RunTool("pdftotext", {pdf, "-"}).out; }

TEST_F(PrintTest, JobArrivesWithEveryPage)
{
    const std::string out = Queue("qdxtodas");
    ASSERT_FALSE(out.empty());
    ASSERT_TRUE(Printed(Qdx({"print", SamplePath("Vendas.KLV"), "--printer", "qdxtodas"})));
    ASSERT_TRUE(cups_->WaitForPdf(out)) << "no job arrived at " << out;
    EXPECT_EQ("4", PdfPages(out));
    if (FindProgram("pdftotext").empty()) return;
    const std::string text = JobText(out);
    std::size_t last = 0;
    for (const std::string& code : FirstCodePerPage(env)) {
        ASSERT_EQ(5u, code.size()) << code;
        const auto at = text.find(code);
        ASSERT_NE(std::string::npos, at) << code;
        EXPECT_GE(at, last) << code;
        last = at;
    }
    EXPECT_NE(std::string::npos, text.find("Total geral"));
}

TEST_F(PrintTest, PageRange)
{
    const std::string out = Queue("qdxpagina");
    ASSERT_FALSE(out.empty());
    ASSERT_TRUE(Printed(Qdx({"print", SamplePath("Vendas.qdx"), "--printer", "qdxpagina", "--pages", "2-2"})));
    ASSERT_TRUE(cups_->WaitForPdf(out)) << "no job arrived at " << out;
    EXPECT_EQ("1", PdfPages(out));
    if (FindProgram("pdftotext").empty()) return;
    const std::string text = JobText(out);
    const std::vector<std::string> codes = FirstCodePerPage(env);
    ASSERT_EQ(4u, codes.size());
    EXPECT_EQ(std::string::npos, text.find(codes[0]));
    EXPECT_NE(std::string::npos, text.find(codes[1]));
    EXPECT_EQ(std::string::npos, text.find(codes[2]));
    EXPECT_NE(std::string::npos, text.find("Relatório de Vendas por Cliente"));
}

TEST_F(PrintTest, CopiesRepeatTheRange)
{
    const std::string out = Queue("qdxcopias");
    ASSERT_FALSE(out.empty());
    ASSERT_TRUE(
        Printed(Qdx({"print", SamplePath("Vendas.qdx"), "--printer", "qdxcopias", "--pages", "3-4", "--copies", "3"})));
    ASSERT_TRUE(cups_->WaitForPdf(out)) << "no job arrived at " << out;
    EXPECT_EQ("6", PdfPages(out));
}

// Without --printer the job goes to the scheduler's default queue.
TEST_F(PrintTest, DefaultQueue)
{
    const std::string out = cups_->AddPdfQueue("qdxpadrao", true);
    ASSERT_FALSE(out.empty()) << cups_->SkipReason();
    ASSERT_TRUE(Printed(Qdx({"print", SamplePath("Vendas.qdx"), "--pages", "1-1"})));
    ASSERT_TRUE(cups_->WaitForPdf(out)) << "no job arrived at " << out;
    EXPECT_EQ("1", PdfPages(out));
}

TEST_F(PrintTest, ProtectedArchiveNeedsItsPassword)
{
    const std::string out = Queue("qdxsenha");
    ASSERT_FALSE(out.empty());
    EXPECT_TRUE(FailsAbout(
        Qdx({"print", SamplePath("VendasSenha.KLV"), "--printer", "qdxsenha", "--password-stdin"}, "errado\n"),
        SamplePath("VendasSenha.KLV"), "Senha incorreta"));
    ASSERT_TRUE(Printed(
        Qdx({"print", SamplePath("VendasSenha.KLV"), "--printer", "qdxsenha", "--pages", "4-4", "--password-stdin"},
            "segredo\n")));
    ASSERT_TRUE(cups_->WaitForPdf(out)) << "no job arrived at " << out;
    EXPECT_EQ("1", PdfPages(out));
}

// A default queue whose driver has a border (the generic PDF driver's A4 prints inside
// 18 x 36 pt) must not change the sheet: the built-in printer's pages stay exactly A4, by either
// command, and so do the pictures.
TEST_F(PrintTest, BuiltInPrinterKeepsTheFormsSizeWhenAQueueWithABorderIsTheDefault)
{
    ASSERT_FALSE(cups_->AddPdfQueue("qdxborda", true).empty()) << cups_->SkipReason();
    auto out = [this](const std::string& name) { return (Dir() / name).string(); };
    const std::string exported = out("exportado.pdf");
    ASSERT_TRUE(Succeeds(Qdx({"export", SamplePath("Vendas.qdx"), "--format", "pdf", "-o", exported})));
    const std::string printed = out("impresso.pdf");
    Environment pdf = env;
    pdf["QDXREL_PDF_OUTPUT"] = printed;
    ASSERT_TRUE(
        Succeeds(RunQdx({"print", SamplePath("Vendas.qdx"), "--printer", "QDXRel PDF", "--pages", "1-1"}, pdf)));
    for (const std::string& file : {exported, printed}) {
        std::string size = "(no page size)";
        for (const std::string& line : Lines(RunTool("pdfinfo", {file}).out))
            if (line.rfind("Page size:", 0) == 0) size = line.substr(line.find_first_not_of(' ', 10));
        EXPECT_EQ("595 x 842 pts (A4)", size) << file;
    }
    ASSERT_TRUE(Succeeds(
        Qdx({"export", SamplePath("Vendas.qdx"), "--format", "png", "--pages", "1-1", "-o", out("folha.png")})));
    EXPECT_EQ(QSize(1240, 1754), QImage(QString::fromStdString(out("folha-1.png"))).size());
}

// Where pdftotext finds the first word of the report's title: left and top edges in points.
std::pair<double, double> TitleCorner(const std::string& pdf)
{
    std::smatch m;
    const std::string boxes = RunTool("pdftotext", {"-bbox", "-f", "1", "-l", "1", pdf, "-"}).out;
    if (!std::regex_search(boxes, m, std::regex("xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>Relatório<")))
        return {-1, -1};
    return {std::stod(m[1].str()), std::stod(m[2].str())};
}

// The count qdx gives on standard error; 0 when it gives none.
int ItemsOutside(const ChildResult& r)
{
    std::smatch m;
    return std::regex_search(r.err, m, std::regex("^qdx: ([0-9]+) items? falls? outside the printable area of "))
               ? std::stoi(m[1].str())
               : 0;
}

// By default a page is laid out from the printable area's corner, so everything moves by the
// driver's border (18 pt left, 36 pt top); with --origin paper the words land where the PDF of
// the built-in printer has them. Either way, what the border cuts is counted.
TEST_F(PrintTest, OriginPaperPlacesItemsWhereThePdfHasThem)
{
    const std::string corner = Queue("qdxcanto"), paper = Queue("qdxpapel");
    ASSERT_FALSE(corner.empty() || paper.empty());
    const std::string exported = (Dir() / "vendas.pdf").string();
    ASSERT_TRUE(
        Succeeds(Qdx({"export", SamplePath("Vendas.qdx"), "--format", "pdf", "--pages", "1-1", "-o", exported})));
    const ChildResult fromCorner = Qdx({"print", SamplePath("Vendas.qdx"), "--printer", "qdxcanto", "--pages", "1-1"});
    ASSERT_TRUE(Printed(fromCorner));
    const ChildResult fromPaper =
        Qdx({"print", SamplePath("Vendas.qdx"), "--printer", "qdxpapel", "--pages", "1-1", "--origin", "paper"});
    ASSERT_TRUE(Printed(fromPaper));
    ASSERT_TRUE(cups_->WaitForPdf(corner) && cups_->WaitForPdf(paper));

    const auto [x, y] = TitleCorner(exported);
    ASSERT_GT(x, 0) << "no title in " << exported;
    const auto [paperX, paperY] = TitleCorner(paper);
    EXPECT_NEAR(x, paperX, 0.5);
    EXPECT_NEAR(y, paperY, 0.5);
    const auto [cornerX, cornerY] = TitleCorner(corner);
    EXPECT_NEAR(x + 18, cornerX, 0.5);
    EXPECT_NEAR(y + 36, cornerY, 0.5);

    // From the paper's edge only the footer reaches into the 36 pt border at the bottom; from
    // the corner the lowest rows do too.
    const int cutFromPaper = ItemsOutside(fromPaper), cutFromCorner = ItemsOutside(fromCorner);
    EXPECT_GE(cutFromPaper, 1) << fromPaper.err;
    EXPECT_GT(cutFromCorner, cutFromPaper) << fromCorner.err;
    EXPECT_EQ("qdx: " + std::to_string(cutFromCorner) + " items fall outside the printable area of qdxcanto\n",
              fromCorner.err);

    EXPECT_TRUE(FailsWithUsage(Qdx({"print", SamplePath("Vendas.qdx"), "--printer", "qdxcanto", "--origin", "margem"}),
                               "print", "unknown origin 'margem': paper or printable"));
}

// A print failing on its third page queues no job: the queue's only job is the one after it.
TEST_F(PrintTest, APrintFailingMidwayQueuesNothing)
{
    const std::string out = Queue("qdxfalha");
    ASSERT_FALSE(out.empty());
    const std::string report = Write("falha.qdx", FailingReport(4, 5, 3).Text());
    EXPECT_TRUE(
        FailsWith(Qdx({"print", report, "--printer", "qdxfalha"}), "Style row 9 of item 10 is not in the style table"));
    ASSERT_TRUE(Succeeds(Qdx({"print", report, "--printer", "qdxfalha", "--pages", "1-1"})));
    ASSERT_TRUE(cups_->WaitForPdf(out)) << "no job arrived at " << out;
    EXPECT_EQ("1", PdfPages(out));
    const ChildResult jobs = RunTool("lpstat", {"-h", cups_->Socket(), "-W", "all", "-o", "qdxfalha"});
    ASSERT_EQ(0, jobs.status) << jobs.err;
    EXPECT_EQ(1u, Lines(jobs.out).size()) << jobs.out;
}

TEST_F(PrintTest, UnknownPrinter)
{
    const std::string out = Queue("qdxconhecida");
    ASSERT_FALSE(out.empty());
    EXPECT_TRUE(FailsWith(Qdx({"print", SamplePath("Vendas.KLV"), "--printer", "qdxdesconhecida"}),
                          "Impossível inicializar impressora"));
}

}  // namespace
}  // namespace qdx::testing
