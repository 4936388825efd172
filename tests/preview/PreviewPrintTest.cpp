// Printing from the preview: the dialog's preparation, the ranges, the return to the screen,
// the dot-matrix notice and the failures of the printer set-up.
#include "PreviewFixture.h"

#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace qdx::testing {
namespace {

class PreviewPrintTest : public PreviewTest {
protected:
    void SetUp() override
    {
        spooler.printers.push_back(FakePrinter{});
        spooler.printers[1].name = "Office";
        spooler.printers[1].entry = "Office on cups:/office";
        OpenReport(4);
    }
    void Answer(PrintRange range, int from = 1, int to = 1, std::string printer = "Office on cups:/office")
    {
        PrintDialogOptions options = dialogs.lastPrint;
        options.Range = range;
        options.FromPage = from;
        options.ToPage = to;
        options.Copies = 2;
        options.Printer = std::move(printer);
        dialogs.printAnswers.push_back(options);
    }
    void Print() { Control<QPushButton>("bttImprime")->click(); }
    // The texts the last printer device context received, one page per entry.
    std::vector<std::string> PrintedPages()
    {
        std::vector<std::string> pages;
        if (!spooler.lastDC) return pages;
        for (const std::string& call : spooler.lastDC->log) {
            if (call.rfind("StartPage", 0) == 0) pages.emplace_back();
            const auto at = call.find("P\xE1gina ");
            if (at != std::string::npos && !pages.empty()) pages.back() += call.substr(at);
        }
        return pages;
    }
};

TEST_F(PreviewPrintTest, DialogIsPreparedForTheWholeReport)
{
    Print();  // cancelled: no answer
    ASSERT_EQ(Shown("PrintDialog").size(), 1u);
    const PrintDialogOptions& shown = dialogs.lastPrint;
    EXPECT_EQ(shown.Copies, 0);
    EXPECT_EQ(shown.MinPage, 1);
    EXPECT_EQ(shown.MaxPage, 4);
    EXPECT_EQ(shown.FromPage, 1);
    EXPECT_EQ(shown.ToPage, 4);
    EXPECT_TRUE(shown.EnablePageNums);
    EXPECT_TRUE(shown.EnableSelection);
    EXPECT_TRUE(shown.Collate);
    // Cancelling changes nothing.
    EXPECT_EQ(Plug().OutputMode(), omScreen);
    EXPECT_EQ(Plug().Impressora(), "Fake Printer");
    EXPECT_TRUE(PrintedPages().empty());
}

TEST_F(PreviewPrintTest, SelectionPrintsTheCurrentPageOnlyAndReturnsToPageOne)
{
    int printed = 0;
    Plug().OnPrint = [&](TQDXPrintPlug&) { ++printed; };
    Window().NextPage();
    Window().NextPage();
    Print();  // to see the dialog's options
    Answer(PrintRange::Selection);
    Print();
    EXPECT_EQ(PrintedPages(), std::vector<std::string>{"P\xE1gina 3"});
    EXPECT_EQ(Plug().Impressora(), "Office");
    EXPECT_EQ(printed, 1);
    EXPECT_EQ(Plug().OutputMode(), omScreen);
    EXPECT_TRUE(Plug().PreVisualizar());
    EXPECT_EQ(Plug().CurrentPage(), 1);
    EXPECT_EQ(Control<QLineEdit>("edtPagina")->text(), QStringLiteral("1"));
    EXPECT_FALSE(Control<QPushButton>("bttAnterior")->isEnabled());
    EXPECT_TRUE(Shown("MessageBox").empty());
}

TEST_F(PreviewPrintTest, RangesOfTheDialog)
{
    const struct {
        PrintRange range;
        int from, to;
        std::vector<std::string> pages;
    } cases[] = {
        {PrintRange::AllPages, 0, 0, {"P\xE1gina 1", "P\xE1gina 2", "P\xE1gina 3", "P\xE1gina 4"}},
        {PrintRange::PageNums, 2, 3, {"P\xE1gina 2", "P\xE1gina 3"}},
        {PrintRange::PageNums, 4, 4, {"P\xE1gina 4"}},
        {PrintRange::PageNums, 3, 2, {""}},  // the job holds its one empty page
    };
    Print();
    for (const auto& c : cases) {
        Answer(c.range, c.from, c.to);
        Print();
        EXPECT_EQ(PrintedPages(), c.pages) << c.from << "-" << c.to;
        EXPECT_EQ(Plug().OutputMode(), omScreen);
        EXPECT_EQ(Plug().CurrentPage(), 1);
    }
    EXPECT_TRUE(Shown("MessageBox").empty());
    // The dialog's copies and collation went to the printer's settings.
    EXPECT_EQ(spooler.lastDevMode.Copies, 2);
}

TEST_F(PreviewPrintTest, DotMatrixPrinterOnlyShowsTheNotice)
{
    Plug().SetMatricial(qdxEPSON);
    Print();
    EXPECT_EQ(Shown("Notice").size(), 1u);
    EXPECT_TRUE(Shown("PrintDialog").empty());
    EXPECT_TRUE(PrintedPages().empty());
}

TEST_F(PreviewPrintTest, PrinterThatCannotBeOpenedReturnsToTheScreen)
{
    Print();
    Answer(PrintRange::AllPages, 1, 4, "Gone");
    Print();
    EXPECT_EQ(Shown("MessageBox"), std::vector<std::string>{"Impossível inicializar impressora"});
    EXPECT_EQ(Plug().OutputMode(), omScreen);
    EXPECT_TRUE(Plug().PreVisualizar());
    EXPECT_TRUE(Window().Form()->isVisible());
}

// The print failed, and the preview's own printer went away meanwhile: the user is told, and the
// page box says why instead of staying blank.
TEST_F(PreviewPrintTest, APreviewThatCannotHaveItsPrinterBackSaysWhyOnThePage)
{
    Window().ZoomMenuClick(25);
    auto darkInTheMiddle = [this] {
        const QImage page = Window().PageBoxWidget()->grab().toImage();
        int dark = 0;
        for (int y = page.height() / 2 - 40; y < page.height() / 2 + 40; ++y)
            for (int x = 0; x < page.width(); ++x)
                if (page.pixelColor(x, y).lightness() < 100) ++dark;
        return dark;
    };
    // The sample's middle is empty: a page shown draws nothing dark there.
    ASSERT_EQ(darkInTheMiddle(), 0);
    Print();
    Answer(PrintRange::AllPages, 1, 4, "Gone");
    spooler.printers[0].canOpen = false;
    Print();
    EXPECT_EQ(Shown("MessageBox"), std::vector<std::string>{"Impossível inicializar impressora"});
    EXPECT_EQ(Plug().OutputMode(), omScreen);
    EXPECT_EQ(Plug().PrinterFailure(), "Impossível inicializar impressora");
    EXPECT_TRUE(Window().Form()->isVisible());
    EXPECT_GT(darkInTheMiddle(), 20);
}

TEST_F(PreviewPrintTest, CancelledDriverDialogClosesThePreview)
{
    int closed = 0;
    Plug().OnClose = [&](TQDXPrintPlug&) { ++closed; };
    Plug().SetInterativo(true);
    spooler.printers[1].promptCancels = true;
    Print();
    Answer(PrintRange::AllPages, 1, 4);
    Print();
    EXPECT_EQ(Plug().Preview(), nullptr);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(Plug().OutputMode(), omScreen);
    EXPECT_EQ(Plug().PageCount(), 0);  // the job ended with its window
    EXPECT_TRUE(Shown("MessageBox").empty());
    // Nothing stays open: the next report opens as the first did.
    OpenReport(2);
    EXPECT_EQ(Control<QLineEdit>("edtTotal")->text(), QStringLiteral("2"));
}

TEST_F(PreviewPrintTest, DotMatrixMenuSavesEpsonAndIbmFiles)
{
    const std::string epson = dir + "/epson.prn";
    dialogs.fileAnswers.push_back(epson);
    Action("miMatEpson")->trigger();
    EXPECT_EQ(Plug().Matricial(), qdxEPSON);
    EXPECT_EQ(dialogs.lastSave.FileName, "epson.prn");
    dialogs.fileAnswers.push_back(std::nullopt);
    Action("miMatIBM")->trigger();
    EXPECT_EQ(Plug().Matricial(), qdxEPSON);  // cancelled: unchanged
    EXPECT_EQ(dialogs.lastSave.FileName, "ibm.prn");
}

}  // namespace
}  // namespace qdx::testing
