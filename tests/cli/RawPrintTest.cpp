// qdx print --format epson|ibm through a CUPS scheduler of the test's own: a raw queue, as a
// network dot-matrix printer is set up, receives exactly the printout's bytes; a plain print to
// a raw queue is refused.
#include "tests/cli/CliFixture.h"
#include "tests/support/PrinterPort.h"
#include "tests/support/PrivateCupsScheduler.h"

#include <gtest/gtest.h>

#include <memory>

namespace qdx::testing {
namespace {

// Checks that a dot-matrix printout sent to a raw queue is byte for byte what the export command
// writes for the same report and options. One scheduler serves the whole suite, and the commands
// find it through CUPS_SERVER in env. A delivery test first opens a PrinterPort, then adds a queue
// pointing at it, exports the expected bytes, prints, and compares what the port received. The
// other tests cover refusals, by message and, for a raw queue, by an empty job list.
class RawPrintTest : public CliTest {
protected:
    static void SetUpTestSuite() { cups_ = std::make_unique<PrivateCupsScheduler>(); }
    static void TearDownTestSuite() { cups_.reset(); }

    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp at once, so env stays untouched and the test body does not
        // run.
        if (!cups_->Available()) GTEST_SKIP() << cups_->SkipReason();
        env["CUPS_SERVER"] = cups_->Socket();
        // The leak check at exit can crash while the printing library's threads are still
        // winding down; leaks of qdx itself are checked by the other commands' tests.
        if (auto it = env.find("ASAN_OPTIONS"); it != env.end()) it->second += ":detect_leaks=0";
    }

    // The file is named after the format alone, so a second call with the same format in one test
    // writes to the same path. The check is an EXPECT because gtest's ASSERT macros need a
    // function returning void.
    std::string Export(const std::string& format, const std::vector<std::string>& more = {})
    {
        const std::string out = (Dir() / (format + ".prn")).string();
        std::vector<std::string> args = {"export", SamplePath("Vendas.KLV"), "--format", format, "-o", out};
        args.insert(args.end(), more.begin(), more.end());
        EXPECT_TRUE(Succeeds(Qdx(args)));
        return ReadFile(out);
    }

    static std::unique_ptr<PrivateCupsScheduler> cups_;
};

std::unique_ptr<PrivateCupsScheduler> RawPrintTest::cups_;

TEST_F(RawPrintTest, ARawQueueReceivesExactlyThePrintout)
{
    // The page arguments go to both the export and the print, so that the two cover the same
    // pages; an empty list means no --pages at all.
    struct Case {
        const char* queue;
        bool rawModel;
        const char* format;
        std::vector<std::string> pages;
    };
    const Case cases[] = {
        {"qdxepson", true, "epson", {}},
        {"qdxibm", false, "ibm", {"--pages", "2-4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.queue);
        // A port of its own for each case keeps one case's bytes out of the next comparison.
        PrinterPort printer;
        ASSERT_TRUE(printer.Listening());
        ASSERT_TRUE(cups_->AddRawQueue(c.queue, c.rawModel, printer.Uri())) << cups_->SkipReason();
        const std::string expected = Export(c.format, c.pages);
        std::vector<std::string> print = {"print", SamplePath("Vendas.KLV"), "--format", c.format, "--printer",
                                          c.queue};
        print.insert(print.end(), c.pages.begin(), c.pages.end());
        ASSERT_TRUE(Succeeds(Qdx(print)));
        const std::string received = printer.Received(expected.size());
        // Sizes are compared first for a readable failure; the contents go through a plain ==,
        // which keeps the binary printout out of the test log.
        EXPECT_EQ(received.size(), expected.size());
        EXPECT_TRUE(received == expected) << "the queue received other bytes than the export writes";
        EXPECT_TRUE(cups_->DeleteQueue(c.queue));
    }
}

// Without --printer the printout goes to the default queue; --copies repeats it.
TEST_F(RawPrintTest, TheDefaultQueueAndCopies)
{
    PrinterPort printer;
    ASSERT_TRUE(printer.Listening());
    ASSERT_TRUE(cups_->AddRawQueue("qdxpadraomatriz", true, printer.Uri()));
    // The queue was added without being made the default, so lpadmin -d does that here; the print
    // below names no printer.
    ASSERT_EQ(0, RunTool("lpadmin", {"-h", cups_->Socket(), "-d", "qdxpadraomatriz"}).status);
    const std::string expected = Export("epson");
    ASSERT_TRUE(Succeeds(Qdx({"print", SamplePath("Vendas.KLV"), "--format", "epson", "--copies", "2"})));
    // Two copies must arrive back to back with nothing between them: an export of 1000 bytes means
    // exactly 2000 here.
    const std::string received = printer.Received(2 * expected.size());
    EXPECT_EQ(received.size(), 2 * expected.size());
    EXPECT_TRUE(received == expected + expected) << "the queue received other bytes than two printouts";
    EXPECT_TRUE(cups_->DeleteQueue("qdxpadraomatriz"));
}

TEST_F(RawPrintTest, APlainPrintToARawQueueIsRefused)
{
    for (const bool rawModel : {true, false}) {
        const std::string queue = rawModel ? "qdxcrua" : "qdxsemmodelo";
        ASSERT_TRUE(cups_->AddRawQueue(queue, rawModel)) << cups_->SkipReason();
        EXPECT_TRUE(FailsWith(Qdx({"print", SamplePath("Vendas.KLV"), "--printer", queue}),
                              "'" + queue +
                                  "' is a raw queue (no driver): its printer would get the PDF's bytes as they are; "
                                  "send it a dot-matrix printout with --format epson or --format ibm"));
        // No job reached the queue.
        const ChildResult jobs = RunTool("lpstat", {"-h", cups_->Socket(), "-W", "all", "-o", queue});
        // A failing lpstat could also leave its output empty, so the status is checked as well.
        // With -W all, finished jobs would be listed too, not just waiting ones.
        EXPECT_EQ(jobs.status, 0) << jobs.err;
        EXPECT_EQ(jobs.out, "");
    }
}

TEST_F(RawPrintTest, APrintoutGoesToCupsQueuesAlone)
{
    EXPECT_TRUE(FailsWith(Qdx({"print", SamplePath("Vendas.KLV"), "--format", "epson", "--printer", "QDXRel PDF"}),
                          "--format epson sends the printout to a CUPS queue, and 'QDXRel PDF' is none"));
    // The export command accepts pdf as a format, but print rejects it as a usage error, even with
    // no printer named.
    EXPECT_TRUE(FailsWithUsage(Qdx({"print", SamplePath("Vendas.KLV"), "--format", "pdf"}), "print",
                               "unknown format 'pdf' for print: epson or ibm"));
}

}  // namespace
}  // namespace qdx::testing
