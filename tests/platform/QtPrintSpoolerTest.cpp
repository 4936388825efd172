// QtPrintSpooler without a scheduler: the virtual PDF printer, its forms, settings and documents.
#include "platform/Cp1252.h"
#include "platform/Errors.h"
#include "platform/qt/CupsQueues.h"
#include "platform/qt/PdfOutput.h"
#include "platform/qt/QtPrintSpooler.h"
#include "tests/platform/QtTestHelpers.h"

#include <gtest/gtest.h>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

namespace qdx {
namespace {

using testing::Poppler;

DevMode Paper(int number, int orientation = 1, int width = 0, int length = 0)
{
    DevMode d;
    d.Fields = DevMode::DM_PAPERSIZE | DevMode::DM_ORIENTATION | DevMode::DM_PAPERWIDTH | DevMode::DM_PAPERLENGTH;
    d.PaperSize = static_cast<std::int16_t>(number);
    d.Orientation = static_cast<std::int16_t>(orientation);
    d.PaperWidth = static_cast<std::int16_t>(width);
    d.PaperLength = static_cast<std::int16_t>(length);
    return d;
}

std::vector<QString> FilesIn(const QString& dir)
{
    std::vector<QString> out;
    for (const QString& f : QDir(dir).entryList(QDir::Files | QDir::Hidden)) out.push_back(f);
    return out;
}

LogFont Arial(int height)
{
    LogFont f;
    f.FaceName = "Arial";
    f.Height = height;
    return f;
}

TEST(QtPrintSpooler, VirtualPdfPrinterIsListedAndDefault)
{
    QtPrintSpooler spooler;
    const auto list = spooler.PrinterList();
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.back(), kPdfPrinterName);
    EXPECT_EQ(spooler.CurrentPrinterIndex(), static_cast<int>(list.size()) - 1);
    EXPECT_EQ(spooler.DefaultPrinterProfile(), "QDXRel PDF,PDF,FILE:");

