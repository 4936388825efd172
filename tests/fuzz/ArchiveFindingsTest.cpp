// Report archives the fuzzers found, read here where the reader's behaviour shows the fault.
#include "FuzzTestSupport.h"
#include "archive/ZLIBArchive.h"

#include <gtest/gtest.h>

namespace qdx::fuzz::testing {
namespace {

TEST(ArchiveFinding, AStoredEntryThatRunsPastTheFileIsNotReadBlockByBlockToItsClaimedSize)
{
    // One stored entry at offset 0 whose DataSize claims 2^31 - 1: its data is the rest of the
    // file (the entry's three bytes, the registry and the trailer), and the copy must stop at the
    // file's end, not step through half a million blocks that are not there (a few such
    // entries made the reader hang).
    const std::string file = std::string(QDX_FUZZ_INPUTS) + "/fuzz_archive/stored_past_end.klv";
    TZLBArchive archive;
    int reports = 0;
    archive.OnProgress = [&reports](const std::string&, int) { ++reports; };
    ASSERT_TRUE(archive.OpenArchive(file));
    reports = 0;
    TMemoryStream stream;
    EXPECT_TRUE(archive.ExtractToStream(0, stream));
    EXPECT_EQ(stream.Bytes(), ReadFile(file));
    EXPECT_LE(reports, 2);
}

}  // namespace
}  // namespace qdx::fuzz::testing
