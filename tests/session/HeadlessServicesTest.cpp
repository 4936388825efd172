// The standard services of a program without a display, as a host program takes them.
#include "session/qt/HeadlessServices.h"

#include "platform/TempDir.h"
#include "platform/qt/QtPrintSpooler.h"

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

}  // namespace
}  // namespace qdx
