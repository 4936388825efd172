// qdx print through a CUPS scheduler of the test's own, whose PDF queues write every job into a
// file.
#include "tests/cli/CliFixture.h"
#include "tests/support/PrivateCupsScheduler.h"

#include <gtest/gtest.h>

#include <memory>

namespace qdx::testing {
namespace {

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
    ASSERT_TRUE(Succeeds(Qdx({"print", SamplePath("Vendas.KLV"), "--printer", "qdxtodas"})));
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
    ASSERT_TRUE(Succeeds(Qdx({"print", SamplePath("Vendas.qdx"), "--printer", "qdxpagina", "--pages", "2-2"})));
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
    ASSERT_TRUE(Succeeds(
        Qdx({"print", SamplePath("Vendas.qdx"), "--printer", "qdxcopias", "--pages", "3-4", "--copies", "3"})));
    ASSERT_TRUE(cups_->WaitForPdf(out)) << "no job arrived at " << out;
    EXPECT_EQ("6", PdfPages(out));
}

// Without --printer the job goes to the scheduler's default queue.
TEST_F(PrintTest, DefaultQueue)
{
    const std::string out = cups_->AddPdfQueue("qdxpadrao", true);
    ASSERT_FALSE(out.empty()) << cups_->SkipReason();
    ASSERT_TRUE(Succeeds(Qdx({"print", SamplePath("Vendas.qdx"), "--pages", "1-1"})));
    ASSERT_TRUE(cups_->WaitForPdf(out)) << "no job arrived at " << out;
    EXPECT_EQ("1", PdfPages(out));
}

TEST_F(PrintTest, ProtectedArchiveNeedsItsPassword)
{
    const std::string out = Queue("qdxsenha");
    ASSERT_FALSE(out.empty());
    EXPECT_TRUE(FailsWith(
        Qdx({"print", SamplePath("VendasSenha.KLV"), "--printer", "qdxsenha", "--password-stdin"}, "errado\n"),
        "Senha incorreta"));
    ASSERT_TRUE(Succeeds(
        Qdx({"print", SamplePath("VendasSenha.KLV"), "--printer", "qdxsenha", "--pages", "4-4", "--password-stdin"},
            "segredo\n")));
    ASSERT_TRUE(cups_->WaitForPdf(out)) << "no job arrived at " << out;
    EXPECT_EQ("1", PdfPages(out));
}

// A print failing on its third page queues no job: the queue's only job is the one after it.
TEST_F(PrintTest, APrintFailingMidwayQueuesNothing)
{
    const std::string out = Queue("qdxfalha");
    ASSERT_FALSE(out.empty());
    const std::string report = Write("falha.qdx", FailingReport(4, 5, 3).Text());
    EXPECT_TRUE(FailsWith(Qdx({"print", report, "--printer", "qdxfalha"}),
                          "Style row 9 of item 10 is not in the style table"));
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
