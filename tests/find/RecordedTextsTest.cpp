// The texts read from a page's records against the texts its replay hands the text device, page
// for page, over the report fixtures and over documents of every kind of record: the same
// wherever the records answer, and no answer wherever the replay fails.
#include "find/RecordedTexts.h"

#include "device/TextDevice.h"
#include "engine/TQDXPrintPlug.h"
#include "platform/testing/RecordingDeviceContext.h"
#include "session/ReportSession.h"
#include "tests/engine/EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace qdx::testing {
namespace {

namespace fs = std::filesystem;

// Row 0 in all of the documents built here, so a record that names no style uses it.
const std::string kArial = Fields({"3", "Arial", "0", "0", "0", "400", "0", "16777215"});

// A document whose pages hold the given records (text and style row; X, Y and band follow the
// record's place on its page).
struct Record {
    std::string text;
    // Index into the styles handed to Document, counted from 0; it is not checked there, so a test
    // can name a row that does not exist.
    int style = 0;
};
// The page and style counts are written as the index of the last one, so both lists need at least
// one element: an empty one would wrap the unsigned size minus 1 to a huge number.
std::string Document(const std::vector<std::vector<Record>>& pages, const std::vector<std::string>& styles = {kArial})
{
    std::string doc = Fields({"QDXPrint", "x", "1", "y", "Teste"}) + "\r\np\r\n" + std::to_string(pages.size() - 1) + "\r\n";
    // Each page is stored as the index of its last record, counted through the whole document:
    // pages of 6, 1 and 1 records give 5, 6 and 7.
    int last = -1;
    for (const auto& page : pages) {
        last += static_cast<int>(page.size());
        doc += std::to_string(last) + "\r\n";
    }
    doc += "s\r\n" + std::to_string(styles.size() - 1) + "\r\n";
    for (const std::string& style : styles) doc += style + "\r\n";
    doc += "i\r\n";
    for (const auto& page : pages) {
        // Y starts again on each page and runs 10, 17, 24 and so on, so the first two records of a
        // page get "1" as their last field and the later ones "0".
        int y = 10;
        for (const Record& record : page) {
            doc += Fields({"20", std::to_string(y), record.text, "0", std::to_string(record.style), y < 20 ? "1" : "0"}) +
                   "\r\n";
            y += 7;
        }
    }
    return doc;
}

// A test opens a document with Open, then CompareEveryPage asks RecordedTexts and the replay for
// the same pages of the same session. No expected texts are written down: the replay is the
// reference.
class RecordedTextsTest : public ServicesTest {
protected:
    RecordedTextsTest() : ServicesTest("findtest") {}

    void TearDown() override
    {
        // The session was built on Services(), so it goes before the base class tears down.
        session.reset();
        ServicesTest::TearDown();
    }

    void Open(const std::string& path)
    {
        // Each call starts a new session, so nothing set on the plug for one document carries over
        // to the next.
        session = std::make_unique<ReportSession>(Services());
        session->Open(path, [] { return std::optional<std::string>("segredo"); });
    }
    std::string Write(const std::string& document) { return ServicesTest::Write("report.qdx", document); }

    // Page's texts as the preview's replay hands them to the text device; nothing when the
    // replay fails.
    std::optional<std::vector<std::string>> Replayed(int page)
    {
        RecordingDeviceContext measure;
        // Only the text device's pages are read afterwards, so the calls made on this context need
        // not be kept.
        measure.recording = false;
        TextDevice device(measure);
        try {
            session->RenderPage(page, device, session->ShownTransform());
        } catch (const std::exception&) {
            // Any standard exception counts as a failed replay, and texts placed before it are
            // dropped: a page gives all its texts or none.
            return std::nullopt;
        }
        std::vector<std::string> texts;
        // One page was rendered, so the first is the one asked for. The order of the items is
        // kept, and the comparison depends on it.
        for (const PlacedText& item : device.Pages().front()) texts.push_back(item.text);
        return texts;
    }

    // Compares every page; which pages the records answered for, as "1" and "0".
    std::string CompareEveryPage(const std::string& what)
    {
        RecordedTexts recorded(session->Plug());
        std::string answered;
        // Pages count from 1, so the answer for page n is character n - 1 of the string.
        for (int page = 1; page <= session->Plug().PageCount(); ++page) {
            const std::optional<std::vector<std::string>> fast = recorded.Page(page);
            const std::optional<std::vector<std::string>> replayed = Replayed(page);
            answered += fast ? '1' : '0';
            // A page that replays but gets no answer from the records is no failure here; it only
            // shows as "0", and the caller decides whether that is right.
            if (!replayed) {
                EXPECT_FALSE(fast) << what << ", page " << page << ": the replay fails";
            } else if (fast) {
                EXPECT_EQ(*fast, *replayed) << what << ", page " << page;
            }
        }
        return answered;
    }

