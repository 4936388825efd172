// QtPrintSpooler against a private CUPS scheduler: queues, defaults, jobs as PDF files, the
// options and borders of jobs.
#include "platform/Cp1252.h"
#include "platform/Errors.h"
#include "platform/TempDir.h"
#include "platform/qt/QtPrintSpooler.h"
#include "tests/platform/QtTestHelpers.h"
#include "tests/support/PrivateCupsScheduler.h"

#include <cups/cups.h>
#include <gtest/gtest.h>
#include <QtCore/QDir>
#include <QtCore/QRectF>

#include <algorithm>
#include <cstring>
#include <map>

namespace qdx {
namespace {

using testing::Poppler;
using testing::PrivateCupsScheduler;

// Runs QtPrintSpooler against a CUPS scheduler that the fixture starts once for the whole suite. A
// test builds a DevMode with Paper or Settings, opens a device context for a queue and prints
// through StartDoc, StartPage, EndPage and EndDoc. The result is then read either from the queue's
// PDF file with the Poppler tools or from the job attributes the scheduler holds. Since the
// scheduler is shared, tests that add queues of their own also delete them, and the printer list
// test depends on that.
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
    // The search runs backwards: it finds the word's closing tag first, then the nearest "<word"
    // before it. The leading ">" makes the whole word match, so "CUPS" is not found at the end of
    // a longer word.
    const std::size_t end = xhtml.find(">" + word + "</word>");
    const std::size_t start = end == std::string::npos ? end : xhtml.rfind("<word", end);
    if (start == std::string::npos) return QRectF();
    auto value = [&](const char* name) {
        const std::size_t at = xhtml.find(std::string(name) + "=\"", start);
        // An attribute found past the word's end belongs to a later word and counts as missing,
        // giving 0. std::stod stops by itself at the closing quote.
        return at == std::string::npos || at > end ? 0.0 : std::stod(xhtml.substr(at + std::strlen(name) + 2));
    };
    return QRectF(QPointF(value("xMin"), value("yMin")), QPointF(value("xMax"), value("yMax")));
}

// The attributes of the newest job of queue as the scheduler keeps them, name to value.
std::map<std::string, std::string> NewestJobAttributes(const std::string& queue)
{
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.c_str(), 0, CUPS_WHICHJOBS_ALL);
    int id = 0;
    // Job numbers grow, so the largest is the newest job. With no jobs, or a failed query, id
    // stays 0 and an empty map is returned.
    for (int i = 0; i < count; ++i) id = std::max(id, jobs[i].id);
    cupsFreeJobs(count, jobs);
    std::map<std::string, std::string> out;
    if (id == 0) return out;
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    const std::string uri = "ipp://localhost/jobs/" + std::to_string(id);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "all");
    // cupsDoRequest frees the request itself, which leaves only the response to delete here.
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    for (ipp_attribute_t* a = ippFirstAttribute(response); a; a = ippNextAttribute(response)) {
        // CUPS separates attribute groups with entries that have no name; building a string from
        // that null name would be undefined.
        if (!ippGetName(a)) continue;
        char value[1024];
        // Longer values are cut to fit the buffer, which leaves 1023 characters.
        ippAttributeString(a, value, sizeof value);
        out[ippGetName(a)] = value;
    }
    ippDelete(response);
    return out;
}

// A missing attribute becomes "(none)", so a case table can expect the absence of an option like
// any other value.
std::string Value(const std::map<std::string, std::string>& attributes, const std::string& name)
{
    auto it = attributes.find(name);
    return it == attributes.end() ? "(none)" : it->second;
}

// Width and length are in tenths of a millimetre: 1000 by 1500 is a sheet of 100 x 150 mm. Their
// field flags are set even when both are 0, and the standard sizes must still follow the paper
// number.
DevMode Settings(int paper, int orientation, int copies, bool collate, int width = 0, int length = 0)
{
    DevMode d;
    d.Fields = DevMode::DM_PAPERSIZE | DevMode::DM_ORIENTATION | DevMode::DM_COPIES | DevMode::DM_COLLATE |
               DevMode::DM_PAPERWIDTH | DevMode::DM_PAPERLENGTH;
    d.PaperSize = static_cast<std::int16_t>(paper);
    d.Orientation = static_cast<std::int16_t>(orientation);
    d.Copies = static_cast<std::int16_t>(copies);
    d.Collate = collate ? 1 : 0;
    d.PaperWidth = static_cast<std::int16_t>(width);
    d.PaperLength = static_cast<std::int16_t>(length);
    return d;
}

// A failed ASSERT leaves only this helper, so the calling test goes on to its own checks.
void PrintOnePage(DeviceContext& dc, const std::string& title)
{
    ASSERT_TRUE(dc.StartDoc(title));
    ASSERT_TRUE(dc.StartPage());
    dc.TextOut(100, 100, "Folha 1");
    ASSERT_TRUE(dc.EndPage());
    ASSERT_TRUE(dc.EndDoc());
}

