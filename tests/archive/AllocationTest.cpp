// Sizes that come from the archive never decide how much memory the reader asks for: this
// binary's operator new records the largest single request while a test watches.
#include "archive/ArchiveWriter.h"
#include "archive/PasswordEntry.h"
#include "archive/ZLIBArchive.h"
#include "platform/Errors.h"
#include "platform/Limits.h"
#include "tests/archive/ArchiveTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <new>

namespace {
// The flag and the maximum are shared by the operator new below and LargestAllocation. Both are
// constant-initialised atomics, so allocations made by other static initialisers or by other
// threads can read them.
std::atomic<bool> g_watching{false};
std::atomic<std::size_t> g_largest{0};
}  // namespace

// The replacements pair malloc with free throughout.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size)
{
    if (g_watching.load(std::memory_order_relaxed)) {
        std::size_t seen = g_largest.load(std::memory_order_relaxed);
        // A failed exchange reloads seen, so the loop ends once this size is stored or another
        // thread has recorded one at least as large. After a request of 100, one of 40 fails the
        // first test and leaves 100 in place.
        while (size > seen && !g_largest.compare_exchange_weak(seen, size)) {}
    }
    // malloc(0) may return null, which would look like exhausted memory, while operator new must
    // return a non-null pointer even for size 0.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Goes through the single-object form, so array requests are recorded too.
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
// The compiler may call the sized forms when it knows the size, so they have to lead to free as
// well.
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace qdx {
namespace {

using testing::Fixture;

// Watches from construction to destruction and reports the largest single request, not the sum.
// Use one at a time: a second would zero the shared maximum, and its end would switch the first
// one's watch off.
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

// 2097152 bytes, so a single request sized from a claimed 2147483647 bytes exceeds it about a
// thousandfold.
constexpr std::size_t kSmall = 2 * 1024 * 1024;

// Turns the outcome of opening into text that EXPECT_EQ can compare. An error of a type other than
// Exception escapes and fails the test.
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
    // EntryCount lies in the trailer, outside the bytes the CRC covers. The refresh makes sure
    // that the CRC matches, so the refusal has to come from the count.
    testing::RefreshArchiveCrc(bytes);
    testing::WriteBytes(dir / "count900.klv", bytes);

    for (const std::string& file :
         {Fixture("hostile_count_raw.klv"), Fixture("hostile_count_packed.klv"), dir / "count900.klv"}) {
        // A new watch for each file starts from zero, after the test's own reading and editing of
        // archives is over.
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
    // Starts after OpenArchive, so only requests made while extracting are measured, including the
    // growth of out.
    LargestAllocation largest;
    try {
        archive.ExtractToStream(0, out);
        // FAIL returns from the test, so a wrongly successful extraction is not taken for the
        // expected exception.
        FAIL() << "extracted";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "File (0) is corrupt");
    }
    EXPECT_LT(largest.Bytes(), kSmall);
    // Everything the stream held came out.
    EXPECT_EQ(out.Bytes(), testing::ReadBytes(Fixture("two_packed.a.qdx")));
}

// A registry may hold at most kMaxArchiveEntries records, however small they pack.
TEST(HostileSizes, RegistryBeyondTheEntryBoundIsRefused)
{
    testing::ScratchDir dir;
    for (const std::int64_t count : {kMaxArchiveEntries, kMaxArchiveEntries + 1}) {
        SCOPED_TRACE(count);
        TZLBArchiveWriter writer;
        for (std::int64_t i = 0; i < count; ++i) writer.AddData("e" + std::to_string(i), "");
        writer.Write(dir / "many.klv");
        TZLBArchive archive;
        // The bound is inclusive: 65536 entries open, 65537 are refused.
        if (count <= kMaxArchiveEntries) {
            archive.OpenArchive(dir / "many.klv");
            EXPECT_EQ(archive.FileCount(), count);
        } else {
            EXPECT_EQ(OpenMessage(dir / "many.klv"), "The archive lists 65537 entries, more than 65536");
        }
    }
}

// Entries that all point at the same data: every byte written counts towards the bound of one
// extraction, so a small archive cannot fill the disk. Where the registry's sizes already pass
// the bound, nothing is written at all.
TEST(HostileSizes, EntriesSharingTheirDataCountTowardsTheExtractionBound)
{
    testing::ScratchDir dir;
    TZLBArchiveWriter writer;
    // A raw registry lets the loop below decode, rename and append records without unpacking
    // anything.
    writer.SetPackRegistry(false);
    writer.AddData("a.bin", std::string(100000, '\0'));
    writer.Write(dir / "one.klv");
    const std::string one = testing::ReadBytes(dir / "one.klv");
    TZLBTrailer t = testing::ReadTrailer(one);
    // Points into one, which therefore has to stay alive and unchanged while the copies are made.
    const auto* record = reinterpret_cast<const std::uint8_t*>(one.data() + t.RegistryOffset);
    std::string bytes = one.substr(0, static_cast<std::size_t>(t.RegistryOffset));
    const int copies = 50;
    for (int i = 0; i < copies; ++i) {
        // Each copy changes only the name and keeps the data offset and size. Fifty records thus
        // claim 50 * 100000 = 5000000 bytes, and the distinct names send them to separate files.
        TZLBFileEntry entry = DecodeFileEntry(record);
        entry.FileName.Assign("a" + std::to_string(i) + ".bin");
        std::uint8_t raw[kZLBFileEntrySize];
        EncodeFileEntry(entry, raw);
        bytes.append(reinterpret_cast<const char*>(raw), sizeof raw);
    }
    // The trailer has to be the last kZLBTrailerSize bytes, where WriteTrailer looks for it. Its
    // RegistryOffset still holds, because the data before the registry kept its length.
    bytes += one.substr(one.size() - kZLBTrailerSize);
    t.EntryCount = copies;
    testing::WriteTrailer(bytes, t);
    testing::RefreshArchiveCrc(bytes);
    testing::WriteBytes(dir / "shared.klv", bytes);

    TZLBArchive archive;
    archive.OpenArchive(dir / "shared.klv");
    EXPECT_EQ(archive.ExtractLimit(), kMaxExtractedBytes);
    archive.SetExtractLimit(1000000);
    // The return type is spelled out because both returns are char pointers: a deduced type would
    // hand back the text of an exception that no longer exists.
    const auto outcome = [](const std::function<void()>& extract) -> std::string {
        try {
            extract();
            return "extracted";
        } catch (const ELimitExceeded& e) {
            return e.what();
        }
    };
    const std::string refused = "The archive's entries hold more than 1000000 bytes";
    const auto writtenBelow = [](const std::string& dest) {
        std::uintmax_t written = 0;
        for (const auto& f : std::filesystem::directory_iterator(dest)) written += f.file_size();
        return written;
    };

    const std::string dest = dir / "dest/";
    EXPECT_EQ(outcome([&] { archive.ExtractAll(dest); }), refused);
    // The declared sizes are added up before the destination directory is created.
    EXPECT_FALSE(std::filesystem::exists(dest));
    int streamsAsked = 0;
    EXPECT_EQ(outcome([&] {
                  archive.ExtractAllTo([&](int, const std::string&) -> TStream* {
                      ++streamsAsked;
                      return nullptr;
                  });
              }),
              refused);
    EXPECT_EQ(streamsAsked, 0);

    // A replacement that may be declined writes nothing: the bytes are counted as they come.
    archive.OnReplaceFile = [](const std::string&, bool& replace) { replace = true; };
    EXPECT_EQ(outcome([&] { archive.ExtractAll(dir / "asked/"); }), refused);
    // Ten files of 100000 bytes reach 1000000 exactly and the eleventh passes it. The lower bound
    // shows that extraction really ran until it came near the limit.
    EXPECT_LE(writtenBelow(dir / "asked/"), 1000000u);
    EXPECT_GE(writtenBelow(dir / "asked/"), 900000u);
    archive.OnReplaceFile = nullptr;

    // Within the bound all of it comes out.
    archive.SetExtractLimit(copies * 100000);
    archive.ExtractAll(dir / "all/");
    EXPECT_EQ(testing::ReadBytes(dir / "all/a49.bin"), std::string(100000, '\0'));
}

// A stored entry declaring more than the archive holds comes out shorter: only what the archive
// holds counts towards the bound before the extraction.
TEST(HostileSizes, StoredDataPastTheArchivesEndCountsAsFarAsItGoes)
{
    testing::ScratchDir dir;
    TZLBArchiveWriter writer;
    writer.SetPackRegistry(false);
    writer.SetStoreEntries(true);
    writer.AddData("s.bin", std::string(1000, 's'));
    writer.Write(dir / "stored.klv");
    std::string bytes = testing::ReadBytes(dir / "stored.klv");
    std::size_t offset = 0;
    testing::EditRawRecord(bytes, 0, [&](TZLBFileEntry& e) {
        // The largest signed 32-bit value, 2147483647, against 1000 bytes really stored. The edit
        // also notes where the data starts, for the comparison below.
        e.DataSize = 0x7FFFFFFF;
        offset = static_cast<std::size_t>(e.DataOffset);
    });
    testing::WriteBytes(dir / "stored.klv", bytes);

    TZLBArchive archive;
    archive.OpenArchive(dir / "stored.klv");
    // Far below the declared size, so the extraction passes only if the sum is capped at what the
    // archive file still holds.
    archive.SetExtractLimit(100000);
    archive.ExtractAll(dir / "out/");
    // The output runs on to the end of the archive file, so it includes the registry and trailer
    // bytes after the entry's own 1000.
    EXPECT_EQ(testing::ReadBytes(dir / "out/s.bin"), bytes.substr(offset));
    EXPECT_EQ(bytes.substr(offset, 1000), std::string(1000, 's'));
}

// The password entry is checked against its bound before anything of it is read.
TEST(HostileSizes, OversizedPasswordEntryIsRefusedBeforeItIsRead)
{
    testing::ScratchDir dir;
    for (const std::size_t size : {std::size_t{kMaxPasswordEntryBytes}, std::size_t{kMaxPasswordEntryBytes} + 1}) {
        SCOPED_TRACE(size);
        TZLBArchiveWriter writer;
        writer.AddData("r.qdx", "x");
        writer.AddPasswordEntry(std::string(size, 'p'));
        writer.Write(dir / "Senha.KLV");
        std::string content;
        LargestAllocation largest;
        // 16384 bytes are still accepted; one more is refused.
        if (size <= kMaxPasswordEntryBytes) {
            EXPECT_TRUE(ReadPasswordEntry(dir / "Senha.KLV", content));
            EXPECT_EQ(content.size(), size);
        } else {
            try {
                ReadPasswordEntry(dir / "Senha.KLV", content);
                FAIL() << "read";
            } catch (const Exception& e) {
                EXPECT_STREQ(e.what(), "The password entry holds 16385 bytes, more than 16384");
            }
            EXPECT_LT(largest.Bytes(), kSmall);
        }
    }

    // A few bytes of password whose record claims 2^31 - 1: the claim alone is refused.
    TZLBArchiveWriter writer;
    writer.SetPackRegistry(false);
    writer.AddData("r.qdx", "x");
    writer.AddPasswordEntry("p");
    writer.Write(dir / "Mente.KLV");
    std::string bytes = testing::ReadBytes(dir / "Mente.KLV");
    const TZLBTrailer t = testing::ReadTrailer(bytes);
    // The password entry was added second, so its record starts one record length after the
    // registry offset.
    auto* record = reinterpret_cast<std::uint8_t*>(bytes.data() + t.RegistryOffset + kZLBFileEntrySize);
    TZLBFileEntry entry = DecodeFileEntry(record);
    // Stops the test before the edit if the pointer has landed on a different record.
    ASSERT_EQ(entry.FileName.Str(), "Mente.KLV.passwd");
    entry.DataSize = 0x7FFFFFFF;
    EncodeFileEntry(entry, record);
    // The changed record is part of the bytes the CRC covers, so without this the archive could be
    // refused for its CRC instead of the claimed size.
    testing::RefreshArchiveCrc(bytes);
    testing::WriteBytes(dir / "Mente.KLV", bytes);
    std::string content;
    LargestAllocation largest;
    try {
        ReadPasswordEntry(dir / "Mente.KLV", content);
        FAIL() << "read";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "The password entry holds 2147483647 bytes, more than 16384");
    }
    EXPECT_LT(largest.Bytes(), kSmall);
}

}  // namespace
}  // namespace qdx
