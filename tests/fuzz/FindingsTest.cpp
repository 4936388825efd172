// Inputs the fuzzers found, each the smallest that showed its fault, kept under
// inputs/<target>/. Every one runs through its target in a child process (the target aborts on
// leftovers, escapes and open descriptors, and lets any exception other than the system's own
// through; the child's memory is bounded), and the table states what the system must make of
// the ones that showed a fault.
#include "FuzzTestSupport.h"

#include <gtest/gtest.h>

namespace qdx::fuzz::testing {
namespace {

std::string Input(const std::string& target, const std::string& name)
{
    return std::string(QDX_FUZZ_INPUTS) + "/" + target + "/" + name;
}

class FoundInput : public ::testing::TestWithParam<Target> {};

TEST_P(FoundInput, EveryFoundInputRunsThroughItsTarget)
{
    for (const auto& input : FilesIn(std::string(QDX_FUZZ_INPUTS) + "/" + GetParam().name)) {
        SCOPED_TRACE(input);
        const Isolated run = RunIsolated(GetParam(), ReadFile(input));
        EXPECT_TRUE(run.finished) << run.failure;
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FoundInput, ::testing::ValuesIn(kTargets),
                         [](const auto& info) { return std::string(info.param.name); });

struct Finding {
    const char* target;
    const char* input;
    const char* fault;  // what went wrong when it was found
    Outcome outcome;
    int pagesShown;   // -1: not checked
    int entriesRead;  // -1: not checked
};

TEST(FoundInput, FaultsFoundStayFixed)
{
    const Finding table[] = {
        // The style count says 2^31 - 1 rows but the document ends: rows were made for lines
        // that are not there, without end (out of memory). It must be refused.
        {"fuzz_document", "style_count_past_end.qdx", "out of memory", Outcome::Rejected, -1, -1},
        // Page 1 ends at record 2^31 - 1, so page 2 starts one past it (signed overflow). Page 1
        // fails on the missing records; page 2 is empty.
        {"fuzz_document", "page_after_last_record.qdx", "signed overflow in ShowPage", Outcome::Rejected, 1, -1},
        // "@SUPERIOR@2147483647" and the band's other margins overflowed when added up.
        {"fuzz_document", "top_margin_max.qdx", "signed overflow in BandTop", Outcome::Accepted, 1, -1},
        // A zebra row far down in a huge font: the band's bottom overflowed.
        {"fuzz_document", "zebra_band_far_down.qdx", "signed overflow in DrawTextItem", Outcome::Accepted, 1, -1},
        // A style 1e30 mm high: the canvas's metrics and a text's extent in that font passed
        // the limits of int. The page then fails on its damaged items.
        {"fuzz_document", "huge_font_text_extent.qdx", "signed overflow in the canvas's text extent", Outcome::Rejected,
         0, -1},
        // A stored entry claiming 2 GiB of which three bytes exist: the copy went on block by
        // block through the missing bytes (hang with a few such entries).
        {"fuzz_archive", "stored_past_end.klv", "hang", Outcome::Accepted, -1, 1},
    };
    for (const auto& f : table) {
        SCOPED_TRACE(std::string(f.input) + " (" + f.fault + ")");
        const Isolated run = RunIsolated(TargetNamed(f.target), ReadFile(Input(f.target, f.input)));
        if (!run.finished) {
            ADD_FAILURE() << run.failure;
            continue;
        }
        EXPECT_EQ(run.result.outcome, f.outcome);
        if (f.pagesShown >= 0) {
            EXPECT_EQ(run.result.pagesShown, f.pagesShown);
        }
        if (f.entriesRead >= 0) {
            EXPECT_EQ(run.result.entriesRead, f.entriesRead);
        }
    }
}

}  // namespace
}  // namespace qdx::fuzz::testing
