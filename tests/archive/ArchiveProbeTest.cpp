// The cheap probe never turns away a file the archive reader would open: over every fixture and
// many trailers made to disagree with their files, a "no" from the probe comes only where
// OpenArchive fails too, and the probe says "no" to plain documents without reading them whole.
#include "ArchiveTestSupport.h"
#include "archive/ArchiveProbe.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

namespace qdx::testing {
namespace {

bool Opens(const std::string& file)
{
    TZLBArchive archive;
    try {
        return archive.OpenArchive(file);
    } catch (const std::exception&) {
        return false;
    }
}

std::vector<std::string> FixtureArchives()
{
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(QDX_ARCHIVE_FIXTURES))
        if (e.path().extension() == ".klv") files.push_back(e.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

TEST(ArchiveProbe, AgreesWithTheReaderOnEveryFixtureAndDamagedTrailer)
{
    ScratchDir dir;
    std::mt19937 rng(12);
    int refused = 0, compared = 0;
    const auto check = [&](const std::string& bytes, const std::string& what) {
        const std::string file = dir / "probe.klv";
        WriteBytes(file, bytes);
        const bool opens = Opens(file);
        const bool may = MayBeArchive(file);
        EXPECT_TRUE(may || !opens) << what;
        refused += may ? 0 : 1;
        ++compared;
    };
    const auto fixtures = FixtureArchives();
    ASSERT_GT(fixtures.size(), 20u);
    for (const auto& fixture : fixtures) {
        const std::string bytes = ReadBytes(fixture);
        check(bytes, fixture);
        if (bytes.size() < kZLBTrailerSize) continue;
        for (int k = 0; k < 60; ++k) {
            std::string edited = bytes;
            TZLBTrailer t = ReadTrailer(edited);
            switch (k % 4) {
            case 0: t.EntryCount = static_cast<std::int32_t>(rng() % 40) - 2; break;
            case 1: t.RegistryOffset = static_cast<std::int32_t>(rng() % (bytes.size() + 600)) - 2; break;
            case 2: t.RegistryPacked = static_cast<std::uint8_t>(rng() % 2); break;
            default: t.EntryCount = static_cast<std::int32_t>(rng());
            }
            WriteTrailer(edited, t);
            // Most keep a matching CRC, so the reader goes on to the registry.
            if (k % 5 != 0) RefreshArchiveCrc(edited);
            check(edited, fixture + " edit " + std::to_string(k));
        }
        check(bytes.substr(0, kZLBTrailerSize - 1), fixture + " cut short");
    }
    EXPECT_GT(refused, 0);
    EXPECT_GT(compared, 1000);
}

TEST(ArchiveProbe, TurnsAwayDocumentsAndWhatIsNoFile)
{
    ScratchDir dir;
    const std::string sep(1, static_cast<char>(160));
    const std::string doc = dir / "report.qdx";
    std::string text =
        "QDXPrint" + sep + "x" + sep + "1" + sep + sep + "T\r\nPaginas\r\n0\r\n0\r\nEstilos\r\n-1\r\nItens\r\n";
    // Texts long enough that the trailer's count and offset fall into them: a positive count and
    // an offset far past the end. (A count with its top bit set skips the registry, and then
    // only the CRC can tell.)
    for (int i = 0; i < 200; ++i)
        text += "1" + sep + "2" + sep + "Total do cliente " + std::to_string(1000 + i) + " em dezembro" + sep + "0" +
                sep + "0" + sep + "0\r\n";
    WriteBytes(doc, text);
    EXPECT_FALSE(MayBeArchive(doc));
    EXPECT_FALSE(MayBeArchive(dir / "missing.klv"));
    EXPECT_FALSE(MayBeArchive(dir.Path()));
    EXPECT_FALSE(MayBeArchive(""));
    EXPECT_TRUE(MayBeArchive(Fixture("two_raw.klv")));
    EXPECT_TRUE(MayBeArchive(Fixture("ten_packed.klv")));
}

}  // namespace
}  // namespace qdx::testing
