// Loading a report archive, finding its password entry, and the directory helpers.
#include "archive/ArchiveLoading.h"
#include "archive/ArchiveWriter.h"
#include "archive/PasswordEntry.h"
#include "archive/ZLIBArchive.h"
#include "platform/Errors.h"
#include "platform/Limits.h"
#include "platform/TempDir.h"
#include "tests/archive/ArchiveTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace qdx {
namespace {

using testing::DirNames;
using ::testing::ElementsAre;
using testing::Fixture;
using testing::ReadBytes;
using testing::ScratchDir;
using ::testing::UnorderedElementsAre;

// Each row is run into a fresh directory, and the returned path must be that directory plus the
// document's name as the archive spells it. The second row shows the choice: FIRST.QDX and
// second.qdx both qualify, and the earlier one wins although its extension is in capitals. Without
// a document the result is the directory plus the archive's own file name, and nothing is written
// there.
TEST(ExtractReportArchive, ExtractsEverythingAndNamesTheDocument)
{
    struct Case {
        const char* archive;
        std::string document;
        std::vector<std::string> files;
    } cases[] = {
        {"two_packed.klv", "a.qdx", {"a.qdx", "b.bmp"}},
        {"upper_then_lower.klv", "FIRST.QDX", {"FIRST.QDX", "readme.txt", "second.qdx"}},
        // Without the document, whose load can only fail, the entries are checked, not written.
        {"no_document.klv", "no_document.klv", {}},
        {"cp1252_name.klv", "relat\xC3\xB3rio \xE2\x82\xAC.qdx", {"relat\xC3\xB3rio \xE2\x82\xAC.qdx"}},
    };
    // Taken once before the loop, so a load that moved the process to another directory fails
    // here, even if a later load moved it back.
    const std::filesystem::path cwd = std::filesystem::current_path();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.archive);
        ScratchDir dir;
        // The result is compared with plain concatenation, so the subdirectory's path has to end
        // with '/'.
        const std::string dest = MakeTempSubdir(dir.Path(), "load");
        EXPECT_EQ(ExtractReportArchive(Fixture(c.archive), dest), dest + c.document);
        EXPECT_EQ(DirNames(dest), c.files);
        EXPECT_EQ(std::filesystem::current_path(), cwd);
    }
}

// Covers the stages at which a load can stop: no file under the name, a file that is no archive,
// no name, and an archive that opens but holds an entry that does not inflate. Only the last has
// its message checked, since it carries the index of the failing entry.
TEST(ExtractReportArchive, ReaderErrorsPropagate)
{
    ScratchDir dir;
    EXPECT_THROW(ExtractReportArchive(dir / "missing.klv", dir.Path()), Exception);
    EXPECT_THROW(ExtractReportArchive(Fixture("plain.qdx"), dir.Path()), Exception);
    EXPECT_THROW(ExtractReportArchive("", dir.Path()), Exception);  // no archive is open
    try {
        ExtractReportArchive(Fixture("not_zlib.klv"), dir.Path());
        FAIL();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "File (0) is corrupt");
    }
}

// What a load reads of an archive through a folder: the named document's bytes, or the error.
std::string ThroughFolder(const std::string& archive)
{
    // The directory goes when this function returns, so the document is read before that and
    // handed back by value.
    ScratchDir dir;
    try {
        const std::string document = ExtractReportArchive(archive, dir.Path());
        // A path comes back even when the archive has no document, so the file's existence
        // decides. The prefixes keep a document whose text looks like an error message from
        // comparing equal to a real error.
        return testing::Exists(document) ? "document " + ReadBytes(document) : "no document";
    } catch (const std::exception& e) {
        return std::string("error ") + e.what();
    }
}

