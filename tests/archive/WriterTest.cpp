// The archive writer: what it writes, the reader reads back.
#include "archive/ArchiveWriter.h"
#include "archive/PasswordEntry.h"
#include "archive/ZLIBArchive.h"
#include "platform/Errors.h"
#include "session/Criptografia.h"
#include "tests/archive/ArchiveTestSupport.h"

#include <gtest/gtest.h>

#include <random>

namespace qdx {
namespace {

using testing::ReadBytes;
using testing::ScratchDir;
using testing::WriteBytes;

// Made without a trailing report on its seed, the bytes are the same in every run, because mt19937
// gives a fixed sequence for a fixed seed; a failure can therefore be repeated. Only the low eight
// bits of each number are kept.
std::string RandomBytes(std::size_t size)
{
    std::mt19937 gen(42);
    std::string out(size, '\0');
    for (char& c : out) c = static_cast<char>(gen());
    return out;
}

// Writes the same four entries under six mixes of storage, registry packing and level, then
// compares every record and its data with what went in.
TEST(ArchiveWriter, WhatItWritesReadsBack)
{
    // The edge cases are an entry with no data, noise that deflate cannot shrink, and a name with
    // the single byte F3, which must come back as that byte and not as UTF-8.
    const std::vector<std::pair<std::string, std::string>> entries = {
        {"report.qdx", "QDXPrint\r\n" + testing::SampleText(20000)},
        {"empty.txt", ""},
        {"noise.bin", RandomBytes(70000)},
        {"relat\xF3rio.qdx", "x"},
    };
    struct Case {
        bool stored;
        bool packed;
        TFileCompressionLevel level;
    } cases[] = {{false, true, fcDefault}, {false, false, fcMaximum}, {true, true, fcDefault},
                 {true, false, fcNone},    {false, true, fcNone},     {false, false, fcFastest}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "stored " << c.stored << " packed " << c.packed << " level " << c.level);
        ScratchDir dir;
        TZLBArchiveWriter writer;
        writer.SetStoreEntries(c.stored);
        writer.SetPackRegistry(c.packed);
        writer.SetCompressionLevel(c.level);
        for (const auto& [name, data] : entries) writer.AddData(name, data);
        writer.Write(dir / "out.klv");

        TZLBArchive archive;
        archive.SetCheckCRC(true);
        ASSERT_TRUE(archive.OpenArchive(dir / "out.klv"));
        EXPECT_EQ(archive.Trailer().RegistryPacked, c.packed ? 1 : 0);
        // Fatal on a mismatch, since the loop below uses the archive's index on entries.
        ASSERT_EQ(archive.FileCount(), static_cast<int>(entries.size()));
        for (int i = 0; i < archive.FileCount(); ++i) {
            TZLBFileEntry entry;
            archive.GetFileEntry(i, entry);
            EXPECT_EQ(entry.FileName.Str(), entries[i].first);
            EXPECT_EQ(entry.DataSize, static_cast<std::int32_t>(entries[i].second.size()));
            // The checksum is that of the original data, so it is the same for a stored and a
            // compressed entry.
            EXPECT_EQ(entry.FileCrc, testing::Crc32(entries[i].second));
            // Only SetStoreEntries decides this flag: the cases with fcNone and stored false still
            // expect 0.
            EXPECT_EQ(entry.Stored, c.stored ? 1 : 0);
            TMemoryStream stream;
            EXPECT_TRUE(archive.ExtractToStream(i, stream));
            EXPECT_EQ(stream.Bytes(), entries[i].second);
        }
    }
}

TEST(ArchiveWriter, EntriesFromFilesAndMixedStorage)
{
    ScratchDir dir;
    const std::string big = testing::SampleText(3 * 1024 * 1024 + 17);
    WriteBytes(dir / "big.qdx", big);
    TZLBArchiveWriter writer;
    writer.AddFile("big.qdx", dir / "big.qdx");
    // Stored is set for this entry alone; the one before it keeps the writer's default and is
    // compressed.
    writer.AddFile("copy.qdx", dir / "big.qdx", {.Path = "sub\\", .Stored = true});
    writer.Write(dir / "out.klv");

    TZLBArchive archive;
    archive.SetCheckCRC(true);
    archive.SetExtractWithPath(true);
    archive.OpenArchive(dir / "out.klv");
    // Neither x nor x/sub exists yet, so extraction has to make both, taking the backslash in the
    // path as a folder separator.
    archive.ExtractAll(dir / "x/");
    EXPECT_EQ(ReadBytes(dir / "x/big.qdx"), big);
    EXPECT_EQ(ReadBytes(dir / "x/sub/copy.qdx"), big);
    TZLBFileEntry first, second;
    archive.GetFileEntry(0, first);
    archive.GetFileEntry(1, second);
    EXPECT_EQ(first.Stored, 0);
    // The gap between the two offsets stands for the room the first entry takes: it must be below
    // 1572872, half of 3145745 bytes.
    EXPECT_LT(second.DataOffset - first.DataOffset, static_cast<std::int32_t>(big.size()) / 2);  // compressed
    EXPECT_EQ(second.Stored, 1);
    EXPECT_EQ(second.FilePath.Str(), "sub\\");
}

TEST(ArchiveWriter, ReservedFieldsAreZero)
{
    ScratchDir dir;
    TZLBArchiveWriter writer;
    // An unpacked registry lets the records be read straight from the file, record i at
    // RegistryOffset + i * kZLBFileEntrySize.
    writer.SetPackRegistry(false);
    writer.AddData("a.qdx", "abc");
    writer.AddData("b.qdx", "defg");
    writer.Write(dir / "out.klv");
    const std::string bytes = ReadBytes(dir / "out.klv");
    const TZLBTrailer t = testing::ReadTrailer(bytes);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(t.Reserved1), 8), std::string(8, '\0'));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(t.Reserved2), 15), std::string(15, '\0'));
    EXPECT_EQ(t.EntryCount, 2);
    // The archive checksum covers everything before the trailer, registry included.
    EXPECT_EQ(t.ArchiveCrc, testing::Crc32(bytes.substr(0, bytes.size() - kZLBTrailerSize)));
    for (int i = 0; i < 2; ++i) {
        const std::string record = bytes.substr(t.RegistryOffset + i * kZLBFileEntrySize, kZLBFileEntrySize);
        EXPECT_EQ(record.substr(516, 4), std::string(4, '\0'));        // Reserved
        EXPECT_EQ(record.substr(529, 3), std::string(3, '\0'));        // padding
        // One length byte and the five characters of "a.qdx" take offsets 0 to 5; the other 250
        // bytes, up to offset 255, must be zero.
        EXPECT_EQ(record.substr(1 + 5, 250), std::string(250, '\0'));  // after the name
    }
}

