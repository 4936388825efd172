// The cache of long documents: inflated once per archive file and read in place after, never
// found again by a changed archive, refusing what the archive refuses, and trimmed oldest first.
#include "archive/ArchiveLoading.h"
#include "archive/ArchiveWriter.h"
#include "archive/DocumentCache.h"
#include "platform/Errors.h"
#include "tests/archive/ArchiveTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qdx {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::ScratchDir;

// XDG_CACHE_HOME pointing into the scratch folder while it lives.
class CacheHome {
public:
    explicit CacheHome(const std::string& path)
    {
        if (const char* old = std::getenv("XDG_CACHE_HOME")) previous_ = old;
        ::setenv("XDG_CACHE_HOME", path.c_str(), 1);
    }
    ~CacheHome()
    {
        if (previous_)
            ::setenv("XDG_CACHE_HOME", previous_->c_str(), 1);
        else
            ::unsetenv("XDG_CACHE_HOME");
    }

private:
    std::optional<std::string> previous_;
};

std::string WriteArchive(const std::string& file, const std::string& document)
{
    TZLBArchiveWriter writer;
    writer.AddData("r.qdx", document);
    writer.AddData("logo.bmp", "BM");
    writer.Write(file);
    return file;
}

std::vector<std::string> Entries(const std::string& dir)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) names.push_back(e.path().filename().string());
    return names;
}

// The document's bytes and the file they were read from.
struct Read {
    std::string bytes;
    std::string file;
};

Read Inflate(const std::string& archive)
{
    const std::unique_ptr<InflatedDocument> document = InflateReportDocument(archive);
    if (!document) return {};
    return {ReadBytes(document->Path()), fs::read_symlink(document->Path()).string()};
}

class DocumentCacheTest : public ::testing::Test {
protected:
    ScratchDir dir;
    CacheHome home{dir / "cache"};
    const std::string long_ = testing::SampleText(kMinCachedDocumentBytes + 1000);
};

TEST_F(DocumentCacheTest, ALongDocumentIsInflatedOnceAndReadInPlaceAfter)
{
    const std::string cache = DocumentCacheDir();
    ASSERT_EQ(dir / "cache/qdxrel/documents/", cache);
    const std::string archive = WriteArchive(dir / "longo.klv", long_);

    const Read first = Inflate(archive);
    EXPECT_TRUE(first.bytes == long_) << first.bytes.size() << " bytes";
    const std::vector<std::string> entries = Entries(cache);
    ASSERT_EQ(1u, entries.size());
    struct stat made {};
    ASSERT_EQ(0, ::stat((cache + entries[0]).c_str(), &made));

    const Read again = Inflate(archive);
    EXPECT_TRUE(again.bytes == long_) << again.bytes.size() << " bytes";
    EXPECT_EQ(cache + entries[0], again.file);
    struct stat read {};
    ASSERT_EQ(0, ::stat((cache + entries[0]).c_str(), &read));
    EXPECT_EQ(made.st_ino, read.st_ino);

    // A short document stays in memory.
    const Read shortOne = Inflate(WriteArchive(dir / "curto.klv", "curto"));
    EXPECT_EQ("curto", shortOne.bytes);
    EXPECT_EQ(1u, Entries(cache).size());
}

// An archive changed after its document was kept is read again: the corrupted one refused as it
// always was, the rewritten one with its new document.
TEST_F(DocumentCacheTest, AChangedArchiveIsReadAgain)
{
    const std::string archive = WriteArchive(dir / "longo.klv", long_);
    ASSERT_TRUE(Inflate(archive).bytes == long_);

    std::string bytes = ReadBytes(archive);
    bytes[bytes.size() / 2] ^= 0x01;
    testing::WriteBytes(archive, bytes);
    try {
        InflateReportDocument(archive);
        ADD_FAILURE() << "the corrupted archive opened";
    } catch (const Exception& e) {
        EXPECT_STREQ("The archive file appears to be corrupted", e.what());
    }

    const std::string other = "Outro" + long_;
    WriteArchive(archive, other);
    EXPECT_TRUE(Inflate(archive).bytes == other);
    EXPECT_EQ(2u, Entries(DocumentCacheDir()).size());
}

// A cache folder others can enter, or none at all, leaves the document in memory.
TEST_F(DocumentCacheTest, WithoutAPrivateCacheFolderTheDocumentStaysInMemory)
{
    const std::string archive = WriteArchive(dir / "longo.klv", long_);
    const std::string cache = DocumentCacheDir();
    ASSERT_FALSE(cache.empty());
    ASSERT_EQ(0, ::chmod(cache.c_str(), 0755));
    EXPECT_EQ("", DocumentCacheDir());
    const Read open = Inflate(archive);
    EXPECT_TRUE(open.bytes == long_);
    EXPECT_EQ(0u, open.file.rfind("/memfd:", 0)) << open.file;
    EXPECT_TRUE(Entries(cache).empty());

    testing::WriteBytes(dir / "file", "not a folder");
    CacheHome notAFolder(dir / "file");
    EXPECT_EQ("", DocumentCacheDir());
    EXPECT_TRUE(Inflate(archive).bytes == long_);
}

TEST_F(DocumentCacheTest, TheEntriesUsedLongestAgoGoFirst)
{
    const std::string cache = DocumentCacheDir();
    ASSERT_FALSE(cache.empty());
    // Written oldest first, each 8 KiB on disk; "b" used since.
    const char* names[] = {"a.qdx", "b.qdx", "c.qdx", "d.qdx"};
    for (int i = 0; i < 4; ++i) {
        testing::WriteBytes(cache + names[i], std::string(8192, 'x'));
        const timespec times[2] = {{0, UTIME_OMIT}, {1000000 + i, 0}};
        ASSERT_EQ(0, ::utimensat(AT_FDCWD, (cache + names[i]).c_str(), times, 0));
    }
    const timespec used[2] = {{0, UTIME_OMIT}, {2000000, 0}};
    ASSERT_EQ(0, ::utimensat(AT_FDCWD, (cache + "b.qdx").c_str(), used, 0));

    TrimDocumentCache(cache, 4 * 8192);
    EXPECT_EQ(4u, Entries(cache).size());
    TrimDocumentCache(cache, 2 * 8192);
    std::vector<std::string> left = Entries(cache);
    std::sort(left.begin(), left.end());
    EXPECT_EQ((std::vector<std::string>{"b.qdx", "d.qdx"}), left);
}

}  // namespace
}  // namespace qdx