    std::unique_ptr<ReportSession> session;
};

TEST_F(RecordedTextsTest, TheSameTextsAsTheReplayOnEveryFixture)
{
    std::vector<fs::path> fixtures;
    for (const char* folder : {"examples", "fuzz/corpus", "tests"})
        for (const auto& entry : fs::recursive_directory_iterator(fs::path(QDX_SOURCE_DIR) / folder)) {
            std::string extension = entry.path().extension().string();
            // Lower case first, so that an extension such as ".QDX" is found too.
            std::transform(extension.begin(), extension.end(), extension.begin(), ::tolower);
            if (entry.is_regular_file() && (extension == ".qdx" || extension == ".klv")) fixtures.push_back(entry.path());
        }
    // Directory iteration has no fixed order; sorting keeps the order of failures the same between
    // runs.
    std::sort(fixtures.begin(), fixtures.end());
    ASSERT_FALSE(fixtures.empty());
    int opened = 0;
    for (const fs::path& fixture : fixtures) {
        try {
            Open(fixture.string());
        } catch (const std::exception&) {
            continue;  // a fixture of a damaged file
        }
        ++opened;
        const std::string answered = CompareEveryPage(fixture.string());
        // The sample is read from its records alone.
        if (fixture.filename() == "Vendas.qdx") {
            EXPECT_EQ(answered, "1111");
        }
    }
    // Files that do not open are skipped above, so without this bound the test would pass even if
    // none opened.
    EXPECT_GT(opened, 10);
}

TEST_F(RecordedTextsTest, TheSameTextsAsTheReplayForEveryKindOfRecord)
{
    const std::string pitch = Fields({"3", "Draft 12cpi", "0", "0", "0", "400", "0", "16777215"});
    // Has the form of a pitch font, but with letters where the number belongs.
    const std::string noPitch = Fields({"3", "Draft xxcpi", "0", "0", "0", "400", "0", "16777215"});
    const std::string zeroPitch = Fields({"3", "Draft 0cpi", "0", "0", "0", "400", "0", "16777215"});
    const struct {
        const char* what;
        // One document per case, so a page that cannot be answered also shows whether its
        // neighbours still are: in the third case only the first and last of nine pages give "1".
        std::vector<std::vector<Record>> pages;
        std::vector<std::string> styles;
        std::string answered;  // per page, "1" where the records answer
    } cases[] = {
        {"placeholders, in texts and in tags",
         {{{"Página @PAGINA@ de @TOTALPAGINAS@"}, {"@PAGINA@ e @PAGINA@"}, {"@TOTALPAGINAS@@TOTALPAGINAS@"},
           {"@ZEBR@02010Pág. @PAGINA@"}, {"@C@ @TOTALGRUPO@ @CONTAGEMGRUPO@"}, {"@RODAPE@010"}},
          {{"@TOTALPAGINAS@/@PAGINA@"}},
          {{"@PAGINA@"}}},
         {kArial},
         "111"},
        {"every tag, and texts that only look like one",
         {{{"@CABECALHO@010"}, {"@SUPERIOR@005"}, {"@INFERIOR@005"}, {"@ESQUERDA@010"}, {"@NAOIMPRIMIVEL@003"},
           {"@RODAPE@008"}, {"@ORIENTACAO@000"}, {"@FORMULARIO@A4"}, {"@LINE@100000"}, {"@LINE@"},
           {"@RECT@050010"}, {"@RECT@050010@3"}, {"@BMP@^logo@050020"}, {"@DESLOCAY@"}, {"@GOTOY@"},
           {"@ZEBR@01150Faixa"}, {"@ZEBR@03150"}, {"@NOVAPAGINA@"}, {""}, {"@"}, {"@desconhecido@ texto"},
           {"@novapagina@"}, {"Itens"}}},
         {kArial},
         "1"},
        {"tags whose numbers do not convert: the replay fails on their page only",
         {{{"antes"}},
          {{"antes"}, {"@RECT@abc010"}},
          {{"@LINE@1x0000"}},
          {{"@ZEBR@xx150Faixa"}},
          {{"@ZEBR@01x50Faixa"}},
          {{"@SUPERIOR@abc"}},
          {{"@ORIENTACAO@"}},
          {{"@RECT@050010@x"}},
          {{"depois"}}},
         {kArial},
         "100000001"},
        {"styles: a pitch font, one without a pitch, one of pitch 0, a row that is not there",
         {{{"doze", 1}}, {{"sem", 2}}, {{"zero", 3}}, {{"fora", 7}}, {{"@GOTOY@", 2}}, {{"fim", 0}}},
         {kArial, pitch, noPitch, zeroPitch},
         "100001"},
    };
    for (const auto& c : cases) {
        try {
            Open(Write(Document(c.pages, c.styles)));
        } catch (const std::exception& e) {
            // Unlike a damaged fixture, a document built here has to open, so an exception is a
            // failure; the remaining cases still run.
            ADD_FAILURE() << c.what << ": " << e.what();
            continue;
        }
        EXPECT_EQ(CompareEveryPage(c.what), c.answered) << c.what;
    }
}

TEST_F(RecordedTextsTest, TheCharacterGridLeavesTheTextsToTheReplay)
{
    Open(Write(Document({{{"texto"}}})));
    RecordedTexts recorded(session->Plug());
    // Shows that the page is answered before the mode changes, so the refusal at the end can only
    // come from the mode.
    ASSERT_TRUE(recorded.Page(1));
    // Page numbers on either side of the single page give no answer rather than an exception.
    EXPECT_FALSE(recorded.Page(0));
    EXPECT_FALSE(recorded.Page(2));
    session->Plug().SetModoMatricial(true);
    // The same object is asked again, so the mode has to be looked up at each call and not
    // remembered from construction.
    EXPECT_FALSE(recorded.Page(1));
}

}  // namespace
}  // namespace qdx::testing
