// The preview's PDF export: the proposed name, the file written through the built-in PDF
// printer, the page shown kept, the key, and a printer switched off.
#include "PreviewFixture.h"

#include "platform/qt/QtPrintSpooler.h"

#include <QPushButton>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace qdx::testing {
namespace {

TEST(ProposedPdfFileName, IsTheTitleFitForAFileName)
{
    // Slashes and tabs turn into spaces, and what is left over at the start is dropped, so
    // "../segredo" keeps no path. A title such as " / " has nothing left and gets the default
    // name.
    const struct {
        const char* title;  // code page 1252
        const char* name;   // UTF-8
    } cases[] = {
        {"Vendas", "Vendas.pdf"},
        {"Relat\xF3rio de Vendas", "Relatório de Vendas.pdf"},
        {"Vendas 01/2026", "Vendas 01 2026.pdf"},
        {"../segredo", "segredo.pdf"},
        {"Linha\tdois", "Linha dois.pdf"},
        {"", "Relatório.pdf"},
        {" / ", "Relatório.pdf"},
    };
    for (const auto& c : cases) EXPECT_EQ(ProposedPdfFileName(c.title), c.name) << c.title;
}

std::string Contents(const std::string& file)
{
    // Binary, so the bytes arrive unchanged. A file that cannot be opened gives an empty string,
    // which then fails the check for the PDF header.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Counts page objects by their text. "/Type /Page" also matches the start of "/Type /Pages", the
// page tree node, so those are skipped: three pages and one node give four hits and a count of 3.
// This needs the objects uncompressed and written with that one space.
int PdfPages(const std::string& pdf)
{
    int pages = 0;
    for (std::size_t at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1))
        if (pdf.compare(at, 12, "/Type /Pages") != 0) ++pages;
    return pages;
}

class PreviewPdfExportTest : public PreviewTest {
protected:
    void SetUp() override
    {
        // Set before the report is opened, so the pages go to the real PDF printer and not to the
        // fixture's spooler.
        otherSpooler = &pdfSpooler;
        OpenReport(ReportDocument({{"Floricultura"}, {"Página 2"}, {"Página 3"}}, "Vendas"));
    }
    // The component goes before the spooler it prints on.
    void TearDown() override
    {
        // pdfSpooler belongs to this class and the session to the base, so without the reset the
        // spooler would be destroyed first.
        session.reset();
        Settle();
    }
    QtPrintSpooler pdfSpooler;
};

// The file is the session's PDF export: one the session was given is what the menu writes.
TEST_F(PreviewPdfExportTest, TheFileIsTheSessionsPdfExport)
{
    std::vector<std::string> asked;
    // This export writes nothing and does not call request.written, so the file named in the note
    // below is the one requested.
    Session().AddExportFormat("pdf", [&asked](ReportSession&, const ExportRequest& request, int from, int to) {
        asked.push_back(request.output + " " + std::to_string(from) + "-" + std::to_string(to));
    });
    // Away from page 1, so that the range 1-3 shows the export does not start at the current page.
    Window().NextPage();
    const std::string out = dir + "/vendas.pdf";
    dialogs.fileAnswers.push_back(out);
    Action("miExportarPdf")->trigger();
    EXPECT_EQ(asked, std::vector<std::string>{out + " 1-3"});
    EXPECT_EQ(Session().CurrentPage(), 2);
    EXPECT_EQ(Shown("Notify"), std::vector<std::string>{"Arquivo gravado: " + out});
}

TEST_F(PreviewPdfExportTest, WritesEveryPageIntoTheFileNamedAndStaysOnThePage)
{
    Window().NextPage();
    const std::string out = dir + "/vendas.pdf";
    // Queued before the trigger, because the dialog is answered while the action runs.
    dialogs.fileAnswers.push_back(out);
    Action("miExportarPdf")->trigger();

    // The name proposed has a capital V, unlike the answer, so a file found at out was written
    // under the name chosen.
    EXPECT_EQ(dialogs.lastSave.FileName, "Vendas.pdf");
    EXPECT_EQ(dialogs.lastSave.DefaultExt, "pdf");
    const std::string pdf = Contents(out);
    // rfind with position 0 matches only at the very start of the file.
    ASSERT_EQ(pdf.rfind("%PDF-", 0), 0u) << out;
    EXPECT_EQ(PdfPages(pdf), 3);
    EXPECT_EQ(Plug().CurrentPage(), 2);
    EXPECT_EQ(Window().PageEditText(), "2");
    EXPECT_EQ(Shown("Notify"), std::vector<std::string>{"Arquivo gravado: " + out});
    // Later printing on the built-in printer does not go into the exported file.
    EXPECT_EQ(pdfSpooler.PdfOutputFile(), "");
    EXPECT_TRUE(Shown("MessageBox").empty());
}

TEST_F(PreviewPdfExportTest, CtrlEAsksForTheFileAndACancelWritesNothing)
{
    // nullopt stands for a cancelled dialog.
    dialogs.fileAnswers.push_back(std::nullopt);
    // Handed straight to the window's key handler, so focus plays no part.
    Window().PreviewKeyDown(Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(Shown("SaveDialog").size(), 1u);
    EXPECT_TRUE(Shown("Notify").empty());
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        EXPECT_NE(entry.path().extension(), ".pdf") << entry.path();
}

using PreviewPdfKeyTest = PreviewTest;

// Uses the plain fixture, because PreviewPdfExportTest opens its report in SetUp, before the
// buttons could be set.
TEST_F(PreviewPdfKeyTest, CtrlEDoesNothingWhilePrintingIsSwitchedOff)
{
    Plug().SetBotoes({qdxSalvar, qdxLer});
    OpenReport(2);
    ASSERT_FALSE(Control<QPushButton>("bttImprime")->isEnabled());
    Window().PreviewKeyDown(Qt::Key_E, Qt::ControlModifier);
    EXPECT_TRUE(Shown("SaveDialog").empty());
}

TEST_F(PreviewPdfExportTest, APrinterSwitchedOffIsReportedBeforeAnyDialog)
{
    // Switched off with the report already open, so the export itself has to notice it. No file
    // answer is queued, as no dialog is expected.
    pdfSpooler.SetPdfPrinterEnabled(false);
    Action("miExportarPdf")->trigger();
    EXPECT_TRUE(Shown("SaveDialog").empty());
    EXPECT_EQ(Shown("MessageBox"), std::vector<std::string>{"The PDF printer is switched off (QDXREL_NO_PDF_PRINTER)"});
}

}  // namespace
}  // namespace qdx::testing