    const PrinterHandle h = spooler.OpenPrinter(kPdfPrinterName);
    ASSERT_NE(h, 0u);
    EXPECT_GT(spooler.DocumentProperties(nullptr, h, kPdfPrinterName, nullptr, nullptr, DM_SIZE), 0);
    DevMode current;
    EXPECT_EQ(spooler.DocumentProperties(nullptr, h, kPdfPrinterName, &current, nullptr, DM_OUT_BUFFER), IDOK);
    EXPECT_EQ(current.DeviceName, kPdfPrinterName);
    EXPECT_EQ(current.PaperSize, 9);
    EXPECT_EQ(current.PaperWidth, 2100);
    EXPECT_EQ(current.PaperLength, 2970);
    EXPECT_EQ(current.Orientation, 1);
    EXPECT_EQ(current.PrintQuality, 600);
    spooler.ClosePrinter(h);
    EXPECT_EQ(spooler.DocumentProperties(nullptr, h, kPdfPrinterName, &current, nullptr, DM_OUT_BUFFER), -1);
}

// Without the virtual printer and without CUPS there is no printer at all.
TEST(QtPrintSpooler, SwitchedOffLeavesNoPrinter)
{
    qputenv("QDXREL_NO_PDF_PRINTER", "1");
    QtPrintSpooler spooler;
    qunsetenv("QDXREL_NO_PDF_PRINTER");
    EXPECT_TRUE(spooler.PrinterList().empty());
    EXPECT_EQ(spooler.CurrentPrinterIndex(), -1);
    EXPECT_EQ(spooler.DefaultPrinterProfile(), "");
    EXPECT_EQ(spooler.OpenPrinter(kPdfPrinterName), 0u);
    EXPECT_NE(spooler.LastError(), 0);
    EXPECT_FALSE(spooler.LastErrorText().empty());
    EXPECT_FALSE(spooler.CreateDC("", kPdfPrinterName, DevMode{}));
}

// Paper numbers are positions in the form list: Letter first, A4 ninth, as the classic
// numbers; the printer's other sizes follow.
TEST(QtPrintSpooler, FormsCarryTheClassicPaperNumbers)
{
    QtPrintSpooler spooler;
    const PrinterHandle h = spooler.OpenPrinter(kPdfPrinterName);
    std::vector<FormInfo> forms;
    ASSERT_TRUE(spooler.EnumForms(h, forms));
    ASSERT_GT(forms.size(), 41u);
    struct Case {
        int number;
        const char* name;
        int width, length;
    } cases[] = {{1, "LETTER", 215900, 279400},      {5, "LEGAL", 215900, 355600}, {7, "EXECUTIVE", 184150, 266700},
                 {8, "A3", 297000, 420000},          {9, "A4", 210000, 297000},    {11, "A5", 148000, 210000},
                 {27, "ENVELOPE DL", 110000, 220000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(forms[c.number - 1].Name, c.name);
        EXPECT_NEAR(forms[c.number - 1].Width, c.width, 100);
        EXPECT_NEAR(forms[c.number - 1].Length, c.length, 100);
    }
    auto named = [&](const std::string& n) {
        return std::count_if(forms.begin(), forms.end(), [&](const FormInfo& f) { return f.Name == n; });
    };
    EXPECT_EQ(named("A6"), 1);
    EXPECT_EQ(named("A0"), 1);
    EXPECT_EQ(named("B5 (ISO)"), 1);

    FormInfo form;
    ASSERT_TRUE(spooler.GetForm(h, "a4", form));
    EXPECT_EQ(form.Width, 210000);
    EXPECT_EQ(form.ImageableArea, (Rect{0, 0, 210000, 297000}));
    EXPECT_FALSE(spooler.GetForm(h, "Personalizado", form));
    EXPECT_FALSE(spooler.GetForm(0, "A4", form));
}

struct CapsCase {
    const char* name;
    DevMode devMode;
    int width, height;  // pixels at 600 dpi
    int widthMm, heightMm;
};

class PdfPrinterCaps : public ::testing::TestWithParam<CapsCase> {};

TEST_P(PdfPrinterCaps, AreThePaperAt600DpiWithoutBorder)
{
    QtPrintSpooler spooler;
    const CapsCase& c = GetParam();
    auto dc = spooler.CreateDC("WINSPOOL", kPdfPrinterName, c.devMode);
    ASSERT_TRUE(dc);
    EXPECT_EQ(dc->GetDeviceCaps(LOGPIXELSX), 600);
    EXPECT_EQ(dc->GetDeviceCaps(LOGPIXELSY), 600);
    EXPECT_EQ(dc->GetDeviceCaps(HORZRES), c.width);
    EXPECT_EQ(dc->GetDeviceCaps(VERTRES), c.height);
    EXPECT_EQ(dc->GetDeviceCaps(PHYSICALWIDTH), c.width);
    EXPECT_EQ(dc->GetDeviceCaps(PHYSICALHEIGHT), c.height);
    EXPECT_EQ(dc->GetDeviceCaps(PHYSICALOFFSETX), 0);
    EXPECT_EQ(dc->GetDeviceCaps(PHYSICALOFFSETY), 0);
    EXPECT_EQ(dc->GetDeviceCaps(HORZSIZE), c.widthMm);
    EXPECT_EQ(dc->GetDeviceCaps(VERTSIZE), c.heightMm);
    EXPECT_EQ(dc->GetDeviceCaps(TECHNOLOGY), DT_RASPRINTER);
}

INSTANTIATE_TEST_SUITE_P(Papers, PdfPrinterCaps,
                         ::testing::Values(CapsCase{"DefaultIsA4", DevMode{}, 4961, 7016, 210, 297},
                                           CapsCase{"A4", Paper(9), 4961, 7016, 210, 297},
                                           CapsCase{"A4Landscape", Paper(9, 2), 7016, 4961, 297, 210},
                                           CapsCase{"Letter", Paper(1), 5100, 6600, 215, 279},
                                           CapsCase{"Custom100x200", Paper(256, 1, 1000, 2000), 2362, 4724, 100, 200},
                                           CapsCase{"UnknownNumberUsesSize", Paper(999, 1, 1480, 2100), 3496, 4961, 148,
                                                    210}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(QtPrintSpooler, SettingsMergeByTheirFieldMask)
{
    QtPrintSpooler spooler;
    const PrinterHandle h = spooler.OpenPrinter(kPdfPrinterName);
    DevMode in;
    in.Fields = DevMode::DM_ORIENTATION | DevMode::DM_COPIES;
    in.Orientation = 2;
    in.Copies = 3;
    in.PaperSize = 1;  // not in the mask: ignored
    DevMode out;
    ASSERT_EQ(spooler.DocumentProperties(nullptr, h, kPdfPrinterName, &out, &in, DM_IN_BUFFER | DM_OUT_BUFFER), IDOK);
    EXPECT_EQ(out.Orientation, 2);
    EXPECT_EQ(out.Copies, 3);
    EXPECT_EQ(out.PaperSize, 9);
    // The same buffer as input and output, as the document-properties call is used.
    DevMode both = out;
    both.PaperSize = 11;
    ASSERT_EQ(spooler.DocumentProperties(nullptr, h, kPdfPrinterName, &both, &both, DM_IN_BUFFER | DM_OUT_BUFFER),
              IDOK);
    EXPECT_EQ(both.PaperSize, 11);
    EXPECT_EQ(both.Orientation, 2);

    const auto page = spooler.PageFor(kPdfPrinterName, both);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->copies, 3);
    EXPECT_EQ(page->size.id(), QPageSize::A5);
    EXPECT_EQ(page->orientation, QPageLayout::Landscape);

    spooler.SetPrinterDevMode(both);
    ASSERT_TRUE(spooler.DialogDevMode(kPdfPrinterName));
    EXPECT_EQ(spooler.DialogDevMode(kPdfPrinterName)->PaperSize, 11);
}

TEST(QtPrintSpooler, PdfFileStemsAreSafeFileNames)
{
    struct Case {
        const char* title;
        const char* stem;
    } cases[] = {
        {"Vendas", "Vendas"},
        {"  Relat\xF3rio de Vendas. ", "Relatório de Vendas"},
        {"../../etc/passwd", "etc_passwd"},
        {"a:b*c?d", "a_b_c_d"},
        {"C:\\Programas\\QDXRel", "C_Programas_QDXRel"},
        {"...", "report"},
        {"", "report"},
        {"tab\there", "tab_here"},
    };
    for (const Case& c : cases) EXPECT_EQ(PdfFileStem(c.title), c.stem) << c.title;
    EXPECT_EQ(PdfFileStem(std::string(300, 'x')).size(), 100u);
}

// A document on the virtual printer becomes a PDF with its pages, text and title.
TEST(QtPrintSpooler, DocumentBecomesAPdf)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string target = QDir(dir.path()).filePath("out.pdf").toStdString();
    QtPrintSpooler spooler;
    spooler.SetPdfOutputFile(target);
    std::string told;
    spooler.SetPdfWrittenHandler([&](const std::string& file) { told = file; });

    auto dc = spooler.CreateDC("", kPdfPrinterName, Paper(9));
    ASSERT_TRUE(dc);
    EXPECT_FALSE(dc->StartPage());  // no document yet
    ASSERT_TRUE(dc->StartDoc(Utf8ToCp1252("Relatório de Vendas")));
    ASSERT_TRUE(dc->StartPage());
    dc->SelectFont(Arial(-83));
    dc->SetBkMode(TRANSPARENT);
    dc->TextOut(600, 600, Utf8ToCp1252("Olá QDX 123"));
    dc->SelectPen(Pen{3, 0});
    dc->SelectBrush(Brush{0xC0C0C0});
    dc->Rectangle(600, 800, 3000, 1200);
    ASSERT_TRUE(dc->EndPage());
    ASSERT_TRUE(dc->StartPage());
    dc->TextOut(600, 600, "Second page");
    ASSERT_TRUE(dc->EndPage());
    ASSERT_TRUE(dc->EndDoc());
    dc.reset();

    EXPECT_EQ(told, target);
    EXPECT_EQ(spooler.LastPdfFile(), target);
    EXPECT_EQ(FilesIn(dir.path()), std::vector<QString>{QStringLiteral("out.pdf")});  // no temporary left
    const std::string info = Poppler("pdfinfo", {QString::fromStdString(target)});
    if (info.empty()) GTEST_SKIP() << "pdfinfo (poppler-utils) is not available";
    EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
    EXPECT_NE(info.find("Title:           Relatório de Vendas"), std::string::npos) << info;
    EXPECT_NE(info.find("595 x 842"), std::string::npos) << info;
    const std::string text = Poppler("pdftotext", {QString::fromStdString(target), "-"});
    EXPECT_NE(text.find("Olá QDX 123"), std::string::npos) << text;
    EXPECT_NE(text.find("Second page"), std::string::npos) << text;
}

TEST(QtPrintSpooler, UnnamedPdfsGetFreeNamesFromTheTitle)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QtPrintSpooler spooler;
    spooler.SetPdfOutputFile(dir.path().toStdString() + "/");
    for (int i = 0; i < 2; ++i) {
        auto dc = spooler.CreateDC("", kPdfPrinterName, DevMode{});
        ASSERT_TRUE(dc->StartDoc("Vendas/2024: Mar\xE7o"));
        ASSERT_TRUE(dc->StartPage());
        ASSERT_TRUE(dc->EndPage());
        ASSERT_TRUE(dc->EndDoc());
    }
    auto files = FilesIn(dir.path());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<QString>{QStringLiteral("Vendas_2024_ Março (2).pdf"),
                                           QStringLiteral("Vendas_2024_ Março.pdf")}));
}

