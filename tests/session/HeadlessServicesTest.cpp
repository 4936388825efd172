// The standard services of a program without a display, as a host program takes them.
#include "session/qt/HeadlessServices.h"

#include "platform/Errors.h"
#include "platform/TempDir.h"
#include "platform/qt/QtPrintSpooler.h"
#include "session/ReportSession.h"
#include "session/qt/QtExports.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace qdx {
namespace {

namespace fs = std::filesystem;

class HeadlessServicesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // No scheduler: the built-in printer is the only one, whatever the machine has.
        setenv("CUPS_SERVER", "/nonexistent/qdx-tests/cups.sock", 1);
        unsetenv("QDXREL_NO_PDF_PRINTER");
        unsetenv("QDXREL_PDF_OUTPUT");
    }
    void SetUp() override { dir = fs::path(MakeTempSubdir(PrivateTempDir(), "headlesstest")); }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(HeadlessServicesTest, AHostPrintsOnTheBuiltInPdfPrinterWithoutADisplay)
{
    TQDXPrintPlug plug{HeadlessServices()};
    ASSERT_NE(nullptr, QCoreApplication::instance());
    const auto printers = HeadlessServices().spooler->PrinterList();
    EXPECT_NE(printers.end(), std::find(printers.begin(), printers.end(), std::string(kPdfPrinterName)));

    const fs::path pdf = dir / "hello.pdf";
    HeadlessSpooler().SetPdfOutputFile(pdf.string());
    plug.SetAutoSelecionarImpressora(false);
    plug.SetImpressora(kPdfPrinterName);
    plug.SetPreVisualizar(false);
    plug.BeginJob();
    plug.WriteItem("Hello", 0, 10, 20);
    plug.EndJob();

    std::ifstream in(pdf, std::ios::binary);
    std::string head(5, '\0');
    in.read(head.data(), 5);
    EXPECT_EQ("%PDF-", head);
}

TEST_F(HeadlessServicesTest, QuestionsAreDeclinedAtOnceAndEveryCallSharesTheServices)
{
    const PrintPlugServices first = HeadlessServices();
    const PrintPlugServices second = HeadlessServices();
    EXPECT_EQ(first.spooler, second.spooler);
    EXPECT_EQ(first.dialogs, second.dialogs);
    ASSERT_NE(nullptr, first.bitmaps);
    ASSERT_NE(nullptr, first.system);

    const auto start = std::chrono::steady_clock::now();
    std::string answer = "<senha>";
    EXPECT_FALSE(first.dialogs->InputBox("Digite a senha fornecida", "Senha:", answer, true));
    PrintDialogOptions print;
    EXPECT_FALSE(first.dialogs->PrintDialog(print));
    std::string file;
    EXPECT_FALSE(first.dialogs->OpenDialog({}, file));
    EXPECT_FALSE(first.dialogs->SaveDialog({}, file));
    first.dialogs->TimedNotice("Aviso", "Imprimindo", 5000);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

// A page image is refused before any of it is made when its pixels pass the bound, however the
// resolution and the paper come together: the paper of the report decides as much as --dpi.
TEST_F(HeadlessServicesTest, APageImageBeyondThePixelBoundIsRefusedUnwritten)
{
    ReportSession session{HeadlessServices()};
    AddQtExportFormats(session, HeadlessSpooler());
    const std::string sep(1, static_cast<char>(160));
    const fs::path document = dir / "folha.qdx";
    std::ofstream(document, std::ios::binary)
        << "QDXPrint" + sep + "x" + sep + "1" + sep + sep + "Folha\r\nPaginas\r\n0\r\n0\r\nEstilos\r\n0\r\n3" + sep +
               "Arial" + sep + "0" + sep + "0" + sep + "0" + sep + "400" + sep + "0" + sep + "16777215\r\nItens\r\n10" +
               sep + "20" + sep + "Oi" + sep + "0" + sep + "0" + sep + "0\r\n";
    session.Open(document.string(), nullptr);
    const struct {
        int width, length;  // tenths of a millimetre
        int dpi;
        std::string refusal;  // empty: written
    } cases[] = {
        // 420 x 594 mm at 1200 dpi: 19843 x 28063 pixels.
        {4200, 5940, 1200, "A page of 19843 x 28063 pixels is more than 150000000; choose a lower --dpi"},
        // A strip whose pixels pass the bound though one side is short.
        {100, 100000, 1200, "A page of 472 x 472441 pixels is more than 150000000; choose a lower --dpi"},
        {4200, 5940, 10, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal);
        session.Plug().SetFormulario("PERSONALIZADO");
        session.Plug().SetLarguraPagina(c.width);
        session.Plug().SetComprimentoPagina(c.length);
        ExportRequest request;
        request.format = "png";
        request.output = (dir / "folha.png").string();
        request.dpi = c.dpi;
        if (c.refusal.empty()) {
            session.Export(request);
            EXPECT_TRUE(fs::exists(dir / "folha-1.png"));
            fs::remove(dir / "folha-1.png");
        } else {
            try {
                session.Export(request);
                ADD_FAILURE() << "exported";
            } catch (const Exception& e) {
                EXPECT_EQ(c.refusal, e.what());
            }
            EXPECT_FALSE(fs::exists(dir / "folha-1.png"));
        }
    }
}

}  // namespace
}  // namespace qdx