// The same through memory; nothing when memory cannot stand in for the folder.
std::optional<std::string> ThroughMemory(const std::string& archive)
{
    try {
        const std::unique_ptr<InflatedDocument> document = InflateReportDocument(archive);
        // Null means that memory declines the archive, which is kept apart from an error: an error
        // has to match the folder's, a null only has to be expected.
        if (!document) return std::nullopt;
        // The document object stays in scope until its bytes are read, because its path is only
        // good for reading while it lives.
        return "document " + ReadBytes(document->Path());
    } catch (const std::exception& e) {
        return std::string("error ") + e.what();
    }
}

// Runs each archive through memory and through a folder and demands the same document or the same
// message. The built archives each put one trouble before, after or on top of the document; the
// fixtures then widen the comparison without a fixed expectation.
TEST(InflateReportDocument, TheFoldersDocumentOrErrorWhereverMemoryStandsIn)
{
    ScratchDir dir;
    // Writes an archive into the scratch directory, lets damage change its finished bytes if
    // given, and returns its path, so that a row of the table can build its own file.
    const auto build = [&](const std::string& name, const std::vector<std::pair<std::string, std::string>>& entries,
                           const std::function<void(std::string&)>& damage = {}) {
        TZLBArchiveWriter writer;
        // EditRawRecord works on a raw registry only, so the records must not be packed.
        writer.SetPackRegistry(false);
        for (const auto& [entry, data] : entries) writer.AddData(entry, data);
        writer.Write(dir / name);
        if (damage) {
            std::string bytes = ReadBytes(dir / name);
            damage(bytes);
            testing::WriteBytes(dir / name, bytes);
        }
        return dir / name;
    };
    // Entry index's data spoilt: its first bytes are no zlib stream.
    const auto spoil = [](int index) {
        // The index is copied into the returned function because that function runs after spoil
        // has returned; the archive's bytes are taken by reference so that the change reaches the
        // caller.
        return [index](std::string& bytes) {
            // The data is spoilt inside the edit, before the archive CRC is refreshed. The archive
            // therefore still opens, and the failure comes from inflating the entry, not from the
            // integrity check.
            testing::EditRawRecord(bytes, index, [&bytes](TZLBFileEntry& e) {
                // Four bytes replace four, so no offset moves. A zlib stream cannot begin with
                // 0xFF, because the low four bits of its first byte must be 8.
                bytes.replace(static_cast<std::size_t>(e.DataOffset), 4, "\xFF\xFF\xFF\xFF");
            });
        };
    };
    const std::string text = testing::SampleText(5000);
    struct Case {
        std::string archive;
        // Whether memory is expected to stand in at all; a refused archive counts as true, since
        // the refusal is then reported by memory itself.
        bool inMemory;
    } cases[] = {
        {build("one.klv", {{"r.qdx", text}}), true},
        {build("later_replaces.klv", {{"r.qdx", "first"}, {"x.bin", "x"}, {"r.qdx", text}}), true},
        {build("case_differs.klv", {{"r.qdx", text}, {"R.QDX", "other"}}), true},
        {build("corrupt_before.klv", {{"x.bin", text}, {"r.qdx", text}}, spoil(0)), true},
        {build("corrupt_after.klv", {{"r.qdx", text}, {"x.bin", text}}, spoil(1)), true},
        {build("bad_name_after.klv", {{"r.qdx", text}, {"x.bin", "x"}},
               [](std::string& bytes) {
                   // The name is changed in the finished record, so the entry's data stays good
                   // and only a name that climbs out of the folder is left to object to.
                   testing::EditRawRecord(bytes, 1, [](TZLBFileEntry& e) { e.FileName.Assign("../x.bin"); });
               }),
         true},
        {build("long_name.klv", {{"r.qdx", text}, {std::string(200, '\xE9') + ".bin", "x"}}), false},
        {build("no_document.klv", {{"readme.txt", text}}), false},
        {build("named_like_itself.klv", {{"named_like_itself.klv", text}}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.archive);
        const std::optional<std::string> inMemory = ThroughMemory(c.archive);
        EXPECT_EQ(inMemory.has_value(), c.inMemory);
        // Where memory declines there is nothing to compare, and the folder's own result is not
        // checked.
        if (inMemory) {
            EXPECT_EQ(*inMemory, ThroughFolder(c.archive));
        }
    }
    // Every fixture: where memory stands in, it reads what the folder holds.
    for (const auto& entry : std::filesystem::directory_iterator(QDX_ARCHIVE_FIXTURES)) {
        if (entry.path().extension() != ".klv") continue;
        SCOPED_TRACE(entry.path().string());
        // Fixtures that memory declines are passed over, so a new fixture needs no entry in a
        // table.
        if (const std::optional<std::string> inMemory = ThroughMemory(entry.path().string())) {
            EXPECT_EQ(*inMemory, ThroughFolder(entry.path().string()));
        }
    }
}

// Of a line past the document line bound only enough is kept in memory for the reader to refuse
// it; the folder keeps everything. Faults behind the line are still found.
TEST(InflateReportDocument, KeepsOfAnOverlongLineOnlyWhatRefusesIt)
{
    ScratchDir dir;
    const std::size_t bound = kMaxDocumentLineBytes;
    // Four short lines ended by CR, LF and CRLF. The length of a line has to start again at each
    // kind of ending, or the cut below would fall too early.
    const std::string head = "header\rcr\nlf\r\ncrlf\r\n";
    // Three times the bound, so most of the line is to be dropped: with a bound of B, B + 2 bytes
    // stay and 2B - 2 go.
    const std::string huge(3 * bound, 'x');
    // What memory should hold when the long line follows the head: the head whole, then the line's
    // first bytes, and nothing that came after them.
    const auto cut = [&](std::size_t kept) { return head + std::string(kept, 'x'); };
    // The rows fix where the cut falls. A line of bound + 1 bytes and its line end is kept whole,
    // while a longer one stops at bound + 2. A later entry of the same name replaces the cut one
    // completely, and a long line in another entry changes nothing.
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> entries;
        std::string kept;     // what memory holds; empty: what the folder holds
        bool longer = false;  // the entry's size one byte more than its data
    } cases[] = {
        {"cut.klv", {{"r.qdx", head + huge + "\r\nItens\r\n"}}, cut(bound + 2)},
        {"first_line.klv", {{"r.qdx", huge}}, std::string(bound + 2, 'x')},
        // One byte past the bound and then a line end: kept whole, refused all the same.
        {"at_bound.klv", {{"r.qdx", head + std::string(bound + 1, 'x') + "\nafter"}}, ""},
        {"later_replaces.klv", {{"r.qdx", head + huge}, {"r.qdx", head + "short\r\n"}}, ""},
        {"cut_then_other.klv", {{"r.qdx", head + huge}, {"x.bin", huge}}, cut(bound + 2)},
        {"corrupt_behind.klv", {{"r.qdx", head + huge}}, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TZLBArchiveWriter writer;
        writer.SetPackRegistry(false);
        for (const auto& [entry, data] : c.entries) writer.AddData(entry, data);
        writer.Write(dir / c.name);
        if (c.longer) {
            std::string bytes = ReadBytes(dir / c.name);
            // The record now promises one byte more than the stream gives. That shows only at the
            // stream's end, far behind the cut, so memory has to go on inflating after it stops
            // keeping bytes.
            testing::EditRawRecord(bytes, 0, [](TZLBFileEntry& e) { ++e.DataSize; });
            testing::WriteBytes(dir / c.name, bytes);
        }
        const std::optional<std::string> inMemory = ThroughMemory(dir / c.name);
        // Stops here on null, because the value is dereferenced below.
        ASSERT_TRUE(inMemory.has_value());
        const std::string folder = ThroughFolder(dir / c.name);
        if (c.longer) {
            EXPECT_EQ(folder, "error File (0) is corrupt");
        }
        if (c.kept.empty()) {
            // Compared as a plain condition, so a failure prints two sizes and not the whole
            // texts.
            EXPECT_TRUE(*inMemory == folder) << inMemory->size() << " bytes, not " << folder.size();
        } else {
            // The rows with a cut have the document as their first entry, and the folder must hold
            // all of it.
            EXPECT_EQ(folder, "document " + c.entries.front().second);
            EXPECT_TRUE(*inMemory == "document " + c.kept) << inMemory->size() << " bytes";
        }
    }
}

// The archive is opened from a stream, then the name is given to a damaged file. Extraction to a
// stream and to a directory must both go on reading the first file, and a new stream on the same
// name must be refused.
TEST(OpenArchiveStream, EveryReadGoesToTheFileOpenedOnceNotToItsName)
{
    ScratchDir dir;
    TZLBArchiveWriter writer;
    writer.AddData("r.qdx", testing::SampleText(3000));
    writer.Write(dir / "a.klv");
    const std::string whole = ReadBytes(dir / "a.klv");
    std::string damaged = whole;
    damaged[100] = static_cast<char>(damaged[100] ^ 1);

    // Declared before the archive, so the stream outlives the reader that uses it.
    TFileStream file(dir / "a.klv", TFileStream::Mode::OpenRead);
    TZLBArchive archive;
    ASSERT_TRUE(archive.OpenArchiveStream(dir / "a.klv", file));
    EXPECT_EQ(archive.ArchiveFile(), dir / "a.klv");
    // Another file under the name changes nothing of what was opened.
    ::unlink((dir / "a.klv").c_str());
    // The name was unlinked first, so this makes a new file. Writing over the old one would change
    // the very bytes the open stream reads.
    testing::WriteBytes(dir / "a.klv", damaged);
    // The second round shows that extraction finds its place in the stream again after an earlier
    // read has moved it.
    for (int round = 0; round < 2; ++round) {
        TMemoryStream out;
        ASSERT_TRUE(archive.ExtractToStream(0, out));
        EXPECT_EQ(out.Bytes(), testing::SampleText(3000));
    }
    ScratchDir dest;
    archive.ExtractAll(dest.Path());
    EXPECT_EQ(ReadBytes(dest / "r.qdx"), testing::SampleText(3000));

    // A damaged stream is refused as a damaged file is, and the archive stays closed.
    TFileStream bad(dir / "a.klv", TFileStream::Mode::OpenRead);
    TZLBArchive other;
    try {
        other.OpenArchiveStream(dir / "a.klv", bad);
        ADD_FAILURE() << "a damaged archive opened";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "The archive file appears to be corrupted");
    }
    EXPECT_TRUE(other.ArchiveFile().empty());
}

