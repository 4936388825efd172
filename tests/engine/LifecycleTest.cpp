/*
 * Follows a print component through the stages of a job and checks what each leaves behind.
 * BeginJob opens the printer, takes over its page size and starts a capture; WriteItem then adds
 * records to the item store. EndJob turns the output to the screen and creates the preview, and
 * ClosePreview deletes the store and gives back the page size set earlier. The tests depend on
 * that order, and on a new BeginJob first closing a preview that is still open.
 */
#include "EngineFixture.h"

#include "platform/Errors.h"

namespace qdx::testing {
namespace {

TEST_F(EngineTest, ANewComponentHasTheDefaults)
{
    const TQDXPrintPlug& p = *plug;
    EXPECT_EQ("Personalizado", p.Formulario());
    EXPECT_EQ(2100, p.LarguraPagina());
    EXPECT_EQ(2970, p.ComprimentoPagina());
    EXPECT_EQ(1, p.Orientacao());
    EXPECT_EQ(8, p.MargemSuperior());
    EXPECT_EQ(8, p.MargemInferior());
    EXPECT_EQ(8, p.MargemEsquerda());
    EXPECT_EQ(8, p.MargemNaoImprimivel());
    EXPECT_EQ(0, p.MargemCabecalho());
    EXPECT_EQ(0, p.MargemRodape());
    EXPECT_TRUE(p.CorrecaoMargens());
    EXPECT_TRUE(p.PreVisualizar());
    EXPECT_EQ("Laser", p.Impressora());  // the list entry without " on " and the port
    EXPECT_TRUE(p.AutoSelecionarImpressora());
    EXPECT_FALSE(p.Interativo());
    EXPECT_EQ(qdxDRAFTRES, p.Qualidade());
    EXPECT_EQ("/opt/qdx/bin/", p.Titulo());
    EXPECT_EQ((TQDXPrintButtonSet{qdxImprimir, qdxSalvar, qdxLer}), p.Botoes());
    EXPECT_EQ(1, p.FatorVisualizacao());
    EXPECT_FALSE(p.Compactado());
    EXPECT_TRUE(p.IgnorarEnter());
    EXPECT_TRUE(p.ControlePagina());
    EXPECT_FALSE(p.AjusteHorizontal());
    EXPECT_EQ(0, p.AlturaLinha());
    EXPECT_EQ("", p.ArquivoQdt());
    EXPECT_EQ("#,##0.00", p.MascaraGrupo());
    // An unset group value is the empty alternative of the variant, which differs from an empty
    // string.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(p.Agrupamento()));
    EXPECT_EQ(qdxNAOMATRICIAL, p.Matricial());
    EXPECT_FALSE(p.ModoMatricial());
    EXPECT_FALSE(p.MatricialPuro());
    EXPECT_EQ(qdxNormalSize, p.ModoCaracterMatricial());
    EXPECT_EQ(qdxLinhas, p.ModoComprimentoMatricial());
    EXPECT_EQ(4150 * 1000, p.EntrelinhamentoMatricial());
    // Capture is already the mode before the first job, so the mode alone does not tell that a job
    // is running.
    EXPECT_EQ(omCapture, p.OutputMode());
    EXPECT_EQ(nullptr, plug->Preview());
}

TEST_F(EngineTest, AJobBreaksItsPagesAsIfNoJobHadComeBefore)
{
    auto advancingLines = [&](int count) {
        for (int i = 0; i < count; ++i) plug->WriteItem("linha", 0, 10, -2);
    };
    // How many advancing lines the body holds: the line after the last one breaks the page.
    plug->BeginJob();
    int perPage = 0;
    // Stops at the line that breaks the page, so perPage is one more than the body holds. The
    // bound of 1000 ends the loop if no page is ever closed.
    while (plug->PageCountClosed() == 0 && perPage < 1000) {
        advancingLines(1);
        ++perPage;
    }
    plug->EndJob();
    ASSERT_LT(perPage, 1000);

    // A job that ends near the bottom of its body, then one of a few lines: it starts at the top.
    plug->BeginJob();
    // With a body of 40 lines perPage is 41 and this job writes 38, leaving room for two. Were the
    // position carried over, the five lines of the next job would break a page and its count would
    // be 2.
    advancingLines(perPage - 3);
    plug->EndJob();
    // Proves that the job before really stayed within one page; otherwise the last check would
    // show nothing.
    ASSERT_EQ(1, plug->PageCount());
    plug->BeginJob();
    advancingLines(5);
    plug->EndJob();
    EXPECT_EQ(1, plug->PageCount());
}

TEST_F(EngineTest, StoredOnlyPropertiesReadBack)
{
    plug->SetMascaraGrupo("0.0");
    plug->SetAgrupamento(Variant{std::string("Norte")});
    EXPECT_EQ("0.0", plug->MascaraGrupo());
    EXPECT_EQ("Norte", std::get<std::string>(plug->Agrupamento()));
}

TEST_F(EngineTest, APreviewJobRecordsTheSevenPageSettingsFirst)
{
    plug->BeginJob();
    EXPECT_EQ(omCapture, plug->OutputMode());
    plug->WriteItem("Primeiro", 0, 10, 20);
    auto texts = StoreTexts();
    // Page settings travel as ordinary items, a tag followed by the value in three digits, so a
    // margin of 8 becomes "008". Replaying the records in order thus sets up the page before the
    // first text.
    std::vector<std::string> expected = {"@CABECALHO@000",     "@SUPERIOR@008",   "@INFERIOR@008", "@ESQUERDA@008",
                                         "@NAOIMPRIMIVEL@008", "@ORIENTACAO@001", "@RODAPE@000",   "Primeiro"};
    EXPECT_EQ(expected, texts);
}

TEST_F(EngineTest, AnEmptyPreviewJobEndsWithOnePageOnTheLastSettingsItem)
{
    plug->BeginJob();
    plug->EndJob();
    EXPECT_EQ(omScreen, plug->OutputMode());
    ASSERT_NE(nullptr, plug->Preview());
    // A page index entry is the number of the page's last item. The seven settings are items 0 to
    // 6, so the single page ends at 6.
    EXPECT_EQ(TPageIndex{6}, plug->PageIndex());
    EXPECT_EQ(1, plug->CurrentPage());
    EXPECT_EQ("1", plug->Preview()->TotalEditText());
    EXPECT_EQ("/opt/qdx/bin/", plug->Preview()->Caption());
}

TEST_F(EngineTest, ThePageSizeComesFromThePrinterAndIsRestoredAfterTheJob)
{
    // Values unlike the printer's sheet, so that both the takeover and the return are visible.
    plug->SetLarguraPagina(1000);
    plug->SetComprimentoPagina(1500);
    plug->BeginJob();
    EXPECT_EQ(2100, plug->LarguraPagina());  // A4 sheet of the fake printer
    EXPECT_EQ(2970, plug->ComprimentoPagina());
    plug->EndJob();
    // The name is fetched while the store still exists, since closing the preview empties the
    // report.
    std::string storeFile = plug->Report().StoreFileName();
    EXPECT_TRUE(std::filesystem::exists(storeFile));
    plug->ClosePreview();
    EXPECT_EQ(1000, plug->LarguraPagina());
    EXPECT_EQ(1500, plug->ComprimentoPagina());
    EXPECT_TRUE(plug->PageIndex().empty());
    EXPECT_TRUE(plug->StyleTable().empty());
    EXPECT_FALSE(std::filesystem::exists(storeFile));
    // Each printer handle opened for the job must have been closed again by now.
    EXPECT_EQ(0, spooler.openHandles);
}

TEST_F(EngineTest, ClosingThePreviewRaisesOnClose)
{
    int closed = 0;
    plug->OnClose = [&](TQDXPrintPlug&) { ++closed; };
    plug->BeginJob();
    plug->EndJob();
    plug->ClosePreview();
    EXPECT_EQ(1, closed);
    EXPECT_EQ(nullptr, plug->Preview());
    // With no preview open the call does nothing and must not raise the event a second time.
    plug->ClosePreview();  // nothing left to close
    EXPECT_EQ(1, closed);
}

TEST_F(EngineTest, ShiftShowsThePrintDialogAndCancelAbortsSilently)
{
    system.shift = true;
    // No answer has been queued, so the dialog counts as cancelled. That ends the job with EAbort,
    // before a printer handle is left open.
    EXPECT_THROW(plug->BeginJob(), EAbort);
    ASSERT_EQ(1u, dialogs.shown.size());
    EXPECT_EQ("PrintDialog", dialogs.shown[0].kind);
    EXPECT_EQ(0, spooler.openHandles);

    PrintDialogOptions ok;
    dialogs.printAnswers.push_back(ok);
    plug->BeginJob();  // the dialog once, then the job starts although Shift is still held
    // Two in total, one for each BeginJob: accepting the dialog must not bring it up again while
    // the key is down.
    EXPECT_EQ(2u, dialogs.shown.size());
    EXPECT_EQ(omCapture, plug->OutputMode());
}

TEST_F(EngineTest, BringPreviewToFrontWithoutAPreviewDoesNothing) { EXPECT_NO_THROW(plug->BringPreviewToFront()); }

TEST_F(EngineTest, ANewJobClosesTheOpenPreview)
{
    int closed = 0;
    plug->OnClose = [&](TQDXPrintPlug&) { ++closed; };
    plug->BeginJob();
    plug->EndJob();
    // No ClosePreview in between: BeginJob closes the old preview itself, raises OnClose for it
    // once and goes back to capturing.
    plug->BeginJob();
    EXPECT_EQ(1, closed);
    EXPECT_EQ(nullptr, plug->Preview());
    EXPECT_EQ(omCapture, plug->OutputMode());
}

TEST_F(EngineTest, APrinterThatCannotBeOpenedFailsTheJob)
{
    spooler.printers[0].canOpen = false;
    // Caught by hand instead of with EXPECT_THROW, because the message text is part of what is
    // checked.
    try {
        plug->BeginJob();
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_STREQ("Impossível inicializar impressora", e.what());
    }
}

}  // namespace
}  // namespace qdx::testing
