// Extraction into files and streams: targets, replacement, events, progress, CRC and damage.
#include "archive/ArchiveWriter.h"
#include "archive/ZLIBArchive.h"
#include "platform/Errors.h"
#include "tests/archive/ArchiveTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <csignal>

namespace qdx {
namespace {

using ::testing::ElementsAre;
using testing::Exists;
using testing::Fixture;
using testing::ProgressLog;
using testing::ReadBytes;
using testing::ScratchDir;
using testing::WriteBytes;

// Read from the fixture on first use and then shared by the tests as the expected content of
// a.qdx.
const std::string& Doc()
{
    static const std::string doc = ReadBytes(Fixture("two_packed.a.qdx"));
    return doc;
}
const std::string& Bmp()
{
    static const std::string bmp = ReadBytes(Fixture("two_packed.b.bmp"));
    return bmp;
}

// Runs f and returns the message as a copy, since the exception ends with the handler. Other
// exception types pass through and fail the test, and "(no error)" makes a missing failure visible
// in the comparison.
template <typename F>
std::string ErrorOf(F&& f)
{
    try {
        f();
    } catch (const Exception& e) {
        return e.what();
    }
    return "(no error)";
}

// Percentages reported for one progress text.
std::vector<int> PercentagesOf(const ProgressLog& log, const std::string& text)
{
    // Keeps the order of the reports. An empty result means that the text was never reported.
    std::vector<int> out;
    for (const auto& [msg, pct] : log)
        if (msg == text) out.push_back(pct);
    return out;
}

TEST(ExtractAll, WritesEveryEntryAndReportsEachFile)
{
    ScratchDir dir;
    const std::string dest = dir / "out/";  // created when missing
    TZLBArchive archive;
    archive.OpenArchive(Fixture("two_packed.klv"));
    std::vector<std::string> extracted;
    archive.OnFileExtracted = [&](const std::string& name) { extracted.push_back(name); };
    ProgressLog log;
    testing::RecordProgress(archive, log);

    archive.ExtractAll(dest);

    EXPECT_EQ(ReadBytes(dest + "a.qdx"), Doc());
    EXPECT_EQ(ReadBytes(dest + "b.bmp"), Bmp());  // stored: byte for byte
    // The events follow the order of the entries and give the destination with the entry name
    // appended.
    EXPECT_THAT(extracted, ElementsAre(dest + "a.qdx", dest + "b.bmp"));
    EXPECT_THAT(PercentagesOf(log, "Extracting a.qdx"), ElementsAre(100));  // 3010 bytes: one block
    EXPECT_THAT(PercentagesOf(log, "Extracting b.bmp"), ElementsAre(100));
    // One report for each entry, then the idle report that carries the archive's own name and 0.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].first, "Extracting a.qdx");
    EXPECT_EQ(log[2], std::make_pair(Fixture("two_packed.klv"), 0));
    EXPECT_EQ(archive.ProgressPhase(), ppIdle);
    EXPECT_EQ(archive.FileCount(), 2);  // still open
}

TEST(ExtractAll, WithoutTrailingSlashTheEventNameRunsOn)
{
    ScratchDir dir;
    const std::string dest = dir / "out";
    TZLBArchive archive;
    archive.OpenArchive(Fixture("two_raw.klv"));
    std::vector<std::string> extracted;
    archive.OnFileExtracted = [&](const std::string& name) { extracted.push_back(name); };
    archive.ExtractAll(dest);
    EXPECT_EQ(ReadBytes(dest + "/a.qdx"), Doc());
    // The event name is the destination and the entry name simply joined, giving "outa.qdx",
    // although the file itself is written to out/a.qdx.
    EXPECT_THAT(extracted, ElementsAre(dest + "a.qdx", dest + "b.bmp"));
}

TEST(Extraction, ProgressOfA10000ByteEntry)
{
    ScratchDir dir;
    TZLBArchive archive;
    archive.OpenArchive(Fixture("tenk.klv"));
    ProgressLog log;
    testing::RecordProgress(archive, log);
    archive.ExtractAll(dir.Path());
    // Blocks are 4096 bytes: 4096 of 10000 is 40.96 percent, reported as 41; 8192 is 81.92,
    // reported as 82; the last 1808 bytes bring it to 100. The values are rounded, not cut off.
    EXPECT_THAT(PercentagesOf(log, "Extracting big.qdx"), ElementsAre(41, 82, 100));
    EXPECT_EQ(log.back(), std::make_pair(Fixture("tenk.klv"), 0));

    log.clear();
    TMemoryStream stream;
    EXPECT_TRUE(archive.ExtractToStream(0, stream));
    EXPECT_EQ(log, (ProgressLog{{"Extracting big.qdx", 41}, {"Extracting big.qdx", 82}, {"Extracting big.qdx", 100}}));
    // Unlike ExtractAll and ExtractFile, ExtractToStream ends without an idle report and leaves
    // the phase at ppExtract.
    EXPECT_EQ(archive.ProgressPhase(), ppExtract);
    EXPECT_EQ(stream.Size(), 10000);

    log.clear();
    archive.ExtractFile(dir.Path(), 0);
    EXPECT_EQ(log.back(), std::make_pair(Fixture("tenk.klv"), 0));
    EXPECT_EQ(archive.ProgressPhase(), ppIdle);
}

TEST(Extraction, AnEmptyEntryGivesAnEmptyFileWithoutProgress)
{
    ScratchDir dir;
    TZLBArchive archive;
    archive.SetCheckCRC(true);
    archive.OpenArchive(Fixture("zero_size.klv"));
    ProgressLog log;
    testing::RecordProgress(archive, log);
    archive.ExtractAll(dir.Path());
    EXPECT_TRUE(Exists(dir / "empty.qdx"));
    EXPECT_EQ(ReadBytes(dir / "empty.qdx"), "");
    // With no data there is no block to report, so only the closing idle report arrives. The CRC
    // check is on and accepts the empty content.
    EXPECT_EQ(log, (ProgressLog{{Fixture("zero_size.klv"), 0}}));
}

TEST(Extraction, PathsCollapseAndEntryDirectoriesAreCreated)
{
    ScratchDir dir;
    TZLBArchive archive;
    archive.SetExtractWithPath(true);
    archive.OpenArchive(Fixture("with_path.klv"));  // FilePath "\sub\deeper\"
    archive.ExtractAll(dir.Path());
    // The backslashes of the stored path became directory separators, and both levels were
    // created.
    EXPECT_EQ(ReadBytes(dir / "sub/deeper/a.qdx"), Doc());

    // ExtractFile creates them too, with ExtractWithPath.
    ScratchDir other;
    archive.ExtractFile(other / "x", 0);
    EXPECT_EQ(ReadBytes(other / "x/sub/deeper/a.qdx"), Doc());

    // Runs of separators collapse: the target handed to OnReplaceFile shows it.
    archive.SetExtractWithPath(false);
    std::string asked;
    archive.OnReplaceFile = [&](const std::string& target, bool& replace) {
        asked = target;
        replace = true;
    };
    // The handler is asked only about targets that exist, so a file has to be in place first.
    WriteBytes(dir / "a.qdx", "old");
    // Path() already ends with a slash, so the destination ends with three, yet the handler sees a
    // single one.
    archive.ExtractAll(dir.Path() + "//");
    EXPECT_EQ(asked, dir / "a.qdx");
    EXPECT_EQ(ReadBytes(dir / "a.qdx"), Doc());
}

TEST(Extraction, DestinationWithoutSeparatorStillKeepsTheEntryPathInside)
{
    ScratchDir dir;
    TZLBArchiveWriter writer;
    writer.AddData("a.qdx", "data", {.Path = "sub"});
    writer.Write(dir / "p.klv");
    TZLBArchive archive;
    archive.SetExtractWithPath(true);
    archive.OpenArchive(dir / "p.klv");
    archive.ExtractAll(dir / "dest");
    EXPECT_EQ(ReadBytes(dir / "dest/sub/a.qdx"), "data");
    // Joining "dest" and "sub" without a separator would have put the entry in a sibling directory
    // of this name.
    EXPECT_FALSE(Exists(dir / "destsub"));
}

TEST(Extraction, ReplacingExistingFiles)
{
    struct Case {
        const char* name;
        int handler;  // -1: none, 0: answers false, 1: answers true
        bool overwritten;
    } cases[] = {{"no handler", -1, true}, {"handler says no", 0, false}, {"handler says yes", 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        WriteBytes(dir / "a.qdx", "previous");
        TZLBArchive archive;
        archive.OpenArchive(Fixture("two_packed.klv"));
        std::vector<std::string> asked, extracted;
        if (c.handler >= 0)
            archive.OnReplaceFile = [&](const std::string& target, bool& replace) {
                // The flag arrives as false, so a handler that leaves it alone declines the
                // replacement.
                EXPECT_FALSE(replace);
                asked.push_back(target);
                replace = c.handler == 1;
            };
        archive.OnFileExtracted = [&](const std::string& name) { extracted.push_back(name); };
        ProgressLog log;
        testing::RecordProgress(archive, log);
        archive.ExtractAll(dir.Path());
        EXPECT_EQ(ReadBytes(dir / "a.qdx"), c.overwritten ? Doc() : "previous");
        if (c.handler >= 0) {
            EXPECT_THAT(asked, ElementsAre(dir / "a.qdx"));  // b.bmp did not exist
        }
        // A declined entry raises no extracted event and no progress, while b.bmp, which is new,
        // is still written.
        EXPECT_EQ(extracted.size(), c.overwritten ? 2u : 1u);
        EXPECT_EQ(PercentagesOf(log, "Extracting a.qdx").empty(), !c.overwritten);

        // ExtractFile asks the same way.
        asked.clear();
        // ExtractAll has just written b.bmp, so it is set back to a known text; otherwise a
        // declined replacement would look the same as a performed one.
        WriteBytes(dir / "b.bmp", "previous");
        archive.ExtractFile(dir.Path(), 1);
        EXPECT_EQ(ReadBytes(dir / "b.bmp"), c.overwritten ? Bmp() : "previous");
    }
}

TEST(Extraction, CrcCheck)
{
    // Entry 0 of wrong_crc.klv has a wrong FileCrc; its data is whole.
    ScratchDir dir;
    TZLBArchive archive;
    archive.OpenArchive(Fixture("wrong_crc.klv"));
    // The CRC is not compared unless SetCheckCRC(true) was called, so the wrong value goes
    // unnoticed here.
    archive.ExtractAll(dir / "unchecked/");
    EXPECT_EQ(ReadBytes(dir / "unchecked/a.qdx"), Doc());

    archive.SetCheckCRC(true);
    std::vector<std::string> extracted;
    archive.OnFileExtracted = [&](const std::string& name) { extracted.push_back(name); };
    // ExtractAll words a CRC mismatch as "is corrupt", whereas ExtractFile and ExtractToStream
    // below say "failed CRC check".
    EXPECT_EQ(ErrorOf([&] { archive.ExtractAll(dir / "all/"); }), "File (0) is corrupt");
    EXPECT_EQ(ReadBytes(dir / "all/a.qdx"), Doc());  // the written file stays
    EXPECT_FALSE(Exists(dir / "all/b.bmp"));         // later entries are not extracted
    EXPECT_TRUE(extracted.empty());

    EXPECT_EQ(ErrorOf([&] { archive.ExtractFile(dir.Path(), 0); }), "File (0) failed CRC check");
    // The comparison comes after writing, so a failed check does not remove the file.
    EXPECT_EQ(ReadBytes(dir / "a.qdx"), Doc());
    TMemoryStream stream;
    EXPECT_EQ(ErrorOf([&] { archive.ExtractToStream(0, stream); }), "File (0) failed CRC check");

    // A good entry passes.
    archive.ExtractFile(dir.Path(), 1);
    EXPECT_EQ(ReadBytes(dir / "b.bmp"), Bmp());
}

TEST(ExtractToStream, AppendsAtThePositionAndChecksTheWholeStream)
{
    TZLBArchive archive;
    archive.OpenArchive(Fixture("two_packed.klv"));
    TMemoryStream stream(std::string("old data"));
    // Extraction starts at the stream's current position. Without this seek past the 8 bytes, the
    // old text would be overwritten.
    stream.Seek(8);
    EXPECT_TRUE(archive.ExtractToStream(1, stream));
    EXPECT_EQ(stream.Bytes(), "old data" + Bmp());
    EXPECT_EQ(stream.Position(), 8 + 1024);

    // In the middle: written over from there.
    TMemoryStream middle(std::string("abc"));
    middle.Seek(1);
    archive.ExtractToStream(1, middle);
    // Only the byte before position 1 survives: "b" and "c" are overwritten by the first bytes of
    // the entry.
    EXPECT_EQ(middle.Bytes(), "a" + Bmp());

    archive.SetCheckCRC(true);
    TMemoryStream empty;
    EXPECT_TRUE(archive.ExtractToStream(1, empty));
    TMemoryStream prefilled(std::string("x"));
    prefilled.Seek(1);
    // The CRC is taken over the whole stream, not just the bytes added, so the leading "x" makes
    // an undamaged entry fail. With checking on, the target stream should start out empty.
    EXPECT_EQ(ErrorOf([&] { archive.ExtractToStream(1, prefilled); }), "File (1) failed CRC check");
    EXPECT_EQ(prefilled.Bytes(), "x" + Bmp());
}

TEST(Extraction, TheAdlerChecksumAtTheStreamsEndIsNotRelied)
{
    ScratchDir dir;
    TZLBArchive archive;
    // The entry's own CRC is compared and matches, so success here shows that the wrong Adler
    // value in the zlib stream is not what decides.
    archive.SetCheckCRC(true);
    archive.OpenArchive(Fixture("bad_adler.klv"));
    archive.ExtractAll(dir.Path());
    EXPECT_EQ(ReadBytes(dir / "a.qdx"), Doc());
}

TEST(Extraction, DamagedEntriesAreCorrupt)
{
    const char* files[] = {"truncated_entry.klv", "short_stream.klv", "not_zlib.klv", "huge_datasize.klv"};
    for (const char* file : files) {
        SCOPED_TRACE(file);
        ScratchDir dir;
        TZLBArchive archive;
        archive.OpenArchive(Fixture(file));
        std::vector<std::string> extracted;
        archive.OnFileExtracted = [&](const std::string& name) { extracted.push_back(name); };
        ProgressLog log;
        testing::RecordProgress(archive, log);
        EXPECT_EQ(ErrorOf([&] { archive.ExtractAll(dir.Path()); }), "File (0) is corrupt");
        EXPECT_TRUE(Exists(dir / "a.qdx"));  // the partial file stays
        // The extracted event is raised only for an entry that finished, not for the partial file.
        EXPECT_TRUE(extracted.empty());
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back(), std::make_pair(Fixture(file), 0));  // the idle state is still reported
        // The failure leaves the archive open, which the two further extractions below depend on.
        EXPECT_EQ(archive.FileCount(), 1);

        TMemoryStream stream;
        EXPECT_EQ(ErrorOf([&] { archive.ExtractToStream(0, stream); }), "File (0) is corrupt");
        EXPECT_EQ(ErrorOf([&] { archive.ExtractFile(dir.Path(), 0); }), "File (0) is corrupt");
    }
}

TEST(Extraction, AStoredEntryPastTheEndComesOutShort)
{
    ScratchDir dir;
    TZLBArchiveWriter writer;
    writer.SetPackRegistry(false);
    writer.AddData("s.bin", "stored bytes", {.Stored = true});
    writer.Write(dir / "s.klv");
    std::string bytes = ReadBytes(dir / "s.klv");
    // Claims 100000 bytes for an entry that stores 12, so reading runs into the end of the archive
    // file.
    testing::EditRawRecord(bytes, 0, [](TZLBFileEntry& e) { e.DataSize = 100000; });
    WriteBytes(dir / "s.klv", bytes);

    TZLBArchive archive;
    archive.OpenArchive(dir / "s.klv");
    TMemoryStream stream;
    // For a stored entry a short read is no error in itself: with the CRC check off the call still
    // returns true.
    EXPECT_TRUE(archive.ExtractToStream(0, stream));
    EXPECT_EQ(stream.Bytes().substr(0, 12), "stored bytes");
    EXPECT_LT(stream.Size(), 100000);
    archive.SetCheckCRC(true);
    TMemoryStream checked;
    // The same extraction now fails, because the stream also holds the archive bytes that follow
    // the entry's 12.
    EXPECT_EQ(ErrorOf([&] { archive.ExtractToStream(0, checked); }), "File (0) failed CRC check");
}

TEST(Extraction, OperationFailuresAndTheirMessages)
{
    ScratchDir dir;
    TZLBArchive closed;
    TMemoryStream stream;
    EXPECT_EQ(ErrorOf([&] { closed.ExtractAll(dir.Path()); }), "No archive is currently open");
    EXPECT_EQ(ErrorOf([&] { closed.ExtractFile(dir.Path(), 0); }), "No archive is currently open");
    // The index is what gets reported here: a closed archive has no entries, so even 0 is out of
    // range.
    EXPECT_EQ(ErrorOf([&] { closed.ExtractToStream(0, stream); }), "Index out of bounds");

    TZLBArchive archive;
    archive.OpenArchive(Fixture("two_packed.klv"));
    // The values just outside the valid indexes 0 and 1.
    for (int index : {-1, 2}) {
        EXPECT_EQ(ErrorOf([&] { archive.ExtractFile(dir.Path(), index); }), "Index out of bounds");
        EXPECT_EQ(ErrorOf([&] { archive.ExtractToStream(index, stream); }), "Index out of bounds");
    }
    // Refused calls leave the destination untouched.
    EXPECT_TRUE(testing::DirNames(dir.Path()).empty());

    // The destination lies below a plain file.
    WriteBytes(dir / "file", "x");
    EXPECT_EQ(ErrorOf([&] { archive.ExtractAll(dir / "file/sub/"); }), "Unable to create destination path");
    // ExtractFile creates directories only with this option, so without it the call would not
    // reach this message.
    archive.SetExtractWithPath(true);
    EXPECT_EQ(ErrorOf([&] { archive.ExtractFile(dir / "file/sub/", 0); }), "Unable to create destination path");
    archive.SetExtractWithPath(false);

    // The archive file went away after it was opened.
    ScratchDir other;
    WriteBytes(other / "gone.klv", ReadBytes(Fixture("two_packed.klv")));
    TZLBArchive gone;
    gone.OpenArchive(other / "gone.klv");
    ::unlink((other / "gone.klv").c_str());
    // The / operator binds tighter than +, so the path is joined before the text around it.
    const std::string message = "Unable to open file (" + other / "gone.klv" + ")";
    // The file is opened by name again for each extraction, so having opened the archive earlier
    // does not help once the name is gone.
    EXPECT_EQ(ErrorOf([&] { gone.ExtractAll(other.Path()); }), message);
    EXPECT_EQ(ErrorOf([&] { gone.ExtractFile(other.Path(), 0); }), message);
    EXPECT_EQ(ErrorOf([&] { gone.ExtractToStream(0, stream); }), message);
    EXPECT_TRUE(testing::DirNames(other.Path()).empty());
}

TEST(Extraction, FileSystemErrorsWhileCreatingATargetPropagate)
{
    ScratchDir dir;
    ::mkdir((dir / "a.qdx").c_str(), 0700);  // a directory where the file should go
    TZLBArchive archive;
    archive.OpenArchive(Fixture("two_packed.klv"));
    ProgressLog log;
    testing::RecordProgress(archive, log);
    EXPECT_THROW(archive.ExtractAll(dir.Path()), EInOutError);
    // Creating the target fails before the first block, so no "Extracting" report appears, but the
    // idle report still does.
    EXPECT_EQ(log, (ProgressLog{{Fixture("two_packed.klv"), 0}}));
    EXPECT_THROW(archive.ExtractFile(dir.Path(), 0), EInOutError);

    // Without ExtractWithPath, ExtractFile creates no directory.
    EXPECT_THROW(archive.ExtractFile(dir / "missing", 0), EInOutError);
    EXPECT_FALSE(Exists(dir / "missing"));
}

TEST(Extraction, AFailingProgressHandlerMakesTheEntryCorrupt)
{
    ScratchDir dir;
    TZLBArchive archive;
    archive.OpenArchive(Fixture("tenk.klv"));
    archive.OnProgress = [](const std::string& msg, int pct) {
        // 82 is the second report of this entry, after 4096 bytes have already been written.
        if (pct == 82) throw std::runtime_error("cancelled");
    };
    // The handler's std::runtime_error does not reach the caller: it comes out as the same error
    // that damaged data gives.
    EXPECT_EQ(ErrorOf([&] { archive.ExtractAll(dir.Path()); }), "File (0) is corrupt");
    // The first block, written before the failing report, stays.
    EXPECT_EQ(ReadBytes(dir / "big.qdx").size(), 4096u);
}

TEST(Extraction, AFullDeviceMakesTheEntryCorrupt)
{
    TZLBArchive archive;
    archive.OpenArchive(Fixture("tenk.klv"));
    // On Linux this device can be opened for writing, but writes to it fail as if the disk were
    // full.
    TFileStream full("/dev/full", TFileStream::Mode::OpenWrite);
    EXPECT_EQ(ErrorOf([&] { archive.ExtractToStream(0, full); }), "File (0) is corrupt");
}

// Runs in a child process, so the limit binds nobody else. 0 when the entry failed as corrupt
// and the file kept what fitted under the limit.
int ExtractUnderFileSizeLimit(const std::string& dest)
{
    // The default action of this signal would kill the process at the limit. Ignored, it lets the
    // write fail with an error that the extraction can report.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    // 5000 falls inside the second block: the first 4096 bytes fit, and then 904 more. The file
    // size checked below thus shows that a partly written block is kept.
    limit.rlim_cur = limit.rlim_max = 5000;
    // Code 2 tells a limit that could not be set apart from a wrong extraction result, which gives
    // 1.
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
    TZLBArchive archive;
    archive.OpenArchive(Fixture("tenk.klv"));
    const std::string error = ErrorOf([&] { archive.ExtractAll(dest); });
    return error == "File (0) is corrupt" && ReadBytes(dest + "big.qdx").size() == 5000 ? 0 : 1;
}

TEST(Extraction, AFileSizeLimitLeavesThePartialFile)
{
    ScratchDir dir;
    // _Exit ends the child without running exit handlers or static destructors, so nothing set up
    // by the parent process is torn down there.
    EXPECT_EXIT(std::_Exit(ExtractUnderFileSizeLimit(dir.Path())), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace qdx
