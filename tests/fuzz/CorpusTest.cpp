// The seed corpora run through their targets. A target aborts the process when an input leaves
// files behind, writes outside its destination or keeps a descriptor open, and the child it
// runs in may not use more than its bound of memory, so running a seed is a check in itself; the table below makes sure the seeds meant to load still reach the
// extraction and the replay, where the fuzzing is meant to happen.
#include "FuzzTestSupport.h"
#include "fuzz/Scratch.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace qdx::fuzz::testing {
namespace {

class SeedCorpus : public ::testing::TestWithParam<Target> {};

TEST_P(SeedCorpus, EverySeedRunsThroughItsTarget)
{
    const auto seeds = FilesIn(std::string(QDX_FUZZ_CORPUS) + "/" + GetParam().name);
    ASSERT_FALSE(seeds.empty());
    // Each in a child whose memory is bounded, as the fuzzing bounds it: some seeds are tables
    // that cost gigabytes when their rows are kept as read.
    for (const auto& seed : seeds) {
        SCOPED_TRACE(seed);
        const Isolated run = RunIsolated(GetParam(), ReadFile(seed));
        ASSERT_TRUE(run.finished) << run.failure;
        EXPECT_NE(run.result.outcome, Outcome::Skipped);
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, SeedCorpus, ::testing::ValuesIn(kTargets),
                         [](const auto& info) { return std::string(info.param.name); });

struct Expected {
    const char* target;
    const char* seed;
    Outcome outcome;
    int pagesShown;   // -1: not checked
    int entriesRead;  // -1: not checked
};

TEST(SeedCorpus, SeedsReachTheReplaysAndTheExtraction)
{
    const Expected table[] = {
        {"fuzz_document", "all_tags.qdx", Outcome::Accepted, 1, -1},
        {"fuzz_document", "pages.qdx", Outcome::Accepted, 4, -1},
        {"fuzz_document", "pitch_fonts.qdx", Outcome::Accepted, 1, -1},
        // Header field 2 asks for zoom 3 with even spacing, and for a text-only printer.
        {"fuzz_document", "zoom3_spacing.qdx", Outcome::Accepted, 1, -1},
        {"fuzz_document", "text_printer.qdx", Outcome::Accepted, 1, -1},
        {"fuzz_archive", "two_raw.klv", Outcome::Accepted, -1, 2},
        {"fuzz_archive", "ten_packed.klv", Outcome::Accepted, -1, 10},
        // The last trailer byte 0xFF keeps a damaged CRC: the archive does not open.
        {"fuzz_archive", "corrupted_crc.klv", Outcome::Rejected, -1, 0},
        {"fuzz_load_archive", "stored_raw.klv", Outcome::Accepted, 4, -1},
        {"fuzz_load_archive", "password.klv", Outcome::Accepted, 4, -1},
        {"fuzz_load_archive", "deflated_packed.klv", Outcome::Accepted, 1, -1},
    };
    for (const auto& e : table) {
        const std::string seed = std::string(QDX_FUZZ_CORPUS) + "/" + e.target + "/" + e.seed;
        SCOPED_TRACE(seed);
        const Result r = TargetNamed(e.target).run(ReadFile(seed));
        EXPECT_EQ(r.outcome, e.outcome);
        if (e.pagesShown >= 0) {
            EXPECT_EQ(r.pagesShown, e.pagesShown);
            // Each shown page clears the page box and draws its shadow (three fills); the
            // items draw more.
            EXPECT_GT(r.drawingCalls, 3LL * r.pagesShown);
            // Every page reaches the RTF export and the character grid, page 1 the raw printout.
            EXPECT_EQ(r.rtfPages, e.pagesShown);
            EXPECT_EQ(r.gridPages, e.pagesShown);
            EXPECT_TRUE(r.rawPrintout);
        }
        if (e.entriesRead >= 0) {
            EXPECT_EQ(r.entriesRead, e.entriesRead);
        }
    }
}

TEST(SeedCorpus, InputsOverTheLimitAreSkipped)
{
    const std::string big(kMaxInput + 1, 'Q');
    for (const auto& t : kTargets) EXPECT_EQ(t.run(big).outcome, Outcome::Skipped) << t.name;
}

}  // namespace
}  // namespace qdx::fuzz::testing
