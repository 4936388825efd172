/*
 * Runs print jobs against a fake spooler and compares the calls it logs with the expected
 * sequence. With SetPreVisualizar(false) a job draws straight on the printer between BeginJob and
 * EndJob; otherwise it is captured for the preview, and PrintPages later replays chosen pages from
 * it. The tests share the fixture's plug and spooler: they add printers or make them fail through
 * spooler.printers. The later tests follow the way back to the preview's own printer after a print
 * fails or is cancelled.
 */
#include "EngineFixture.h"

#include "platform/Errors.h"

namespace qdx::testing {
namespace {

// The printer's document calls and texts, in order.
std::vector<std::string> DocumentAndTexts(const std::vector<std::string>& log)
{
    std::vector<std::string> out;
    // A TextOut line keeps its first word and its last blank-separated word, so the text "Página
    // 2" is compared as "TextOut 2". Start and End lines keep only the first word: "StartDoc
    // Vendas" becomes "StartDoc".
    for (const auto& line : RecordingDeviceContext::DrawingOf(log))
        if (line.rfind("TextOut", 0) == 0 || line.rfind("Start", 0) == 0 || line.rfind("End", 0) == 0)
            out.push_back(line.substr(0, line.find(' ')) +
                          (line.rfind("TextOut", 0) == 0 ? " " + line.substr(line.rfind(' ') + 1) : ""));
    return out;
}

TEST_F(EngineTest, ADirectJobDrawsOnThePrinterAndEndsTheDocument)
{
    int printed = 0;
    plug->OnPrint = [&](TQDXPrintPlug&) { ++printed; };
    plug->OnHeader = [](TQDXPrintPlug& p) { p.WriteItem("Topo", 0, 0, 0); };
    plug->OnFooter = [](TQDXPrintPlug& p) { p.WriteItem("Pagina@PAGINA@", 0, 0, 0); };
    plug->SetPreVisualizar(false);
    plug->SetTitulo("Vendas");
    plug->BeginJob();
    // BeginJob alone opens the document, under the title set before it, and the first page. The
    // header is not drawn yet: Topo arrives with the first item, after the log is cleared.
    EXPECT_EQ((std::vector<std::string>{"StartDoc Vendas", "StartPage"}),
              RecordingDeviceContext::DrawingOf(spooler.printerLog));
    EXPECT_EQ(omPrint, plug->OutputMode());
    spooler.printerLog.clear();
    plug->WriteItem("Um", 0, 10, 20);
    plug->NewPage();
    plug->WriteItem("Dois", 0, 10, 20);
    plug->EndJob();

    // Each page's footer is drawn before its EndPage, with @PAGINA@ already filled in. The footer
    // text has no blank in it, so the helper keeps the whole of "Pagina1".
    std::vector<std::string> expected = {"TextOut Topo", "TextOut Um",   "TextOut Pagina1", "EndPage", "StartPage",
                                         "TextOut Topo", "TextOut Dois", "TextOut Pagina2", "EndPage", "EndDoc"};
    EXPECT_EQ(expected, DocumentAndTexts(spooler.printerLog));
    // OnPrint is raised once for the job, not once for each of its two pages.
    EXPECT_EQ(1, printed);
    EXPECT_EQ(0, spooler.openHandles);  // the job is released
    EXPECT_EQ(nullptr, plug->Preview());
    EXPECT_TRUE(StoreItems().empty());  // nothing recorded
}

TEST_F(EngineTest, ADirectJobTracesOnlyTheEventMarkers)
{
    std::string trace = (dir / "direct.qdt").string();
    plug->SetArquivoQdt(trace);
    plug->OnFooter = [](TQDXPrintPlug& p) { p.WriteItem("rodape", 0, 0, 0); };
    plug->SetPreVisualizar(false);
    plug->BeginJob();
    plug->WriteItem("corpo", 0, 0, 0);
    plug->EndJob();
    // Binary mode keeps the CR LF pairs as written, so the comparison covers the line endings too.
    std::ifstream in(trace, std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ("IRO\r\nFRO\r\n", all);  // compression lines belong to captures
}

TEST_F(EngineTest, PrintingFromThePreviewReplaysTheChosenPagesAndReturnsToPageOne)
{
    spooler.printers.push_back(FakePrinter{});
    spooler.printers[1].name = "Outra";
    plug->BeginJob();
    for (int p = 1; p <= 3; ++p) {
        if (p > 1) plug->NewPage();
        plug->WriteItem("Página @PAGINA@", 0, 10, 20);
    }
    plug->EndJob();
    // Leaving page 1 first makes the return to it after the print visible.
    plug->SetCurrentPage(2);
    int printed = 0;
    plug->OnPrint = [&](TQDXPrintPlug&) { ++printed; };
    spooler.printerLog.clear();
    plug->PrintPages("Outra", 2, 3, 2, false);
    // Two copies are asked for, yet each page is drawn once: the number of copies and the
    // collation go to the driver in the DEVMODE checked below.
    EXPECT_EQ((std::vector<std::string>{"StartDoc", "StartPage", "TextOut 2", "EndPage", "StartPage", "TextOut 3",
                                        "EndPage", "EndDoc"}),
              DocumentAndTexts(spooler.printerLog));
    EXPECT_EQ(2, spooler.lastDevMode.Copies);
    EXPECT_EQ(0, spooler.lastDevMode.Collate);
    EXPECT_EQ(omScreen, plug->OutputMode());
    EXPECT_TRUE(plug->PreVisualizar());
    EXPECT_EQ(1, plug->CurrentPage());
    EXPECT_EQ("Outra", plug->Impressora());
    EXPECT_EQ(1, printed);
    EXPECT_EQ(3u, plug->PageIndex().size());  // the report is still there
}

TEST_F(EngineTest, APrinterThatFailsForThePrintLeavesThePreviewOnItsPrinter)
{
    spooler.printers.push_back(FakePrinter{});
    spooler.printers[1].name = "Quebrada";
    spooler.printers[1].canOpen = false;
    plug->BeginJob();
    plug->WriteItem("x", 0, 0, 0);
    plug->EndJob();
    // Unlike a print that succeeds, which leaves the plug on the chosen printer, a failed one has
    // to put the previous name and an open handle back.
    EXPECT_THROW(plug->PrintPages("Quebrada", 1, 1, 1, true), Exception);
    EXPECT_EQ(omScreen, plug->OutputMode());
    EXPECT_EQ("Laser", plug->Impressora());
    EXPECT_NE(0u, plug->Render().printer.FPrinterHandle);  // the preview measures on it again
    EXPECT_NO_THROW(plug->ShowPage(1));
}

// A print that ends without its own message (cancelled) must still say that the preview could
// not have its printer back, and the preview keeps the reason to show instead of a blank page.
TEST_F(EngineTest, APrintThatCannotReopenThePreviousPrinterSaysSo)
{
    spooler.printers.push_back(FakePrinter{});
    spooler.printers[1].name = "Outra";
    spooler.printers.push_back(FakePrinter{});
    spooler.printers[2].name = "Quebrada";
    spooler.printers[2].canOpen = false;
    plug->BeginJob();
    plug->WriteItem("x", 0, 0, 0);
    plug->EndJob();
    // Closed only after the capture, since the job itself needs this printer. From here on, going
    // back to Laser fails whichever way the print ends.
    spooler.printers[0].canOpen = false;  // the preview's printer goes away meanwhile

    struct Case {
        std::string what;
        std::string printer;
        bool cancelled;
    };
    // In the first case Outra opens and the handler aborts after a page; in the second Quebrada
    // does not open at all. Both must end in the same message about the printer.
    for (const Case& c : std::vector<Case>{{"cancelled", "Outra", true}, {"failed", "Quebrada", false}}) {
        SCOPED_TRACE(c.what);
        plug->SetImpressora("Laser");
        // The handler holds a reference to the loop's case, so it must be replaced or cleared
        // before anything prints after the loop.
        plug->OnPagePrinted = [&c](int, int) {
            if (c.cancelled) throw EAbort();
        };
        try {
            plug->PrintPages(c.printer, 1, 1, 1, true);
            ADD_FAILURE() << "no error";
        } catch (const EAbort&) {
            ADD_FAILURE() << "silent";
        } catch (const Exception& e) {
            EXPECT_STREQ("Impossível inicializar impressora", e.what());
        }
        EXPECT_EQ(omScreen, plug->OutputMode());
        EXPECT_EQ("Impossível inicializar impressora", plug->PrinterFailure());
    }

    spooler.printers[0].canOpen = true;
    plug->OnPagePrinted = nullptr;
    plug->SetImpressora("Laser");
    // A print that can return to its previous printer clears the stored failure.
    plug->PrintPages("Outra", 1, 1, 1, true);
    EXPECT_EQ("", plug->PrinterFailure());
}

}  // namespace
}  // namespace qdx::testing
