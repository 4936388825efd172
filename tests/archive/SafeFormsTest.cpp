// Entry names and paths come from outside: nothing may be written outside the destination.
#include "archive/ArchiveWriter.h"
#include "archive/ZLIBArchive.h"
#include "platform/Errors.h"
#include "tests/archive/ArchiveTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace qdx {
namespace {

using testing::DirNames;
using ::testing::ElementsAre;
using testing::Exists;
using testing::Fixture;
using ::testing::IsEmpty;
using testing::ReadBytes;
using testing::ScratchDir;

std::string ErrorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const Exception& e) {
        return e.what();
    }
    return "(no error)";
}

// unsafe_names.klv: 0 "ok.qdx", then "../escape.txt", "sub/inner.txt", "back\slash.txt", "..",
// ".", "" and "nul<NUL>.txt".
TEST(SafeNames, UnsafeEntryNamesNeverReachTheDisk)
{
    ScratchDir root;
    const std::string dest = root / "dest/";
    ::mkdir(dest.c_str(), 0700);
    TZLBArchive archive;
    archive.OpenArchive(Fixture("unsafe_names.klv"));
    ASSERT_EQ(archive.FileCount(), 8);
    for (bool withPath : {false, true}) {
        archive.SetExtractWithPath(withPath);
        for (int i = 1; i < 8; ++i) {
            EXPECT_EQ(ErrorOf([&] { archive.ExtractFile(dest, i); }),
                      "File (" + std::to_string(i) + ") has an invalid name");
        }
    }
    EXPECT_THAT(DirNames(dest), IsEmpty());
    EXPECT_THAT(DirNames(root.Path()), ElementsAre("dest"));

    // ExtractAll writes the good entry, then stops at the first bad one.
    EXPECT_EQ(ErrorOf([&] { archive.ExtractAll(dest); }), "File (1) has an invalid name");
    EXPECT_THAT(DirNames(dest), ElementsAre("ok.qdx"));
    EXPECT_THAT(DirNames(root.Path()), ElementsAre("dest"));
    // The stream of a badly named entry is still readable.
    TMemoryStream stream;
    EXPECT_TRUE(archive.ExtractToStream(1, stream));
    EXPECT_EQ(stream.Bytes(), "bad");
}

TEST(SafeNames, EntryPathsMayNotLeadUpwards)
{
    ScratchDir root;
    const std::string dest = root / "a/b/dest/";
    ::mkdir((root / "a").c_str(), 0700);
    ::mkdir((root / "a/b").c_str(), 0700);
    TZLBArchive archive;
    archive.OpenArchive(Fixture("unsafe_path.klv"));  // FilePath "\..\..\outside\"
    archive.SetExtractWithPath(true);
    EXPECT_EQ(ErrorOf([&] { archive.ExtractAll(dest); }), "File (0) has an invalid path");
    EXPECT_EQ(ErrorOf([&] { archive.ExtractFile(dest, 0); }), "File (0) has an invalid path");
    EXPECT_THAT(DirNames(root.Path()), ElementsAre("a"));
    EXPECT_THAT(DirNames(root / "a"), ElementsAre("b"));
    EXPECT_THAT(DirNames(root / "a/b"), IsEmpty());  // refused before anything was made

    // Without ExtractWithPath the path is ignored.
    archive.SetExtractWithPath(false);
    archive.ExtractAll(dest);
    EXPECT_EQ(ReadBytes(dest + "escape.txt"), "bad");
}

TEST(SafeNames, LinksInTheDestinationAreNotFollowed)
{
    ScratchDir root;
    const std::string dest = root / "dest/";
    const std::string outside = root / "outside/";
    ::mkdir(dest.c_str(), 0700);
    ::mkdir(outside.c_str(), 0700);

    // A directory link on the entry's path.
    ASSERT_EQ(::symlink(outside.c_str(), (dest + "sub").c_str()), 0);
    testing::WriteBytes(outside + "a.qdx", "victim");
    TZLBArchiveWriter writer;
    writer.AddData("a.qdx", "payload", {.Path = "sub"});
    writer.Write(root / "p.klv");
    TZLBArchive archive;
    archive.SetExtractWithPath(true);
    archive.OpenArchive(root / "p.klv");
    EXPECT_EQ(ErrorOf([&] { archive.ExtractAll(dest); }), "File (0) has an invalid path");

    // A link in place of the target file.
    archive.SetExtractWithPath(false);
    ASSERT_EQ(::symlink((outside + "a.qdx").c_str(), (dest + "a.qdx").c_str()), 0);
    EXPECT_THROW(archive.ExtractAll(dest), EInOutError);
    EXPECT_THROW(archive.ExtractFile(dest, 0), EInOutError);
    EXPECT_EQ(ReadBytes(outside + "a.qdx"), "victim");
    EXPECT_THAT(DirNames(outside), ElementsAre("a.qdx"));

    // A hard link in place of the target file, and a FIFO (whose open must not wait).
    ASSERT_EQ(::unlink((dest + "a.qdx").c_str()), 0);
    ASSERT_EQ(::link((outside + "a.qdx").c_str(), (dest + "a.qdx").c_str()), 0);
    EXPECT_EQ(ErrorOf([&] { archive.ExtractAll(dest); }),
              "Cannot create file " + dest + "a.qdx: the file has other hard links");
    EXPECT_THROW(archive.ExtractFile(dest, 0), EInOutError);
    EXPECT_EQ(ReadBytes(outside + "a.qdx"), "victim");
    ASSERT_EQ(::unlink((dest + "a.qdx").c_str()), 0);
    ASSERT_EQ(::mkfifo((dest + "a.qdx").c_str(), 0600), 0);
    EXPECT_EQ(ErrorOf([&] { archive.ExtractAll(dest); }), "Cannot create file " + dest + "a.qdx: not a regular file");

    // A file of its own is replaced as before.
    ASSERT_EQ(::unlink((dest + "a.qdx").c_str()), 0);
    testing::WriteBytes(dest + "a.qdx", "an older and longer content");
    archive.ExtractAll(dest);
    EXPECT_EQ(ReadBytes(dest + "a.qdx"), "payload");
}

TEST(SafeNames, Cp1252NamesBecomeUtf8FileNames)
{
    ScratchDir dir;
    TZLBArchive archive;
    archive.OpenArchive(Fixture("cp1252_name.klv"));
    std::vector<std::string> extracted;
    archive.OnFileExtracted = [&](const std::string& name) { extracted.push_back(name); };
    testing::ProgressLog log;
    testing::RecordProgress(archive, log);
    archive.ExtractAll(dir.Path());
    const std::string utf8 = "relat\xC3\xB3rio \xE2\x82\xAC.qdx";
    EXPECT_THAT(DirNames(dir.Path()), ElementsAre(utf8));
    EXPECT_THAT(extracted, ElementsAre(dir / utf8));
    EXPECT_EQ(log.front().first, "Extracting " + utf8);
    TZLBFileEntry entry;
    archive.GetFileEntry(0, entry);
    EXPECT_EQ(entry.FileName.Str(), "relat\xF3rio \x80.qdx");  // the record keeps its bytes
}

}  // namespace
}  // namespace qdx
