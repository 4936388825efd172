// Sizes that come from the archive never decide how much memory the reader asks for: this
// binary's operator new records the largest single request while a test watches.
#include "archive/ZLIBArchive.h"
#include "platform/Errors.h"
#include "tests/archive/ArchiveTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> g_watching{false};
std::atomic<std::size_t> g_largest{0};
}  // namespace

// The replacements pair malloc with free throughout.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size)
{
    if (g_watching.load(std::memory_order_relaxed)) {
        std::size_t seen = g_largest.load(std::memory_order_relaxed);
        while (size > seen && !g_largest.compare_exchange_weak(seen, size)) {}
    }
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace qdx {
namespace {

using testing::Fixture;

class LargestAllocation {
public:
    LargestAllocation()
    {
        g_largest = 0;
        g_watching = true;
    }
    ~LargestAllocation() { g_watching = false; }
    std::size_t Bytes() const { return g_largest; }
};

constexpr std::size_t kSmall = 2 * 1024 * 1024;

std::string OpenMessage(const std::string& file)
{
    TZLBArchive archive;
    try {
        archive.OpenArchive(file);
    } catch (const Exception& e) {
        return e.what();
    }
    return "(opened)";
}

TEST(HostileSizes, EntryCountsBeyondTheFileAreRefusedWithoutAllocating)
{
    testing::ScratchDir dir;
    // A count the packed bytes could in theory hold, but do not.
    std::string bytes = testing::ReadBytes(Fixture("two_packed.klv"));
    TZLBTrailer t = testing::ReadTrailer(bytes);
    t.EntryCount = 900;
    testing::WriteTrailer(bytes, t);
    testing::RefreshArchiveCrc(bytes);
    testing::WriteBytes(dir / "count900.klv", bytes);

    for (const std::string& file :
         {Fixture("hostile_count_raw.klv"), Fixture("hostile_count_packed.klv"), dir / "count900.klv"}) {
        LargestAllocation largest;
        EXPECT_EQ(OpenMessage(file), "Unable to read archive file list") << file;
        EXPECT_LT(largest.Bytes(), kSmall) << file;
    }
}

TEST(HostileSizes, DataSizeBeyondTheStreamFailsWhenTheStreamEnds)
{
    TZLBArchive archive;
    archive.OpenArchive(Fixture("huge_datasize.klv"));
    TMemoryStream out;
    LargestAllocation largest;
    try {
        archive.ExtractToStream(0, out);
        FAIL() << "extracted";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "File (0) is corrupt");
    }
    EXPECT_LT(largest.Bytes(), kSmall);
    // Everything the stream held came out.
    EXPECT_EQ(out.Bytes(), testing::ReadBytes(Fixture("two_packed.a.qdx")));
}

}  // namespace
}  // namespace qdx