TEST(ArchiveWriter, RefusesNamesTheReaderWouldRefuse)
{
    TZLBArchiveWriter writer;
    // The last name needs its explicit length 3, or the string would end at the NUL and be a valid
    // "a". The 256 characters are one more than the accepted 255 tested below.
    for (const std::string& name : {std::string(), std::string("."), std::string(".."), std::string("a/b"),
                                    std::string("a\\b"), std::string(256, 'n'), std::string("a\0b", 3)}) {
        EXPECT_THROW(writer.AddData(name, "x"), Exception) << name;
    }
    EXPECT_THROW(writer.AddData("a", "x", {.Path = "..\\up"}), Exception);
    EXPECT_NO_THROW(writer.AddData(std::string(255, 'n'), "x"));
}

TEST(ArchiveWriter, AFailedWriteKeepsThePreviousArchive)
{
    ScratchDir dir;
    WriteBytes(dir / "out.klv", "previous");
    TZLBArchiveWriter writer;
    writer.AddData("a.qdx", "abc");
    // Adding a missing file does not throw; the error comes from Write, after a valid entry has
    // been queued.
    writer.AddFile("b.qdx", dir / "missing.qdx");
    EXPECT_THROW(writer.Write(dir / "out.klv"), EInOutError);
    EXPECT_EQ(ReadBytes(dir / "out.klv"), "previous");
    // No partial file may be left beside the old archive either.
    EXPECT_EQ(testing::DirNames(dir.Path()), std::vector<std::string>{"out.klv"});
}

TEST(ArchiveWriter, PasswordEntryFollowsTheOthersUnderTheArchivesName)
{
    const std::string key = "MRT5813";
    ScratchDir dir;
    TZLBArchiveWriter writer;
    // Added first and without a name: the entry still lands at index 1, after the data, and is
    // named after the file given to Write plus ".passwd".
    writer.AddPasswordEntry(MakePasswordFileContent({"first", "Segunda 2"}, key));
    writer.AddData("Vendas.qdx", "QDXPrint\r\n");
    writer.Write(dir / "Vendas.KLV");

    TZLBArchive archive;
    archive.OpenArchive(dir / "Vendas.KLV");
    int index = -1;
    ASSERT_TRUE(FindPasswordEntry(archive, dir / "Vendas.KLV", index));
    EXPECT_EQ(index, 1);
    TZLBFileEntry entry;
    archive.GetFileEntry(1, entry);
    EXPECT_EQ(entry.FileName.Str(), "Vendas.KLV.passwd");

    std::string content;
    ASSERT_TRUE(ReadPasswordEntry(dir / "Vendas.KLV", content));
    // "first" is 5 bytes and "Segunda 2" is 9, each followed by CR LF: 18 in all. Passwords keep
    // their length and the line ends stay readable.
    ASSERT_EQ(content.size(), 5 + 2 + 9 + 2u);
    EXPECT_EQ(content.substr(5, 2), "\r\n");
    EXPECT_TRUE(PasswordMatches(content, "Segunda 2", key));
    EXPECT_FALSE(PasswordMatches(content, "segunda 2", key));
}

}  // namespace
}  // namespace qdx
