// Opening archives: integrity check, registry, state after failures and progress.
#include "archive/ArchiveWriter.h"
#include "archive/ZLIBArchive.h"
#include "platform/Errors.h"
#include "tests/archive/ArchiveTestSupport.h"
#include "tests/support/UnprivilegedUser.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace qdx {
namespace {

using ::testing::ElementsAre;
using testing::Fixture;
using ::testing::Pair;
using testing::ProgressLog;
using testing::ReadBytes;
using testing::ScratchDir;
using testing::WriteBytes;

// What closed means for a reader: no file name, a zeroed trailer, and exceptions from calls that
// need the registry. The tests use it after failed opens as well as after CloseArchive, so both
// must end in the same state.
void ExpectClosed(const TZLBArchive& archive)
{
    EXPECT_EQ(archive.ArchiveFile(), "");
    const TZLBTrailer& t = archive.Trailer();
    EXPECT_EQ(t.ArchiveCrc, 0u);
    EXPECT_EQ(t.EntryCount, 0);
    EXPECT_EQ(t.RegistryOffset, 0);
    EXPECT_EQ(t.RegistryPacked, 0);
    EXPECT_THROW(archive.FileCount(), Exception);
    TZLBFileEntry entry;
    EXPECT_THROW(archive.GetFileEntry(0, entry), Exception);
}

// Turns an open into a string that a table can compare. Only the project's Exception is turned
// into its message; another type leaves this function and fails the test. The result of
// OpenArchive is not looked at, so an empty name, which returns false, would also read as opened.
std::string OpenError(const std::string& fileName)
{
    TZLBArchive archive;
    try {
        archive.OpenArchive(fileName);
    } catch (const Exception& e) {
        // Checked while the reader still lives, so every failing row that goes through here also
        // proves the state left behind.
        ExpectClosed(archive);
        return e.what();
    }
    return "(opened)";
}

// Encodes the decoded entry again, so two records can be compared in one step without naming their
// fields.
std::string EncodedRecord(const TZLBArchive& archive, int index)
{
    TZLBFileEntry entry;
    archive.GetFileEntry(index, entry);
    // The encoder writes straight into this buffer, which therefore needs the full record size
    // beforehand.
    std::string bytes(kZLBFileEntrySize, '\0');
    EncodeFileEntry(entry, reinterpret_cast<std::uint8_t*>(bytes.data()));
    return bytes;
}

// An empty name is no error for OpenArchive, but the calls that need an open archive still throw
// afterwards.
TEST(OpenArchive, EmptyNameReturnsFalseQuietly)
{
    TZLBArchive archive;
    ProgressLog log;
    testing::RecordProgress(archive, log);
    EXPECT_FALSE(archive.OpenArchive(""));
    ExpectClosed(archive);
    try {
        archive.FileCount();
        FAIL();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "No archive is currently open");
    }
    // Only the CloseArchive that every open starts with reports.
    EXPECT_THAT(log, ElementsAre(Pair("", 0)));
}