// Each row lists the entries in archive order and the index that should be found. The archive's
// own name goes before another name's entry even when it comes later, as in the row expecting 2.
// Among entries that differ only in case the first wins, not the exact spelling, and a bare
// .passwd does not count.
TEST(PasswordEntry, FoundByTheArchivesFileNameIgnoringCaseElseAnyPasswordEntry)
{
    struct Case {
        std::vector<std::string> entries;
        int expected;  // -1: none
    } cases[] = {
        {{"Vendas.qdx"}, -1},
        {{"Vendas.qdx", "Vendas.KLV.passwd"}, 1},
        {{"Vendas.qdx", "VENDAS.klv.PASSWD"}, 1},
        {{"Vendas.qdx", "Vendas.KLV.passwd.bak"}, -1},
        {{"Vendas.KLV.passwd.bak", "vendas.klv.passwd", "Vendas.KLV.passwd"}, 1},
        // packed as another name and renamed: still protected, own name first
        {{"Vendas.qdx", "Antigo.KLV.passwd"}, 1},
        {{"Outro.KLV.passwd", "Vendas.qdx", "Vendas.KLV.passwd"}, 2},
        {{"Vendas.qdx", ".passwd"}, -1},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        TZLBArchiveWriter writer;
        for (const std::string& name : c.entries) writer.AddData(name, "line\r\n");
        writer.Write(dir / "Vendas.KLV");
        TZLBArchive archive;
        archive.OpenArchive(dir / "Vendas.KLV");
        // A value no lookup returns, so the check below can tell that the index is left alone when
        // nothing is found.
        int index = -7;
        EXPECT_EQ(FindPasswordEntry(archive, dir / "Vendas.KLV", index), c.expected >= 0) << c.entries.back();
        EXPECT_EQ(index, c.expected >= 0 ? c.expected : -7);
        std::string content = "untouched";
        // Reads by file name, independently of the archive opened above, and must likewise leave
        // the content untouched when there is no entry.
        EXPECT_EQ(ReadPasswordEntry(dir / "Vendas.KLV", content), c.expected >= 0);
        EXPECT_EQ(content, c.expected >= 0 ? "line\r\n" : "untouched");
    }
    EXPECT_EQ(PasswordEntryName("/some/where/Vendas.KLV"), "Vendas.KLV.passwd");
}

