// qdx print when the scheduler goes away or freezes in the middle of a job, or the queue chosen
// is removed while the pages are being painted: a message, a non-zero status and nothing left
// behind. A frozen scheduler is given up on after QDXREL_CUPS_TIMEOUT seconds.
#include "tests/cli/CliFixture.h"
#include "tests/support/PrivateCupsScheduler.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace qdx::testing {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

class PrintFaultTest : public CliTest {
protected:
    void SetUp() override
    {
        // A report whose pages take a while to paint.
        report = Write("Longo.qdx", LongReport(600, 40).Text());
    }

    // The environment of a qdx printing through cups, waiting kSilenceSeconds for a silent one.
    Environment Printing(const PrivateCupsScheduler& cups) const
    {
        Environment printing = env;
        printing["CUPS_SERVER"] = cups.Socket();
        printing["QDXREL_CUPS_TIMEOUT"] = std::to_string(kSilenceSeconds);
        if (auto it = printing.find("ASAN_OPTIONS"); it != printing.end()) it->second += ":detect_leaks=0";
        return printing;
    }

    static constexpr int kSilenceSeconds = 2;

    // True once some run's folder holds a staged PDF: the queue was found and pages are being
    // painted, nothing is submitted yet.
    bool WaitForStaging() const
    {
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        while (Clock::now() < deadline) {
            std::error_code ec;
            for (const auto& run : fs::directory_iterator(PrivateFolder(), ec)) {
                if (run.path().filename().string().rfind("run-", 0) != 0) continue;
                std::error_code inner;
                for (const auto& file : fs::directory_iterator(run.path(), inner))
                    if (file.path().filename().string().rfind("pdf", 0) == 0) return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    std::string report;
};

TEST_F(PrintFaultTest, TheSchedulerOrTheQueueGoingAwayMidJobFails)
{
    const struct {
        const char* what;
        std::function<bool(PrivateCupsScheduler&, const std::string& queue)> fault;
        std::string says;  // the message's start, when the fault has one of its own
    } cases[] = {
        {"scheduler stopped", [](PrivateCupsScheduler& c, const std::string&) { return c.Signal(SIGTERM); }, ""},
        {"scheduler killed", [](PrivateCupsScheduler& c, const std::string&) { return c.Signal(SIGKILL); }, ""},
        {"queue removed", [](PrivateCupsScheduler& c, const std::string& q) { return c.DeleteQueue(q); }, ""},
        // Accepts connections and never answers; the destructor thaws it to end it.
        {"scheduler frozen", [](PrivateCupsScheduler& c, const std::string&) { return c.Signal(SIGSTOP); },
         "qdx: Cannot print on qdxfalha: the scheduler did not answer for " + std::to_string(kSilenceSeconds) + " s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PrivateCupsScheduler cups;
        ASSERT_TRUE(cups.Available()) << cups.SkipReason();
        const std::string out = cups.AddPdfQueue("qdxfalha");
        ASSERT_FALSE(out.empty()) << cups.SkipReason();
        const Environment printing = Printing(cups);

        ChildResult r;
        std::thread print([&] { r = RunQdx({"print", report, "--printer", "qdxfalha"}, printing); });
        const bool painting = WaitForStaging();
        const bool faulted = painting && c.fault(cups, "qdxfalha");
        print.join();
        ASSERT_TRUE(painting) << "the print never began painting: " << r.err;
        ASSERT_TRUE(faulted);

        EXPECT_NE(0, r.status);
        EXPECT_FALSE(r.timedOut);
        EXPECT_EQ(0u, r.err.rfind("qdx: ", 0)) << r.err;
        EXPECT_EQ(1, std::count(r.err.begin(), r.err.end(), '\n')) << r.err;
        EXPECT_EQ(0u, r.err.rfind(c.says, 0)) << r.err;
        EXPECT_EQ("", r.out);
        EXPECT_EQ("", TreeBelow(PrivateFolder()));
        EXPECT_FALSE(fs::exists(out));
    }
}

TEST_F(PrintFaultTest, AFrozenSchedulerEndsThePrintBeforeItBegins)
{
    PrivateCupsScheduler cups;
    ASSERT_TRUE(cups.Available()) << cups.SkipReason();
    const std::string out = cups.AddPdfQueue("qdxfalha", true);
    ASSERT_FALSE(out.empty()) << cups.SkipReason();
    ASSERT_TRUE(cups.Signal(SIGSTOP));

    // One silence of the documented length, whichever queue is meant; the built-in printer
    // does not stand in for the default queue.
    const std::string silence = ": the scheduler did not answer for " + std::to_string(kSilenceSeconds) + " s";
    const struct {
        std::vector<std::string> options;
        std::string queue;
    } cases[] = {{{"--printer", "qdxfalha"}, "qdxfalha"}, {{}, "the default printer"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.queue);
        std::vector<std::string> args = {"print", report};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const auto start = Clock::now();
        const ChildResult r = RunQdx(args, Printing(cups));
        const auto waited = Clock::now() - start;
        EXPECT_TRUE(FailsWith(r, "Cannot print on " + c.queue + silence));
        EXPECT_GE(waited, std::chrono::seconds(kSilenceSeconds));
        EXPECT_LT(waited, std::chrono::seconds(2 * kSilenceSeconds));
        EXPECT_EQ("", TreeBelow(PrivateFolder()));
        EXPECT_EQ("", TreeBelow(Dir() / "home"));
        EXPECT_FALSE(fs::exists(out));
    }
}

// Work that does not print asks no scheduler: a frozen one that would be waited on for an hour
// delays none of it (each run is ended after a minute).
TEST_F(PrintFaultTest, AFrozenSchedulerDelaysNothingThatDoesNotPrint)
{
    PrivateCupsScheduler cups;
    ASSERT_TRUE(cups.Available()) << cups.SkipReason();
    ASSERT_FALSE(cups.AddPdfQueue("qdxfalha", true).empty()) << cups.SkipReason();
    ASSERT_TRUE(cups.Signal(SIGSTOP));
    Environment frozen = Printing(cups);
    frozen["QDXREL_CUPS_TIMEOUT"] = "3600";

    const std::string sample = SamplePath("Vendas.qdx");
    const std::string archive = SamplePath("Vendas.KLV");
    const auto out = [this](const char* name) { return (Dir() / name).string(); };
    const struct {
        std::vector<std::string> args;
        std::string printed;  // the start of standard output
        std::string written;  // a file the run makes
    } cases[] = {
        {{"info", sample}, "title: Relat\xC3\xB3rio de Vendas", ""},
        {{"info", archive}, "title: Relat\xC3\xB3rio de Vendas", ""},
        {{"dump", sample, "--page", "1"}, "0\t0\t0\t0\t0\t@CABECALHO@", ""},
        {{"text", sample}, " ", ""},
        {{"list", archive}, "0\t", ""},
        {{"extract", archive, out("extraido")}, "", out("extraido")},
        {{"thumbnail", sample, out("mini.png"), "128"}, "", out("mini.png")},
        {{"export", sample, "--format", "rtf", "-o", out("x.rtf")}, "", out("x.rtf")},
        {{"export", sample, "--format", "txt", "-o", out("x.txt")}, "", out("x.txt")},
        {{"export", sample, "--format", "epson", "-o", out("x.prn")}, "", out("x.prn")},
        {{"export", sample, "--format", "png", "--pages", "1-1", "-o", out("x.png")}, "", out("x-1.png")},
        {{"export", sample, "--format", "pdf", "-o", out("x.pdf")}, "", out("x.pdf")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args.back());
        const ChildResult r = RunQdx(c.args, frozen);
        EXPECT_FALSE(r.timedOut);
        EXPECT_TRUE(Succeeds(r));
        EXPECT_EQ(0u, r.out.rfind(c.printed, 0)) << r.out.substr(0, 200);
        if (!c.written.empty()) {
            EXPECT_TRUE(fs::exists(c.written));
        }
    }
}

}  // namespace
}  // namespace qdx::testing