// The rows include a raw and a packed registry, an archive without entries, and a negative entry
// count, which is read as zero entries.
TEST(OpenArchive, FixturesFromTheByteLayoutOpen)
{
    struct Case {
        const char* file;
        int count;
        const char* firstName;
    } cases[] = {
        {"two_packed.klv", 2, "a.qdx"}, {"two_raw.klv", 2, "a.qdx"},        {"ten_packed.klv", 10, "f0.txt"},
        {"empty.klv", 0, nullptr},      {"negative_count.klv", 0, nullptr}, {"reserved_set.klv", 1, "a.qdx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TZLBArchive archive;
        ASSERT_TRUE(archive.OpenArchive(Fixture(c.file)));
        EXPECT_EQ(archive.ArchiveFile(), Fixture(c.file));
        EXPECT_EQ(archive.FileCount(), c.count);
        TZLBFileEntry entry;
        // Null marks the archives without a first record to look at.
        if (c.firstName) {
            archive.GetFileEntry(0, entry);
            EXPECT_EQ(entry.FileName.Str(), c.firstName);
        }
        // The count is the first index past the end; for an archive without entries that is
        // already index 0.
        EXPECT_THROW(archive.GetFileEntry(c.count, entry), Exception);
        EXPECT_THROW(archive.GetFileEntry(-1, entry), Exception);
    }
}

// The same entries stored both ways must decode alike, so packing may change only how the registry
// lies in the file.
TEST(OpenArchive, RawAndPackedRegistriesGiveTheSameRecords)
{
    for (const auto& [raw, packed] : {std::pair{"two_raw.klv", "two_packed.klv"}, {"ten_raw.klv", "ten_packed.klv"}}) {
        TZLBArchive a, b;
        a.OpenArchive(Fixture(raw));
        b.OpenArchive(Fixture(packed));
        // The loop runs to the count of the first archive, so the second has to have as many
        // records.
        ASSERT_EQ(a.FileCount(), b.FileCount());
        for (int i = 0; i < a.FileCount(); ++i) EXPECT_EQ(EncodedRecord(a, i), EncodedRecord(b, i)) << raw << " " << i;
    }
}

TEST(OpenArchive, RecordFieldsAreDecoded)
{
    TZLBArchive archive;
    archive.OpenArchive(Fixture("two_packed.klv"));
    // The first entry's contents as a plain file. Size and CRC in the record belong to these bytes
    // and not to their compressed form.
    const std::string doc = ReadBytes(Fixture("two_packed.a.qdx"));
    TZLBFileEntry a, b;
    archive.GetFileEntry(0, a);
    archive.GetFileEntry(1, b);
    EXPECT_EQ(a.DataSize, static_cast<std::int32_t>(doc.size()));
    // Offsets count from the start of the archive, where the first entry's data begins.
    EXPECT_EQ(a.DataOffset, 0);
    EXPECT_EQ(a.FileCrc, testing::Crc32(doc));
    EXPECT_EQ(a.Stored, 0);
    EXPECT_EQ(b.FileName.Str(), "b.bmp");
    // The second entry is marked as stored where the first is not, so both values of the field are
    // covered.
    EXPECT_EQ(b.Stored, 1);
    EXPECT_EQ(b.DataSize, 1024);
    EXPECT_GT(b.DataOffset, 0);
}

// The two messages separate two stages. A file too short for a trailer, or whose CRC does not
// match, is called corrupted; once the CRC matches, a registry that cannot be read gives the file
// list message. A name that is missing or is a folder fails before either.
TEST(OpenArchive, FailuresCarryTheirMessageAndLeaveTheReaderClosed)
{
    ScratchDir dir;
    const std::string good = ReadBytes(Fixture("two_raw.klv"));
    // One byte less than the 36 of a trailer.
    WriteBytes(dir / "short.klv", std::string(35, '\0'));
    WriteBytes(dir / "exact36.klv", std::string(36, '\0'));  // CRC of nothing is 0: a valid empty archive
    const std::size_t beforeTrailer = good.size() - kZLBTrailerSize;
    // Three places near the front, the first byte of the last record, which is 532 bytes long, and
    // the last byte before the trailer. The CRC must cover the whole range, data and registry
    // alike.
    const std::size_t flips[] = {0, 10, 3000, beforeTrailer - 532, beforeTrailer - 1};
    for (std::size_t at : flips) {
        std::string bad = good;
        // One bit is turned, which a CRC-32 always notices.
        bad[at] = static_cast<char>(bad[at] ^ 0x40);
        WriteBytes(dir / ("flip" + std::to_string(at) + ".klv"), bad);
    }
    std::string far = good;
    TZLBTrailer t = testing::ReadTrailer(far);
    // Points the registry 100 bytes past the end of the file.
    t.RegistryOffset = static_cast<std::int32_t>(far.size() + 100);
    testing::WriteTrailer(far, t);
    // With the CRC matching again the open gets past the integrity check, and it is the offset
    // that stops it.
    testing::RefreshArchiveCrc(far);
    WriteBytes(dir / "far_registry.klv", far);
    ::mkdir((dir / "folder.klv").c_str(), 0700);

    const std::string corrupted = "The archive file appears to be corrupted";
    const std::string list = "Unable to read archive file list";
    struct Case {
        std::string file;
        std::string message;
    } cases[] = {
        {dir / "missing.klv", "Archive file not found"},
        {dir / "folder.klv", "Archive file not found"},
        {dir / "short.klv", corrupted},
        {Fixture("plain.qdx"), corrupted},
        {dir / "flip0.klv", corrupted},
        {dir / "flip10.klv", corrupted},
        {dir / "flip3000.klv", corrupted},
        {dir / ("flip" + std::to_string(beforeTrailer - 532) + ".klv"), corrupted},  // a registry byte
        {dir / ("flip" + std::to_string(beforeTrailer - 1) + ".klv"), corrupted},
        {dir / "far_registry.klv", list},
        {Fixture("short_registry.klv"), list},
        {Fixture("registry_not_zlib.klv"), list},
        {Fixture("hostile_count_raw.klv"), list},
        {Fixture("hostile_count_packed.klv"), list},
    };
    for (const Case& c : cases) EXPECT_EQ(OpenError(c.file), c.message) << c.file;
    // Shows that 36 bytes are enough, against the 35 refused above.
    EXPECT_EQ(OpenError(dir / "exact36.klv"), "(opened)");
}

// An archive's bytes in memory read exactly as its file: the same verdict or message, the
// same entries and the same contents, extracted into a stream or into files.
TEST(OpenArchiveBytes, ReadAsTheFileWithTheSameEntriesAndMessages)
{
    // All that a caller can observe of one archive, as text. Two of these are compared field by
    // field, so a failure has to agree in its message as well as in its place.
    struct Seen {
        std::string outcome;
        std::vector<std::string> streams;  // each entry's bytes, or the message of its failure
        std::vector<std::string> files;    // ExtractAll: name and bytes of every file, or its message
    };
    // The way of opening is passed in, so the file and the bytes go through the very same steps
    // afterwards.
    const auto read = [](TZLBArchive& archive, const std::function<bool()>& open, const std::string& dest) {
        Seen seen;
        try {
            seen.outcome = open() ? "opened " + std::to_string(archive.FileCount()) : "not opened";
        } catch (const Exception& e) {
            seen.outcome = e.what();
            ExpectClosed(archive);
            // Nothing can be extracted after a failed open, so the two lists stay empty.
            return seen;
        }
        for (int i = 0; i < archive.FileCount(); ++i) {
            TMemoryStream out;
            try {
                archive.ExtractToStream(i, out);
                seen.streams.push_back(out.Bytes());
            } catch (const Exception& e) {
                // A failing entry is recorded in its place and the loop goes on, so one bad entry
                // does not hide the ones after it.
                seen.streams.push_back(std::string("error: ") + e.what());
            }
        }
        try {
            // Extracts into an existing directory whose path ends with '/', since the names are
            // joined to it directly below.
            archive.ExtractAll(dest);
            for (const auto& name : testing::DirNames(dest)) seen.files.push_back(name + ": " + ReadBytes(dest + name));
        } catch (const Exception& e) {
            seen.files.push_back(std::string("error: ") + e.what());
        }
        return seen;
    };
    ScratchDir dir;
    // Counts the archives that open, so the comparison cannot pass merely because both ways refuse
    // everything.
    int opened = 0;
    for (const char* name : {"two_packed.klv", "two_raw.klv", "ten_packed.klv", "empty.klv", "zero_size.klv",
                             "plain.qdx", "wrong_crc.klv", "short_registry.klv", "hostile_count_raw.klv",
                             "truncated_entry.klv", "bad_adler.klv", "short_stream.klv", "huge_datasize.klv"}) {
        SCOPED_TRACE(name);
        const std::string file = Fixture(name);
        // Each way gets its own directory, or files left by the first could pass for output of the
        // second.
        const std::string fromFile = dir / (std::string(name) + ".file/");
        const std::string fromBytes = dir / (std::string(name) + ".bytes/");
        ::mkdir(fromFile.c_str(), 0700);
        ::mkdir(fromBytes.c_str(), 0700);
        TZLBArchive a, b;
        const Seen expected = read(
            a, [&] { return a.OpenArchive(file); }, fromFile);
        // The bytes are opened under the file's own name, which ArchiveFile then has to report.
        const Seen got = read(
            b, [&] { return b.OpenArchiveBytes(file, ReadBytes(file)); }, fromBytes);
        EXPECT_EQ(got.outcome, expected.outcome);
        EXPECT_EQ(got.streams, expected.streams);
        EXPECT_EQ(got.files, expected.files);
        if (expected.outcome.rfind("opened", 0) == 0) {
            ++opened;
            EXPECT_EQ(b.ArchiveFile(), file);
            // An archive held in memory must close to the same state as one read from a file.
            b.CloseArchive();
            ExpectClosed(b);
        }
    }
    EXPECT_GE(opened, 5);

    TZLBArchive archive;
    // The bytes are a good archive, so it is the empty name alone that makes this return false.
    EXPECT_FALSE(archive.OpenArchiveBytes("", ReadBytes(Fixture("two_raw.klv"))));
    ExpectClosed(archive);
}

// File modes do not stop root, so the open runs as an unprivileged user, for whom mode 0 makes the
// file unreadable. The file exists, so the message differs from that of a missing one.
TEST(OpenArchive, AnUnreadableFileCannotBeOpened)
{
    // The fixture is read before the change of user, so that user needs no access to the fixture
    // directory.
    const std::string bytes = ReadBytes(Fixture("two_packed.klv"));
    // The directory's name differs from run to run; it is given back as "DIR/".
    const std::string error = testing::RunUnprivileged([&](const std::string& dir) {
        const std::string locked = dir + "locked.klv";
        WriteBytes(locked, bytes);
        ::chmod(locked.c_str(), 0);
        std::string message = OpenError(locked);
        // The directory's path ends with '/', so the whole of it is replaced by DIR/ and the file
        // name follows directly.
        if (const auto at = message.find(dir); at != std::string::npos) message.replace(at, dir.size(), "DIR/");
        return message;
    });
    EXPECT_EQ(error, "Unable to open file (DIR/locked.klv)");
}

// Failing must not bring back or keep the archive opened before. The second failure starts from a
// reader that is already closed.
TEST(OpenArchive, FailedOpenAfterASuccessfulOneLeavesNothingOpen)
{
    TZLBArchive archive;
    ASSERT_TRUE(archive.OpenArchive(Fixture("two_packed.klv")));
    // Counted while the first archive is open and compared when nothing is. Equal numbers mean
    // that neither an open archive nor a failed open holds on to a descriptor.
    const int descriptors = testing::OpenDescriptorCount();
    EXPECT_THROW(archive.OpenArchive(Fixture("short_registry.klv")), Exception);
    ExpectClosed(archive);
    EXPECT_THROW(archive.OpenArchive(Fixture("plain.qdx")), Exception);
    ExpectClosed(archive);
    EXPECT_EQ(testing::OpenDescriptorCount(), descriptors);
}

// The bytes are changed without refreshing the CRC, and the open still succeeds, because the CRC
// covers only what lies before the trailer.
TEST(OpenArchive, ReservedTrailerBytesAreNotChecked)
{
    ScratchDir dir;
    std::string bytes = ReadBytes(Fixture("two_raw.klv"));
    // Offset 35 is the last byte of the trailer and shows up below as the last element of
    // Reserved2, so the bytes are kept as read although they are not checked.
    for (std::size_t at : {8u, 15u, 21u, 35u}) bytes[bytes.size() - kZLBTrailerSize + at] = '\x5A';
    WriteBytes(dir / "x.klv", bytes);
    TZLBArchive archive;
    EXPECT_TRUE(archive.OpenArchive(dir / "x.klv"));
    EXPECT_EQ(archive.FileCount(), 2);
    EXPECT_EQ(archive.Trailer().Reserved2[14], 0x5A);
}

// The handler runs only when the registry is already usable, so it may ask the sender for its
// count. A result of -1 would mean it was never called.
TEST(OpenArchive, ArchiveOpenedHandlerSeesTheRegistry)
{
    TZLBArchive archive;
    int seen = -1;
    archive.OnArchiveOpened = [&](TZLBArchive& sender) { seen = sender.FileCount(); };
    archive.OpenArchive(Fixture("two_packed.klv"));
    EXPECT_EQ(seen, 2);
}

// An exception from a handler does not reach the caller as it is. Whether it is the project's
// Exception or a std::runtime_error, it is replaced by the file list message and the archive is
// closed.
TEST(OpenArchive, ErrorsOfHandlersBecomeUnableToReadTheList)
{
    // OnArchiveOpened raising, and OnProgress raising while the packed registry inflates.
    for (bool inProgress : {false, true}) {
        TZLBArchive archive;
        if (inProgress)
            archive.OnProgress = [](const std::string& msg, int) {
                // Other progress is let through, since the open also reports before it reaches the
                // registry, and the test is about an exception raised during inflation.
                if (msg == "Extracting archive registry") throw std::runtime_error("stop");
            };
        else
            archive.OnArchiveOpened = [](TZLBArchive&) { throw Exception("handler failed"); };
        try {
            archive.OpenArchive(Fixture("ten_packed.klv"));
            ADD_FAILURE() << "opened";
        } catch (const Exception& e) {
            EXPECT_STREQ(e.what(), "Unable to read archive file list");
        }
        ExpectClosed(archive);
    }
}

// The percentage is rounded: 4096 of 5320 bytes are 76.99, reported as 77. A raw registry has
// nothing to inflate and so goes straight from the initial close to the archive's name, as does an
// archive without entries.
TEST(OpenArchive, ProgressSequences)
{
    struct Case {
        const char* file;
        ProgressLog expected;
    } cases[] = {
        // 5320 registry bytes in blocks of 4096 and 1224
        {"ten_packed.klv",
         {{"", 0},
          {"Extracting archive registry", 77},
          {"Extracting archive registry", 100},
          {Fixture("ten_packed.klv"), 0}}},
        {"ten_raw.klv", {{"", 0}, {Fixture("ten_raw.klv"), 0}}},
        {"empty.klv", {{"", 0}, {Fixture("empty.klv"), 0}}},
    };
    for (const Case& c : cases) {
        TZLBArchive archive;
        ProgressLog log;
        testing::RecordProgress(archive, log);
        archive.OpenArchive(Fixture(c.file));
        EXPECT_EQ(log, c.expected) << c.file;
        // Cleared so that the comparison below sees only what CloseArchive itself reports.
        log.clear();
        archive.CloseArchive();
        EXPECT_EQ(log, (ProgressLog{{"", 0}})) << c.file;
    }
}

// The log tells the two kinds of failure apart. Once the registry is being read, the archive is
// closed with a report of its own, after progress of 1064 of 1596 bytes, 66.7 rounded to 67; an
// earlier failure adds nothing to the report of the initial close.
TEST(OpenArchive, FailureInTheRegistryReportsTheClose)
{
    TZLBArchive archive;
    ProgressLog log;
    testing::RecordProgress(archive, log);
    EXPECT_THROW(archive.OpenArchive(Fixture("short_registry.klv")), Exception);
    // 3 records are 1596 bytes; the stream holds 1064 of them.
    EXPECT_EQ(log, (ProgressLog{{"", 0}, {"Extracting archive registry", 67}, {"", 0}}));
    // Silent failures (before the registry) report only the CloseArchive the open starts with.
    log.clear();
    EXPECT_THROW(archive.OpenArchive(Fixture("plain.qdx")), Exception);
    EXPECT_EQ(log, (ProgressLog{{"", 0}}));
}

TEST(OpenArchive, DestroyingReportsNothing)
{
    // Declared outside the block because the handler writes to it and it is read after the archive
    // is gone.
    ProgressLog log;
    {
        TZLBArchive archive;
        archive.OpenArchive(Fixture("two_raw.klv"));
        // Attached only after the open, so whatever is in the log can come only from the
        // destructor.
        testing::RecordProgress(archive, log);
    }
    EXPECT_TRUE(log.empty());
}

// The second argument is the number of bytes at the end to leave out. The sum starts at the
// beginning of the stream whatever its position, here 5, and the position is put back afterwards.
TEST(CalcStreamCrc, CoversTheStreamUpToItsTailAndKeepsThePosition)
{
    TZLBArchive archive;
    TMemoryStream stream(std::string("123456789tail"));
    stream.Seek(5);
    // Leaving out the 4 bytes of "tail" gives the sum of "123456789".
    EXPECT_EQ(archive.CalcStreamCrc(stream, 4), 0xCBF43926u);  // the check value of CRC-32
    EXPECT_EQ(stream.Position(), 5);
    EXPECT_EQ(archive.CalcStreamCrc(stream, 0), testing::Crc32("123456789tail"));
    // The text has 13 bytes, so nothing is left to sum and the result is 0. A tail longer than the
    // stream gives the same and is no error.
    EXPECT_EQ(archive.CalcStreamCrc(stream, 13), 0u);
    EXPECT_EQ(archive.CalcStreamCrc(stream, 50), 0u);
    // Larger than one read block.
    const std::string big = testing::SampleText(700000);
    TMemoryStream bigStream(big);
    EXPECT_EQ(archive.CalcStreamCrc(bigStream, 0), testing::Crc32(big));
}

// Pins what a new reader does before any setter is called; callers that set nothing depend on
// these values.
TEST(Archive, DefaultsOfTheProperties)
{
    TZLBArchive archive;
    EXPECT_EQ(archive.CompressionLevel(), fcDefault);
    EXPECT_FALSE(archive.ExtractWithPath());
    EXPECT_FALSE(archive.CheckCRC());
    EXPECT_FALSE(archive.SavePaths());
    EXPECT_FALSE(archive.RecursePaths());
    // An empty std::function converts to false, so this says that no handler is set.
    EXPECT_FALSE(archive.OnProgress);
    EXPECT_EQ(archive.ProgressPhase(), ppIdle);
}

}  // namespace
}  // namespace qdx