// A document that is never finished, or cannot be written, leaves the old file alone.
TEST(QtPrintSpooler, UnfinishedDocumentKeepsThePreviousFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = QDir(dir.path()).filePath("keep.pdf");
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    QtPrintSpooler spooler;
    qputenv("QDXREL_PDF_OUTPUT", target.toUtf8());
    auto dc = spooler.CreateDC("", kPdfPrinterName, DevMode{});
    qunsetenv("QDXREL_PDF_OUTPUT");
    ASSERT_TRUE(dc->StartDoc("x"));
    dc->TextOut(10, 10, "never finished");
    dc.reset();
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("old"));
    EXPECT_EQ(FilesIn(dir.path()).size(), 1u);

    spooler.SetPdfOutputFile(QDir(dir.path()).filePath("missing/folder/x.pdf").toStdString());
    auto bad = spooler.CreateDC("", kPdfPrinterName, DevMode{});
    try {
        bad->StartDoc("x");
        ADD_FAILURE() << "a missing folder is not told";
    } catch (const EInOutError& e) {
        EXPECT_EQ("Cannot create file " + QDir(dir.path()).filePath("missing/folder/x.pdf").toStdString() +
                      ": No such file or directory",
                  e.what());
    }
}

TEST(QtPrintSpooler, CurrentPrinterFollowsTheIndex)
{
    QtPrintSpooler spooler;
    spooler.SetCurrentPrinterIndex(0);
    EXPECT_EQ(spooler.CurrentPrinterName(), spooler.PrinterList().front());
    EXPECT_FALSE(spooler.SetCurrentPrinterName("No Such Printer"));
    EXPECT_EQ(spooler.OpenPrinter("No Such Printer"), 0u);
    EXPECT_NE(spooler.LastError(), 0);
    EXPECT_FALSE(spooler.LastErrorText().empty());
}

// The default-printer profile shows a queue's device URI; a password in it is never shown.
TEST(QtPrintSpooler, DeviceUrisLoseTheirUserInformation)
{
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"ipp://maria:segredo@printserver:631/printers/laser", "ipp://printserver:631/printers/laser"},
        {"smb://OFFICE;maria:segredo@server/laser", "smb://server/laser"},
        {"socket://10.0.0.5:9100", "socket://10.0.0.5:9100"},
        {"file:///tmp/a@b.pdf", "file:///tmp/a@b.pdf"},
        {"usb://Maker/Model?serial=1@2", "usb://Maker/Model?serial=1@2"},
    };
    for (const Case& c : cases) EXPECT_EQ(UriWithoutUserInfo(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace qdx