class CupsPrinting : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. out_ stays empty when the scheduler is
    // unavailable or the queue could not be made, and SetUp turns that into a skip.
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
    // The comparison is exact, so a queue left behind by another test would break it.
    EXPECT_EQ(spooler.PrinterList(), (std::vector<std::string>{"qdxtest", kPdfPrinterName}));
    EXPECT_EQ(spooler.CurrentPrinterIndex(), 0);
    const std::string profile = spooler.DefaultPrinterProfile();
    // The profile has three parts separated by commas: queue name, driver name and port.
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
    // The list counts from 0 and paper numbers from 1, so paper 9, A4, is at index 8.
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
    // Landscape swaps the sheet's sides, so the long side of 297 mm becomes the width.
    EXPECT_GT(dc->GetDeviceCaps(PHYSICALWIDTH), dc->GetDeviceCaps(PHYSICALHEIGHT));
    EXPECT_NEAR(dc->GetDeviceCaps(PHYSICALWIDTH), 297 * dpi / 25.4, 2);
    EXPECT_GE(dc->GetDeviceCaps(PHYSICALWIDTH), dc->GetDeviceCaps(HORZRES) + dc->GetDeviceCaps(PHYSICALOFFSETX));
    EXPECT_EQ(dc->GetDeviceCaps(TECHNOLOGY), DT_RASPRINTER);

    // The device context takes code page 1252 text while the Poppler tools print UTF-8. Finding
    // the accented title and text again proves the conversion in both directions.
    ASSERT_TRUE(dc->StartDoc(Utf8ToCp1252("Relatório QDX")));
    ASSERT_TRUE(dc->StartPage());
    LogFont font;
    font.FaceName = "Arial";
    // A sixth of an inch, or 12 points, whatever the resolution.
    font.Height = -dpi / 6;
    dc->SelectFont(font);
    dc->TextOut(dpi, dpi, Utf8ToCp1252("Impressão pelo CUPS"));
    ASSERT_TRUE(dc->EndPage());
    ASSERT_TRUE(dc->EndDoc());
    dc.reset();

    ASSERT_TRUE(cups_->WaitForPdf(out_)) << "no job arrived in " << out_;
    const std::string info = Poppler("pdfinfo", {QString::fromStdString(out_)});
    // The arrival of the file is already checked by now, so a machine without Poppler skips only
    // the contents.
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
        // Read across, the four letters are wider than high; a taller box means the line runs up
        // the sheet.
        EXPECT_GT(word.height(), word.width()) << "a landscape page turned onto the sheet";
    }
}

TEST_F(CupsPrinting, RawQueueIsACharacterStream)
{
    ASSERT_TRUE(cups_->AddRawQueue("qdxraw"));
    QtPrintSpooler spooler;
    auto dc = spooler.CreateDC("", "qdxraw", DevMode{});
    ASSERT_TRUE(dc);
    // A raw queue reports itself as a character stream, whereas the queue with a driver is a
    // raster printer.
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

// What a job asks of the queue and the border the page is painted inside, at 1200 dpi: the
// driver's border of the paper (18 x 36 points for the standard sizes of the generic PDF driver,
// none for its borderless ones, its default paper's for a size it does not list).
TEST_F(CupsPrinting, JobsCarryTheirPaperCopiesAndOrientation)
{
    ASSERT_FALSE(cups_->AddPdfQueue("qdxjobs").empty()) << cups_->SkipReason();
    // The numbers are pixels at 1200 dpi. A4 is 210 mm or 9921 pixels wide; less 300 (18 points)
    // on either side that leaves 9321. Its height is 14031, less 600 (36 points) twice, so 12831.
    // In landscape the border does not turn with the page: 14031 - 600 = 13431 and 9921 - 1200 =
    // 8721.
    struct Case {
        const char* name;
        DevMode settings;
        const char* media;
        const char* copies;
        // Copies are sent only above one, and Collate only for several collated copies: the single
        // copies ask for collation yet send nothing, and neither do three uncollated ones.
        const char* collate;
        bool landscape;
        int offsetX, offsetY, width, height;
    } cases[] = {
        {"A4", Settings(9, 1, 1, true), "A4", "(none)", "(none)", false, 300, 600, 9321, 12831},
        {"A4 landscape", Settings(9, 2, 1, true), "A4", "(none)", "(none)", true, 300, 600, 13431, 8721},
        {"Letter, 2 collated", Settings(1, 1, 2, true), "Letter", "2", "true", false, 300, 600, 9600, 12000},
        {"Legal, 3 uncollated", Settings(5, 1, 3, false), "Legal", "3", "(none)", false, 300, 600, 9600, 15600},
        {"Custom 100 x 150 mm", Settings(256, 1, 1, true, 1000, 1500), "Custom.100x150mm", "(none)", "(none)", false,
         300, 600, 4124, 5887},
        {"ISO B5 borderless", Settings(45, 1, 1, true), "ISOB5.Fullbleed", "(none)", "(none)", false, 0, 0, 8315,
         11811},
    };
    QtPrintSpooler spooler;
    // Index 44 is paper 45, the borderless form used by the last case.
    ASSERT_EQ(spooler.FormsOf("qdxjobs").at(44).info.Name, "ISO B5 (Borderless)");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto dc = spooler.CreateDC("", "qdxjobs", c.settings);
        ASSERT_TRUE(dc);
        EXPECT_EQ(dc->GetDeviceCaps(LOGPIXELSX), 1200);
        EXPECT_EQ(dc->GetDeviceCaps(PHYSICALOFFSETX), c.offsetX);
        EXPECT_EQ(dc->GetDeviceCaps(PHYSICALOFFSETY), c.offsetY);
        EXPECT_EQ(dc->GetDeviceCaps(HORZRES), c.width);
        EXPECT_EQ(dc->GetDeviceCaps(VERTRES), c.height);
        PrintOnePage(*dc, c.name);
        // Reading the newest job here works only if EndDoc has handed the job over before it
        // returns.
        const auto job = NewestJobAttributes("qdxjobs");
        EXPECT_EQ(Value(job, "job-name"), c.name);
        EXPECT_EQ(Value(job, "media"), c.media);
        EXPECT_EQ(Value(job, "copies"), c.copies);
        EXPECT_EQ(Value(job, "Collate"), c.collate);
        // The attribute is looked for by name alone: a portrait job must not carry it at all.
        EXPECT_EQ(job.count("landscape"), c.landscape ? 1u : 0u);
        EXPECT_EQ(Value(job, "sides"), "one-sided");
        EXPECT_EQ(Value(job, "document-format"), "application/pdf");
    }
    EXPECT_TRUE(cups_->DeleteQueue("qdxjobs"));
}