// Recursing adds what lies in subdirectories, and saving paths adds the subdirectories' own names;
// the four rows cross the two settings. With both set, s/b comes first and then a, .hidden and s
// in some order.
TEST(ListFiles, DeeperLevelsComeFirst)
{
    ScratchDir tree;
    const std::string d = tree.Path() + "d";
    ::mkdir(d.c_str(), 0700);
    ::mkdir((d + "/s").c_str(), 0700);
    testing::WriteBytes(d + "/a", "");
    testing::WriteBytes(d + "/.hidden", "");
    testing::WriteBytes(d + "/s/b", "");

    struct Case {
        bool recurse, save;
        std::vector<std::string> deeper;  // in this order, first
        std::vector<std::string> level;   // then these, in the file system's order
    } cases[] = {
        {false, false, {}, {d + "/a", d + "/.hidden"}},
        {false, true, {}, {d + "/a", d + "/.hidden", d + "/s"}},
        {true, false, {d + "/s/b"}, {d + "/a", d + "/.hidden"}},
        {true, true, {d + "/s/b"}, {d + "/a", d + "/.hidden", d + "/s"}},
    };
    for (const Case& c : cases) {
        // A trailing slash must not change the listed names, for instance by doubling the
        // separator.
        for (const std::string& dir : {d, d + "/"}) {
            SCOPED_TRACE(::testing::Message() << "recurse " << c.recurse << " save " << c.save << " " << dir);
            TZLBArchive archive;
            archive.SetRecursePaths(c.recurse);
            archive.SetSavePaths(c.save);
            // The entry already present must stay in front, since ListFiles appends to the list it
            // is given.
            std::vector<std::string> list = {"kept"};
            archive.ListFiles(dir, list);
            // Stops on a wrong length, because the iterator ranges below reach that far into the
            // list. For the last row it is 1 + 1 + 3 = 5.
            ASSERT_EQ(list.size(), 1 + c.deeper.size() + c.level.size());
            EXPECT_EQ(list[0], "kept");
            EXPECT_EQ(std::vector<std::string>(list.begin() + 1, list.begin() + 1 + c.deeper.size()), c.deeper);
            EXPECT_THAT(std::vector<std::string>(list.begin() + 1 + c.deeper.size(), list.end()),
                        ::testing::UnorderedElementsAreArray(c.level));
        }
    }
    TZLBArchive archive;
    std::vector<std::string> none;
    // A missing directory gives an empty list and no exception.
    archive.ListFiles(tree / "missing", none);
    EXPECT_TRUE(none.empty());
}

TEST(GetTempFile, MakesANewEmptyFileInThePrivateDirectory)
{
    TZLBArchive archive;
    std::string a, b;
    archive.GetTempFile(a);
    archive.GetTempFile(b);
    // The first file still exists when the second is asked for, so the names have to differ.
    EXPECT_NE(a, b);
    for (const std::string& name : {a, b}) {
        // A search from the end limited to position 0 finds the prefix only at the very start of
        // the name.
        EXPECT_EQ(name.rfind(ProcessTempDir() + "ZLB", 0), 0u) << name;
        EXPECT_EQ(ReadBytes(name), "");
        ::unlink(name.c_str());
    }
}

}  // namespace
}  // namespace qdx
