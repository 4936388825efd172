// A direct print job of the print component reaching a CUPS queue of a private scheduler.
#include "engine/TQDXPrintPlug.h"
#include "platform/qt/QtBitmapSource.h"
#include "platform/qt/QtPrintSpooler.h"
#include "tests/platform/QtTestHelpers.h"
#include "tests/support/PrivateCupsScheduler.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace qdx {
namespace {

using testing::Poppler;
using testing::PrivateCupsScheduler;

TEST(DirectJobOnCups, EveryPageOfADirectJobArrivesInTheQueue)
{
    // Declared first and so destroyed last: the scheduler outlives the spooler and the component
    // that print to it.
    PrivateCupsScheduler cups;
    if (!cups.Available()) GTEST_SKIP() << cups.SkipReason();
    const std::string out = cups.AddPdfQueue("qdxdireto", true);

    QtPrintSpooler spooler;
    QtBitmapSource bitmaps;
    PlainSystemServices system;
    PrintPlugServices services;
    services.spooler = &spooler;
    services.bitmaps = &bitmaps;
    services.system = &system;
    TQDXPrintPlug plug(services);
    plug.SetAutoSelecionarImpressora(false);
    plug.SetImpressora("qdxdireto");
    plug.SetPreVisualizar(false);
    plug.SetTitulo("Pedido direto");
    int printed = 0;
    // Counts jobs, not pages: three pages must raise it once.
    plug.OnPrint = [&](TQDXPrintPlug&) { ++printed; };
    plug.OnFooter = [](TQDXPrintPlug& p) { p.WriteItem("Folha @PAGINA@", 2, 190, 0); };

    plug.BeginJob();
    for (int page = 1; page <= 3; ++page) {
        // BeginJob already provides the first page, so NewPage is called only between pages; a
        // call before the first would make the count differ from 3.
        if (page > 1) plug.NewPage();
        plug.WriteItem("@RECT@100020", 0, 0, 10);
        plug.WriteItem("Pedido " + std::to_string(page), 0, 10, 12);
    }
    plug.EndJob();
    EXPECT_EQ(1, printed);

    // The job is handled by the scheduler in its own time, so the file has to be waited for after
    // EndJob.
    ASSERT_TRUE(cups.WaitForPdf(out)) << "no job arrived in " << out;
    const std::string info = Poppler("pdfinfo", {QString::fromStdString(out)});
    if (info.empty()) GTEST_SKIP() << "pdfinfo (poppler-utils) is not available";
    const std::size_t pages = info.find("Pages:");
    ASSERT_NE(pages, std::string::npos) << info;
    // "Pages:" is 6 characters long, and stoi skips the blanks before the number.
    EXPECT_EQ(3, std::stoi(info.substr(pages + 6))) << info;
    EXPECT_NE(info.find("Pedido direto"), std::string::npos) << info;
    const std::string text = Poppler("pdftotext", {QString::fromStdString(out), QStringLiteral("-")});
    // The page count alone would not show a page with the wrong content, so the text of each is
    // looked for as well.
    for (const char* expected : {"Pedido 1", "Pedido 2", "Pedido 3"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " in " << text;
}

}  // namespace
}  // namespace qdx