// A queue without a driver gets the standard forms, A4 and a border of 10 points.
TEST_F(CupsPrinting, RawQueueJobsHaveTheBorderOfNoDriver)
{
    ASSERT_TRUE(cups_->AddRawQueue("qdxcru"));
    QtPrintSpooler spooler;
    EXPECT_EQ(spooler.FormsOf("qdxcru").size(), 41u);
    EXPECT_EQ(spooler.DefaultDevMode("qdxcru").PaperSize, 9);
    auto dc = spooler.CreateDC("", "qdxcru", DevMode{});
    ASSERT_TRUE(dc);
    // Ten points are 166.67 pixels, rounded to 167. The width is rounded after both borders are
    // taken off: 9921.26 - 333.33 gives 9588, while subtracting 167 twice from 9921 would give
    // 9587.
    EXPECT_EQ(dc->GetDeviceCaps(PHYSICALOFFSETX), 167);
    EXPECT_EQ(dc->GetDeviceCaps(HORZRES), 9588);
    PrintOnePage(*dc, "cru");
    EXPECT_EQ(Value(NewestJobAttributes("qdxcru"), "media"), "A4");
    EXPECT_TRUE(cups_->DeleteQueue("qdxcru"));
}

// A job the scheduler refuses fails the document's end, and nothing of it stays behind.
TEST_F(CupsPrinting, RefusedJobFailsTheDocumentAndLeavesNoFile)
{
    ASSERT_FALSE(cups_->AddPdfQueue("qdxsome").empty()) << cups_->SkipReason();
    QtPrintSpooler spooler;
    auto dc = spooler.CreateDC("", "qdxsome", DevMode{});
    ASSERT_TRUE(dc);
    // The queue goes away only after the context is made, so CreateDC succeeds and the refusal
    // comes when the job is handed over.
    ASSERT_TRUE(cups_->DeleteQueue("qdxsome"));
    const QDir folder(QString::fromStdString(ProcessTempDir()));
    // Taken before StartDoc, so a file the document creates and fails to remove shows up in the
    // comparison at the end.
    const QStringList before = folder.entryList(QDir::Files);
    ASSERT_TRUE(dc->StartDoc("some"));
    ASSERT_TRUE(dc->StartPage());
    dc->TextOut(100, 100, "Folha 1");
    ASSERT_TRUE(dc->EndPage());
    try {
        dc->EndDoc();
        // Reaching this line means EndDoc returned normally; the refusal has to come as an
        // exception, not as a false result.
        ADD_FAILURE() << "a job the scheduler refused ended as printed";
    } catch (const EInOutError& e) {
        // The scheduler's own reason follows.
        EXPECT_EQ(std::string(e.what()).rfind("Cannot print on qdxsome: ", 0), 0u) << e.what();
    }
    EXPECT_EQ(folder.entryList(QDir::Files), before);
}

}  // namespace
}  // namespace qdx
