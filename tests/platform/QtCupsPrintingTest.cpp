// QtPrintSpooler against a private CUPS scheduler: queues, defaults, jobs as PDF files.
#include "platform/Cp1252.h"
#include "platform/qt/QtPrintSpooler.h"
#include "tests/platform/QtTestHelpers.h"
#include "tests/support/PrivateCupsScheduler.h"

#include <gtest/gtest.h>
#include <QtCore/QRectF>

#include <cstring>

namespace qdx {
namespace {

using testing::Poppler;
using testing::PrivateCupsScheduler;

DevMode Paper(int number, int orientation)
{
    DevMode d;
    d.Fields = DevMode::DM_PAPERSIZE | DevMode::DM_ORIENTATION;
    d.PaperSize = static_cast<std::int16_t>(number);
    d.Orientation = static_cast<std::int16_t>(orientation);
    return d;
}

// The box of a word in the output of pdftotext -bbox.
QRectF WordBox(const std::string& xhtml, const std::string& word)
{
    const std::size_t end = xhtml.find(">" + word + "</word>");
    const std::size_t start = end == std::string::npos ? end : xhtml.rfind("<word", end);
    if (start == std::string::npos) return QRectF();
    auto value = [&](const char* name) {
        const std::size_t at = xhtml.find(std::string(name) + "=\"", start);
        return at == std::string::npos || at > end ? 0.0 : std::stod(xhtml.substr(at + std::strlen(name) + 2));
    };
    return QRectF(QPointF(value("xMin"), value("yMin")), QPointF(value("xMax"), value("yMax")));
}

class CupsPrinting : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        cups_ = new PrivateCupsScheduler;
        if (cups_->Available()) out_ = cups_->AddPdfQueue("qdxtest", true);
    }
    static void TearDownTestSuite()
    {
        delete cups_;
        cups_ = nullptr;
    }
    void SetUp() override
    {
        if (!cups_->Available() || out_.empty()) GTEST_SKIP() << cups_->SkipReason();
    }

    static PrivateCupsScheduler* cups_;
    static std::string out_;
};

PrivateCupsScheduler* CupsPrinting::cups_ = nullptr;
std::string CupsPrinting::out_;

TEST_F(CupsPrinting, QueueIsListedBeforeTheVirtualPrinterAndIsTheDefault)
{
    QtPrintSpooler spooler;
    EXPECT_EQ(spooler.PrinterList(), (std::vector<std::string>{"qdxtest", kPdfPrinterName}));
    EXPECT_EQ(spooler.CurrentPrinterIndex(), 0);
    const std::string profile = spooler.DefaultPrinterProfile();
    EXPECT_EQ(profile, "qdxtest,Generic PDF Printer,file://" + out_);

    const PrinterHandle h = spooler.OpenPrinter("qdxtest");
    ASSERT_NE(h, 0u);
    DevMode current;
    ASSERT_EQ(spooler.DocumentProperties(nullptr, h, "qdxtest", &current, nullptr, DM_OUT_BUFFER), IDOK);
    EXPECT_TRUE(current.PaperSize == 1 || current.PaperSize == 9) << current.PaperSize;  // the driver's Letter or A4
    EXPECT_GT(current.PrintQuality, 0);
    std::vector<FormInfo> forms;
    ASSERT_TRUE(spooler.EnumForms(h, forms));
    ASSERT_GE(forms.size(), 41u);
    EXPECT_EQ(forms[8].Name, "A4");
    spooler.ClosePrinter(h);
}

// A document name and A4 landscape reach the queue's PDF file.
TEST_F(CupsPrinting, JobArrivesAsPdfWithItsTitleAndPageSize)
{
    QtPrintSpooler spooler;
    auto dc = spooler.CreateDC("", "qdxtest", Paper(9, 2));
    ASSERT_TRUE(dc);
    const int dpi = dc->GetDeviceCaps(LOGPIXELSX);
    EXPECT_GT(dc->GetDeviceCaps(PHYSICALWIDTH), dc->GetDeviceCaps(PHYSICALHEIGHT));
    EXPECT_NEAR(dc->GetDeviceCaps(PHYSICALWIDTH), 297 * dpi / 25.4, 2);
    EXPECT_GE(dc->GetDeviceCaps(PHYSICALWIDTH), dc->GetDeviceCaps(HORZRES) + dc->GetDeviceCaps(PHYSICALOFFSETX));
    EXPECT_EQ(dc->GetDeviceCaps(TECHNOLOGY), DT_RASPRINTER);

    ASSERT_TRUE(dc->StartDoc(Utf8ToCp1252("Relatório QDX")));
    ASSERT_TRUE(dc->StartPage());
    LogFont font;
    font.FaceName = "Arial";
    font.Height = -dpi / 6;
    dc->SelectFont(font);
    dc->TextOut(dpi, dpi, Utf8ToCp1252("Impressão pelo CUPS"));
    ASSERT_TRUE(dc->EndPage());
    ASSERT_TRUE(dc->EndDoc());
    dc.reset();

    ASSERT_TRUE(cups_->WaitForPdf(out_)) << "no job arrived in " << out_;
    const std::string info = Poppler("pdfinfo", {QString::fromStdString(out_)});
    if (info.empty()) GTEST_SKIP() << "pdfinfo (poppler-utils) is not available";
    EXPECT_NE(info.find("Relatório QDX"), std::string::npos) << info;
    const std::string text = Poppler("pdftotext", {QString::fromStdString(out_), "-"});
    EXPECT_NE(text.find("Impressão pelo CUPS"), std::string::npos) << text;
    // The sheet is A4; the scheduler may turn a landscape page onto a portrait sheet, and then
    // the lines run upwards.
    if (info.find("Page size:       842 x 595 pts") == std::string::npos) {
        ASSERT_NE(info.find("Page size:       595 x 842 pts"), std::string::npos) << info;
        const QRectF word = WordBox(Poppler("pdftotext", {"-bbox", QString::fromStdString(out_), "-"}), "CUPS");
        ASSERT_FALSE(word.isNull());
        EXPECT_GT(word.height(), word.width()) << "a landscape page turned onto the sheet";
    }
}

TEST_F(CupsPrinting, RawQueueIsACharacterStream)
{
    ASSERT_TRUE(cups_->AddRawQueue("qdxraw"));
    QtPrintSpooler spooler;
    auto dc = spooler.CreateDC("", "qdxraw", DevMode{});
    ASSERT_TRUE(dc);
    EXPECT_EQ(dc->GetDeviceCaps(TECHNOLOGY), DT_CHARSTREAM);
    EXPECT_TRUE(cups_->DeleteQueue("qdxraw"));
}

TEST_F(CupsPrinting, UnknownQueueReportsCupsStatus)
{
    QtPrintSpooler spooler;
    EXPECT_EQ(spooler.OpenPrinter("nosuchqueue"), 0u);
    EXPECT_EQ(spooler.LastError(), 0x0406);  // not found
    EXPECT_FALSE(spooler.LastErrorText().empty());
    EXPECT_FALSE(spooler.CreateDC("", "nosuchqueue", DevMode{}));
}

}  // namespace
}  // namespace qdx
