// The document loader against the reference loader it replaced: every fixture of the tree, the
// seed corpora and the regression inputs, and generated documents with their mutations.
#include "FuzzTestSupport.h"
#include "engine/DocumentScanner.h"
#include "engine/ItemLineParser.h"
#include "fuzz/LoaderComparison.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace qdx::fuzz::testing {
namespace {

std::vector<std::string> TreeFixtures()
{
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    for (const char* top : {"examples", "fuzz/corpus", "tests"}) {
        for (const auto& entry : fs::recursive_directory_iterator(fs::path(QDX_SOURCE_DIR) / top)) {
            if (!entry.is_regular_file()) continue;
            std::string ext = entry.path().extension().string();
            std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
            const std::string path = entry.path().string();
            // The regression inputs of the fuzz targets have no extension.
            if (ext == ".qdx" || ext == ".klv" || path.find("/tests/fuzz/inputs/") != std::string::npos)
                files.push_back(path);
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Every comparison runs with the item check on the processor's best instructions and on the
// baseline ones, and with the items shared among threads in pieces of a few bytes, so that
// pieces start inside items over several lines and faults lie in any of them.
struct Pass {
    const char* name;
    ItemCheckPath path;
    std::size_t shareBytes;
    unsigned threads;
};

class LoaderDifferential : public ::testing::TestWithParam<Pass> {
protected:
    void SetUp() override
    {
        SetItemCheckPath(GetParam().path);
        SetItemScanSharing(GetParam().shareBytes, GetParam().threads);
    }
    void TearDown() override
    {
        SetItemCheckPath(ItemCheckPath::Best);
        SetItemScanSharing(kDefaultShare, 0);
    }
    static constexpr std::size_t kDefaultShare = 2u << 20;
};

INSTANTIATE_TEST_SUITE_P(Passes, LoaderDifferential,
                         ::testing::Values(Pass{"Best", ItemCheckPath::Best, 2u << 20, 1},
                                           Pass{"Baseline", ItemCheckPath::Baseline, 2u << 20, 1},
                                           Pass{"Shared", ItemCheckPath::Best, 24, 5}),
                         [](const ::testing::TestParamInfo<Pass>& info) { return info.param.name; });

TEST_P(LoaderDifferential, EveryFixtureSeedAndRegressionInput)
{
    const auto files = TreeFixtures();
    ASSERT_GT(files.size(), 40u);
    for (const auto& file : files) {
        SCOPED_TRACE(file);
        EXPECT_EQ(CompareLoaders(ReadFile(file)), "");
    }
}

// Documents with the forms a loader can get wrong: numbers of every spelling (signs, either
// decimal separator, exponents, more than 19 digits, out of range), texts holding separators,
// items over several lines, every kind of line end, escaped texts, a missing or broken tail.
class DocumentMaker {
public:
    explicit DocumentMaker(unsigned seed) : rng_(seed) {}

    std::string Make()
    {
        clean_ = Chance(2);
        const bool escaped = Chance(4);
        const int pages = Pick(1, 6);
        std::string doc = std::string("QDXPrint") + kSep + "t" + kSep + (Chance(40) ? "2" : "1") + kSep +
                          (escaped ? "qdxesc1" : "") + kSep + Text(escaped) + End();
        doc += "Paginas" + End() + std::to_string(pages - 1) + End();
        int items = 0;
        for (int p = 0; p < pages; ++p) {
            items += Pick(0, 6);
            doc += (Chance(25) ? Number() : std::to_string(Chance(15) ? -1 : items - 1)) + End();
        }
        const int styles = Pick(0, 3);
        doc += "Estilos" + End() + std::to_string(styles - 1) + End();
        for (int s = 0; s < styles; ++s)
            doc += Number() + kSep + "Arial" + kSep + "0" + kSep + "0" + kSep + Number() + kSep + "400" + kSep + "10" +
                   kSep + "0" + End();
        doc += "Itens" + End();
        for (int i = 0; i < items + Pick(0, 2); ++i) doc += Item(escaped, styles);
        if (Chance(6)) doc.resize(static_cast<std::size_t>(Pick(0, static_cast<int>(doc.size()))));
        return doc;
    }

    // Small damage to a document: bytes that matter to the loader put in, taken out or changed.
    std::string Mutate(std::string doc)
    {
        static const std::string kBytes = std::string("\r\n0123456789.,+-eE ") + kSep + '\x1B';
        for (int n = Pick(1, 4); n > 0 && !doc.empty(); --n) {
            const auto at = static_cast<std::size_t>(Pick(0, static_cast<int>(doc.size()) - 1));
            const char c = kBytes[static_cast<std::size_t>(Pick(0, static_cast<int>(kBytes.size()) - 1))];
            switch (Pick(0, 2)) {
            case 0: doc.insert(doc.begin() + static_cast<long>(at), c); break;
            case 1: doc.erase(at, 1); break;
            default: doc[at] = c;
            }
        }
        return doc;
    }

private:
    static constexpr char kSep = static_cast<char>(160);

    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
    bool Chance(int oneIn) { return Pick(1, oneIn) == 1; }

    std::string End()
    {
        switch (Pick(0, 9)) {
        case 0: return "\n";
        case 1: return "\r";
        default: return "\r\n";
        }
    }

    std::string Number()
    {
        static const char* const kForms[] = {"12",         "-3",          "+4,5",    "0.25",
                                             "1e3",        "2,5E-2",      "7.",      ",5",
                                             "1e",         "1e99999",     "--1",     "",
                                             "x",          "1.2.3",       "00012",   "12345678901234567890.5",
                                             "2147483648", "-2147483648", "1e-4950", "3,14159265358979323846"};
        static const char* const kGoodForms[] = {"+4,5",  "0.25",
                                                 "1e3",   "2,5E-2",
                                                 "7.",    ",5",
                                                 "00012", "12345678901234567890.5",
                                                 "-0",    "3,14159265358979323846"};
        if (Chance(3)) return std::to_string(Pick(-5, 300)) + (Chance(2) ? "," + std::to_string(Pick(0, 99)) : "");
        if (clean_) return kGoodForms[Pick(0, static_cast<int>(std::size(kGoodForms)) - 1)];
        return kForms[Pick(0, static_cast<int>(std::size(kForms)) - 1)];
    }

    std::string Text(bool escaped)
    {
        static const char* const kWords[] = {"Cliente", "R$ 12,50", "Total", "ação", "", "{PAGINA}", "  "};
        std::string text = kWords[Pick(0, static_cast<int>(std::size(kWords)) - 1)];
        if (escaped && Chance(3)) text += std::string("\x1Bn\x1Br\x1Bl\x1B") + (Chance(2) ? "e" : "q");
        if (Chance(20)) text += std::string(static_cast<std::size_t>(Pick(240, 300)), 'w');
        return text;
    }

    std::string Item(bool escaped, int styles)
    {
        std::string text = Text(escaped);
        std::string tail = std::to_string(Pick(0, 6)) + kSep +
                           std::to_string(Chance(8) ? Pick(-1, 9) : Pick(0, styles)) + kSep +
                           std::to_string(Pick(0, 2));
        switch (Pick(0, 9)) {
        case 0: text += kSep + std::string("mais texto"); break;  // a separator in the text
        case 1: text += End() + "continua"; break;                // the text goes on
        case 2: return Number() + kSep + Number() + kSep + text + kSep + End() + tail + End();  // field 4 empty
        case 3: tail = Number() + kSep + Number(); break;                                       // no alignment, maybe
        case 4: tail = std::to_string(Pick(0, 6)); break;                                       // no style, no band
        case 5: tail += std::string(1, kSep) + "extra"; break;
        default: break;
        }
        return Number() + kSep + Number() + kSep + text + kSep + tail + End();
    }

    std::mt19937 rng_;
    bool clean_ = false;  // only numbers that convert
};

TEST_P(LoaderDifferential, GeneratedDocumentsAndTheirMutations)
{
    DocumentMaker maker(20261218);
    int compared = 0;
    for (int d = 0; d < 400; ++d) {
        const std::string doc = maker.Make();
        EXPECT_EQ(CompareLoaders(doc), "") << "document " << d << ":\n" << doc;
        for (int m = 0; m < 10; ++m) {
            const std::string mutated = maker.Mutate(doc);
            EXPECT_EQ(CompareLoaders(mutated), "") << "document " << d << ", mutation " << m << ":\n" << mutated;
            ++compared;
        }
        if (HasFailure()) break;
    }
    EXPECT_EQ(compared, 4000);
}

// A document long enough for many blocks of the item index, each page shown out of order.
TEST_P(LoaderDifferential, LongDocumentReadBySeeking)
{
    const char sep = static_cast<char>(160);
    std::string doc = std::string("QDXPrint") + sep + "t" + sep + "1" + sep + sep + "long\r\nPaginas\r\n29\r\n";
    for (int p = 1; p <= 30; ++p) doc += std::to_string(p * 37 - 1) + "\r\n";
    doc += "Estilos\r\n0\r\n3" + std::string(1, sep) + "Arial" + sep + "0" + sep + "0" + sep + "4" + sep + "400" + sep +
           "10" + sep + "0\r\nItens\r\n";
    for (int i = 0; i < 30 * 37; ++i)
        doc += std::to_string(i % 190) + "," + std::to_string(i % 7) + sep + std::to_string(i) + sep + "item " +
               std::to_string(i) + (i % 11 == 0 ? "\r\ncontinued" + std::string(1, sep) : std::string(1, sep)) +
               std::to_string((i % 3) * 2) + sep + "0" + sep + std::to_string(i % 3) + "\r\n";
    EXPECT_EQ(CompareLoaders(doc), "");
}

}  // namespace
}  // namespace qdx::fuzz::testing
