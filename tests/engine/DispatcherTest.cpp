/*
 * Checks what becomes of an item text between WriteItem and the item store: line breaks, setting
 * tags, page number tags, header and footer events, and style rows. A test opens a job with
 * BeginJob, writes items, then compares the stored records or the component's fields; the seven
 * settings items that open a job are skipped. Some tests go on to EndJob and then ShowPage or
 * SetCurrentPage, because recorded tags take effect again on replay and page numbers are filled in
 * after the capture.
 */
#include "EngineFixture.h"

#include "engine/ItemDrawing.h"
#include "platform/Errors.h"

namespace qdx::testing {
namespace {

// Texts recorded after the seven settings items of the job start.
std::vector<std::string> HostTexts(const std::vector<std::string>& all)
{
    return std::vector<std::string>(all.begin() + std::min<std::size_t>(7, all.size()), all.end());
}

TEST_F(EngineTest, LineBreaksInCapturedTexts)
{
    // With breaks ignored, CR LF leaves two spaces; otherwise it splits the text into separate
    // items, and blanks leading the next line are dropped. A lone LF is removed under both
    // settings, so um and dois run together.
    struct Case {
        bool ignorarEnter;
        std::string text;
        std::vector<std::string> recorded;
    } cases[] = {
        {true, "um\r\ndois", {"um  dois"}},
        {false, "um\r\ndois", {"um", "dois"}},
        {false, "um\r\n  dois\r\ntres", {"um", "dois", "tres"}},
        {true, "um\ndois", {"umdois"}},
        {false, "um\ndois", {"umdois"}},
    };
    for (const auto& c : cases) {
        plug->BeginJob();
        plug->SetIgnorarEnter(c.ignorarEnter);
        plug->WriteItem(c.text, 0, 10, 20);
        EXPECT_EQ(c.recorded, HostTexts(StoreTexts())) << c.text;
        auto items = StoreItems();
        // The pieces of a split text keep the X and Y of the call; later lines are not moved down.
        for (std::size_t i = 7; i < items.size(); ++i) {
            EXPECT_EQ(10, items[i].X);
            EXPECT_EQ(20, items[i].Y);
        }
        plug->EndJob();
        plug->ClosePreview();
    }
}

TEST_F(EngineTest, SettingTagsAssignTheFieldsDirectly)
{
    plug->BeginJob();
    // The tag takes effect at once, during the capture, and is still stored as one item; 015 reads
    // as 15.
    plug->WriteItem("@SUPERIOR@015", 0, 0, 0);
    EXPECT_EQ(15, plug->MargemSuperior());
    plug->WriteItem("@NAOIMPRIMIVEL@005", 0, 0, 0);
    EXPECT_EQ(5, plug->MargemNaoImprimivel());
    EXPECT_EQ(8, plug->MargemEsquerda());
    plug->WriteItem("@RODAPE@-3", 0, 0, 0);
    EXPECT_EQ(-3, plug->MargemRodape());
    plug->WriteItem("@FORMULARIO@A4", 0, 0, 0);
    EXPECT_EQ("A4", plug->Formulario());
    plug->WriteItem("@ORIENTACAO@002", 0, 0, 0);
    EXPECT_EQ(2, plug->Orientacao());
    // No further tags were recorded by these.
    EXPECT_EQ((std::vector<std::string>{"@SUPERIOR@015", "@NAOIMPRIMIVEL@005", "@RODAPE@-3", "@FORMULARIO@A4",
                                        "@ORIENTACAO@002"}),
              HostTexts(StoreTexts()));

    // Letters, a leading blank and a missing number raise the error without touching the margin,
    // which keeps the 15 set above.
    for (const char* bad : {"@SUPERIOR@abc", "@SUPERIOR@ 15", "@SUPERIOR@"}) {
        EXPECT_THROW(plug->WriteItem(bad, 0, 0, 0), EConvertError) << bad;
        EXPECT_EQ(15, plug->MargemSuperior());
    }
}

TEST_F(EngineTest, SettersRecordTagsWhileACaptureIsOpen)
{
    plug->SetMargemNaoImprimivel(3);  // no job: nothing recorded
    plug->BeginJob();
    // Numbers are recorded padded to three digits, 5 as 005, while the form name is stored as
    // given.
    plug->SetMargemNaoImprimivel(5);
    plug->SetFormulario("Carta");
    plug->SetMargemEsquerda(12);
    plug->SetOrientacao(2);
    EXPECT_EQ((std::vector<std::string>{"@NAOIMPRIMIVEL@005", "@FORMULARIO@Carta", "@ESQUERDA@012", "@ORIENTACAO@002"}),
              HostTexts(StoreTexts()));
    plug->EndJob();
    // Replaying the page applies the recorded values.
    plug->SetMargemNaoImprimivel(9);
    // Moves the field away from its recorded value, so the check after ShowPage passes only if the
    // replay sets Carta again.
    plug->SetFormulario("Personalizado");
    plug->ShowPage(1);
    EXPECT_EQ(5, plug->MargemNaoImprimivel());
    EXPECT_EQ("Carta", plug->Formulario());
    EXPECT_EQ(12, plug->MargemEsquerda());
}

TEST_F(EngineTest, PageSettingAndNumberItems)
{
    // A tag counts wherever it stands in the text, as in a@C@b, and its case matters. The form,
    // new page and line tags do not belong to the group.
    struct Case {
        const char* text;
        bool expected;
    } cases[] = {
        {"@SUPERIOR@010", true}, {"@CABECALHO@1", true},   {"x @PAGINA@", true},      {"@TOTALPAGINAS@", true},
        {"a@C@b", true},         {"@TOTALGRUPO@", true},   {"@CONTAGEMGRUPO@", true}, {"@FORMULARIO@A4", false},
        {"@NOVAPAGINA@", false}, {"@superior@010", false}, {"texto", false},          {"@LINE@100", false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.expected, IsPageSettingOrNumberItem(c.text)) << c.text;
}

TEST_F(EngineTest, PageNumbersAreFilledInOnReplayOnly)
{
    plug->BeginJob();
    plug->WriteItem("Página @PAGINA@ de @TOTALPAGINAS@", 0, 0, 0);
    EXPECT_EQ("Página @PAGINA@ de @TOTALPAGINAS@", plug->SubstitutePageNumbers("Página @PAGINA@ de @TOTALPAGINAS@"));
    // Four breaks make five pages; the last one counts although no text was written to it.
    for (int p = 0; p < 4; ++p) plug->NewPage();
    plug->EndJob();
    EXPECT_EQ("Página @PAGINA@ de @TOTALPAGINAS@", HostTexts(StoreTexts()).at(0));
    plug->SetCurrentPage(2);
    EXPECT_EQ("Página 2 de 5", plug->SubstitutePageNumbers("Página @PAGINA@ de @TOTALPAGINAS@"));
    // Only the first occurrence of the tag is replaced.
    EXPECT_EQ("2 @PAGINA@", plug->SubstitutePageNumbers("@PAGINA@ @PAGINA@"));
    EXPECT_EQ("@C@ @TOTALGRUPO@ @CONTAGEMGRUPO@", plug->SubstitutePageNumbers("@C@ @TOTALGRUPO@ @CONTAGEMGRUPO@"));
}

TEST_F(EngineTest, HeaderAndFooterEventsFrameEachPage)
{
    std::vector<std::string> events;
    // The handler writes through the same component while the header is being raised; that inner
    // item must not raise the header again.
    plug->OnHeader = [&](TQDXPrintPlug& p) {
        events.push_back("header");
        p.WriteItem("Cabeçalho", 0, 0, 0);
    };
    plug->OnBeforeFooter = [&](TQDXPrintPlug&) { events.push_back("before-footer"); };
    plug->OnFooter = [&](TQDXPrintPlug& p) {
        events.push_back("footer");
        p.WriteItem("Rodapé @PAGINA@", 0, 0, 0);
    };
    plug->BeginJob();
    plug->WriteItem("@TOTALGRUPO@", 0, 0, 0);  // a number item raises no header
    EXPECT_TRUE(events.empty());
    plug->WriteItem("corpo 1", 0, 0, 0);
    // NewPage closes page 1 with the two footer events, and EndJob does the same for page 2. The
    // next header waits until an item is written.
    plug->NewPage();
    plug->WriteItem("@NOVAPAGINA@", 0, 0, 0);  // raises the header of page 2
    plug->WriteItem("corpo 2", 0, 0, 0);
    plug->EndJob();
    EXPECT_EQ((std::vector<std::string>{"header", "before-footer", "footer", "header", "before-footer", "footer"}),
              events);

    auto items = StoreItems();
    std::vector<std::pair<std::string, int>> recorded;
    for (std::size_t i = 7; i < items.size(); ++i) recorded.push_back({items[i].Text, items[i].Band});
    std::vector<std::pair<std::string, int>> expected = {
        {"@TOTALGRUPO@", 0},
        {"Cabeçalho", 1},
        {"corpo 1", 0},
        {"Rodapé @PAGINA@", 2},
        // page 2: the page settings again before the header, then the header, then the item
        {"@CABECALHO@000", 0},
        {"@SUPERIOR@008", 0},
        {"@INFERIOR@008", 0},
        {"@ESQUERDA@008", 0},
        {"@NAOIMPRIMIVEL@008", 0},
        {"@ORIENTACAO@001", 0},
        {"@RODAPE@000", 0},
        {"Cabeçalho", 1},
        {"@NOVAPAGINA@", 0},
        {"corpo 2", 0},
        {"Rodapé @PAGINA@", 2}};
    EXPECT_EQ(expected, recorded);
    EXPECT_EQ(2u, plug->PageIndex().size());
    // An entry holds the index of the page's last record: seven settings at 0 to 6, then four
    // items at 7 to 10.
    EXPECT_EQ(10, plug->PageIndex()[0]);
}

TEST_F(EngineTest, AFooterHandlerThatThrowsLeavesTheDefaultStylesRestored)
{
    plug->OnFooter = [](TQDXPrintPlug& p) {
        // The style is changed before the throw, so NewPage has to undo it while still letting the
        // exception reach the caller.
        p.SetCompactado(true);
        throw Exception("falhou");
    };
    plug->BeginJob();
    plug->WriteItem("corpo", 0, 0, 0);
    EXPECT_THROW(plug->NewPage(), Exception);
    EXPECT_FALSE(plug->Compactado());
}

TEST_F(EngineTest, LowerCaseTagsAndLongerNovaPaginaAreText)
{
    plug->BeginJob();
    plug->WriteItem("@superior@015", 0, 0, 0);
    plug->WriteItem("@NOVAPAGINA@x", 0, 0, 0);
    EXPECT_EQ(8, plug->MargemSuperior());
    EXPECT_EQ(0, plug->PageCountClosed());
}

TEST_F(EngineTest, TheSameStyleTwiceAddsOneRow)
{
    plug->BeginJob();
    plug->WriteItem("a", 0, 0, 0);
    plug->WriteItem("b", 0, 0, 0);
    EXPECT_EQ(1u, plug->StyleTable().size());
    plug->SetCompactado(true);
    plug->WriteItem("c", 0, 0, 0);
    EXPECT_EQ(2u, plug->StyleTable().size());
    auto items = StoreItems();
    // The first two host items, records 7 and 8, share row 0; the style change before the third
    // adds row 1.
    EXPECT_EQ(0, items[7].StyleIndex);
    EXPECT_EQ(0, items[8].StyleIndex);
    EXPECT_EQ(1, items[9].StyleIndex);
    EXPECT_EQ("4", plug->StyleTable()[1][0]);
}

}  // namespace
}  // namespace qdx::testing
