// The built-in printer's PDF as readers see it: outline, language, title preference, /ID and
// subset-tagged fonts added by an update that qpdf accepts, hairlines as zero-width strokes, and
// a finishing pass that fails cleanly.
#include "platform/Cp1252.h"
#include "platform/Errors.h"
#include "platform/qt/PdfFinishing.h"
#include "platform/qt/QtPrintSpooler.h"
#include "tests/support/FileSizeLimit.h"

#include <gtest/gtest.h>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace qdx {
namespace {

struct ToolResult {
    int status = -1;
    std::string out;
};

ToolResult Tool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(10000)) {
        ADD_FAILURE() << program.toStdString() << " is not installed (scripts/bootstrap installs it)";
        return {};
    }
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            p.readAllStandardOutput().toStdString() + p.readAllStandardError().toStdString()};
}

std::string ReadAll(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A report's PDF from the virtual printer: pages of text, each with a one-pixel rule, a
// one-pixel frame and a three-pixel line.
std::string PrintedPdf(const QTemporaryDir& dir, int pages, const std::string& name = "out.pdf")
{
    const std::string target = QDir(dir.path()).filePath(QString::fromStdString(name)).toStdString();
    QtPrintSpooler spooler;
    spooler.SetPdfOutputFile(target);
    DevMode a4;
    a4.Fields = DevMode::DM_PAPERSIZE;
    a4.PaperSize = 9;
    auto dc = spooler.CreateDC("", kPdfPrinterName, a4);
    EXPECT_TRUE(dc->StartDoc(Utf8ToCp1252("Relatório de Vendas")));
    LogFont arial;
    arial.FaceName = "Arial";
    arial.Height = -83;
    for (int page = 1; page <= pages; ++page) {
        EXPECT_TRUE(dc->StartPage());
        dc->SelectFont(arial);
        dc->SetBkMode(TRANSPARENT);
        dc->TextOut(600, 600, Utf8ToCp1252("Página " + std::to_string(page) + " — Olá"));
        dc->SelectPen(Pen{1, 0});
        dc->MoveTo(600, 800);
        dc->LineTo(4000, 800);
        dc->Rectangle(600, 1000, 2000, 1400);
        dc->SelectPen(Pen{3, 0});
        dc->MoveTo(600, 1600);
        dc->LineTo(4000, 1600);
        EXPECT_TRUE(dc->EndPage());
    }
    EXPECT_TRUE(dc->EndDoc());
    return target;
}

// "Página N" -> N of every outline entry mutool finds, in order.
std::vector<std::pair<std::string, int>> Outline(const std::string& pdf)
{
    const ToolResult r = Tool("mutool", {"show", QString::fromStdString(pdf), "outline"});
    EXPECT_EQ(0, r.status) << r.out;
    std::vector<std::pair<std::string, int>> entries;
    const std::regex line("\"([^\"]*)\"\\s+#page=(\\d+)");
    for (std::sregex_iterator it(r.out.begin(), r.out.end(), line), end; it != end; ++it)
        entries.emplace_back((*it)[1].str(), std::stoi((*it)[2].str()));
    return entries;
}

std::string ShowObject(const std::string& pdf, const std::string& which)
{
    const ToolResult r = Tool("qpdf", {"--show-object=" + QString::fromStdString(which), QString::fromStdString(pdf)});
    EXPECT_EQ(0, r.status) << r.out;
    return r.out;
}

// The two halves of the trailer's /ID as qpdf reads them.
std::pair<std::string, std::string> Identifier(const std::string& pdf)
{
    std::smatch m;
    const std::string trailer = ShowObject(pdf, "trailer");
    if (!std::regex_search(trailer, m, std::regex("/ID \\[ <([0-9a-f]+)> <([0-9a-f]+)> \\]"))) return {};
    return {m[1].str(), m[2].str()};
}

void ExpectQpdfAccepts(const std::string& pdf)
{
    const ToolResult check = Tool("qpdf", {"--check", QString::fromStdString(pdf)});
    EXPECT_EQ(0, check.status) << check.out;
    EXPECT_NE(std::string::npos, check.out.find("No syntax or stream encoding errors")) << check.out;
    EXPECT_EQ(std::string::npos, check.out.find("WARNING")) << check.out;
}

TEST(PdfFinishing, ReadersFindTheOutlineLanguageTitlePreferenceIdentifierAndSubsetTags)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string pdf = PrintedPdf(dir, 3);
    ExpectQpdfAccepts(pdf);

    EXPECT_EQ((std::vector<std::pair<std::string, int>>{{"Página 1", 1}, {"Página 2", 2}, {"Página 3", 3}}),
              Outline(pdf));

    std::smatch root;
    const std::string trailer = ShowObject(pdf, "trailer");
    ASSERT_TRUE(std::regex_search(trailer, root, std::regex("/Root (\\d+) 0 R"))) << trailer;
    const std::string catalog = ShowObject(pdf, root[1].str());
    EXPECT_NE(std::string::npos, catalog.find("/Lang (pt-BR)")) << catalog;
    EXPECT_NE(std::string::npos, catalog.find("/ViewerPreferences << /DisplayDocTitle true >>")) << catalog;
    EXPECT_NE(std::string::npos, catalog.find("/Outlines")) << catalog;
    const auto [first, second] = Identifier(pdf);
    EXPECT_EQ(32u, first.size()) << trailer;
    EXPECT_EQ(first, second);

    // Every font is embedded as a tagged subset.
    const ToolResult fonts = Tool("pdffonts", {QString::fromStdString(pdf)});
    ASSERT_EQ(0, fonts.status) << fonts.out;
    int rows = 0;
    const std::regex row("^([A-Z]{6})\\+\\S+\\s+CID TrueType\\s+\\S+\\s+yes\\s+yes\\s+yes");
    std::istringstream lines(fonts.out);
    for (std::string line; std::getline(lines, line);) rows += std::regex_search(line, row);
    EXPECT_EQ(1, rows) << fonts.out;

    const ToolResult info = Tool("pdfinfo", {QString::fromStdString(pdf)});
    EXPECT_NE(std::string::npos, info.out.find("Title:           Relatório de Vendas")) << info.out;
    EXPECT_NE(std::string::npos, info.out.find("Pages:           3")) << info.out;
}

// One-pixel pens are hairlines (width 0: one pixel of whatever shows the page), wider pens keep
// their width in device pixels.
TEST(PdfFinishing, OnePixelPensAreZeroWidthStrokes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string pdf = PrintedPdf(dir, 1);
    const std::string plain = QDir(dir.path()).filePath("plain.pdf").toStdString();
    const ToolResult qdf =
        Tool("qpdf", {"--qdf", "--object-streams=disable", QString::fromStdString(pdf), QString::fromStdString(plain)});
    ASSERT_EQ(0, qdf.status) << qdf.out;
    // The line width in force at every stroke (S), in drawing order.
    std::vector<std::string> widths;
    std::string width = "1";
    std::istringstream content(ReadAll(plain));
    for (std::string token, previous; content >> token; previous = token) {
        if (token == "w") width = previous;
        if (token == "S") widths.push_back(width);
    }
    EXPECT_EQ((std::vector<std::string>{"0", "0", "3"}), widths);
}

// An update on an update: the file stays valid, the first half of /ID stays, the outline is the
// newest one.
TEST(PdfFinishing, ASecondPassKeepsTheFileValidAndItsFirstIdentifier)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string pdf = PrintedPdf(dir, 2);
    const auto before = Identifier(pdf);
    PdfFinish finish;
    finish.language = "en";
    // Text of PDFDocEncoding, with the string's delimiters, and text that needs UTF-16.
    finish.outlineTitle = [](int page) { return page == 1 ? std::string("Seção (1)") : "Resumo — € 2"; };
    FinishPdfFile(pdf, finish);
    ExpectQpdfAccepts(pdf);
    const auto after = Identifier(pdf);
    EXPECT_EQ(before.first, after.first);
    EXPECT_NE(before.second, after.second);
    EXPECT_EQ((std::vector<std::pair<std::string, int>>{{"Seção (1)", 1}, {"Resumo — € 2", 2}}), Outline(pdf));
}

// Many pages: an outline entry for each, written in several pieces.
TEST(PdfFinishing, EveryPageOfALongReportHasItsEntry)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string pdf = PrintedPdf(dir, 1200);
    ExpectQpdfAccepts(pdf);
    const auto entries = Outline(pdf);
    ASSERT_EQ(1200u, entries.size());
    for (int page : {1, 2, 999, 1200}) EXPECT_EQ(std::pair("Página " + std::to_string(page), page), entries[page - 1]);
}

TEST(PdfFinishing, WhatIsNotACompletePdfIsRefusedAndLeftAsItIs)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string whole = ReadAll(PrintedPdf(dir, 1));
    const struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"cut short", whole.substr(0, whole.size() / 2)},
        {"no PDF", "Relatório de vendas\n"},
        {"empty", ""},
        {"startxref into nothing", whole.substr(0, whole.rfind("startxref")) + "startxref\n999999999\n%%EOF\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = QDir(dir.path()).filePath("bad.pdf").toStdString();
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
        PdfFinish finish;
        finish.outlineTitle = [](int page) { return std::to_string(page); };
        EXPECT_THROW(FinishPdfFile(file, finish), Exception);
        EXPECT_EQ(c.bytes, ReadAll(file));
    }
}

// A disk that fills while the update is written: the error is told and the file is cut back to
// the complete PDF it was.
TEST(PdfFinishing, AFailedAppendLeavesTheFileAsItWas)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string pdf = PrintedPdf(dir, 40);
    const std::string before = ReadAll(pdf);
    {
        testing::FileSizeLimit limit(before.size() + 100);
        ASSERT_TRUE(limit.Applied());
        PdfFinish finish;
        finish.outlineTitle = [](int page) { return "Página " + std::to_string(page); };
        try {
            FinishPdfFile(pdf, finish);
            ADD_FAILURE() << "no error";
        } catch (const EInOutError& e) {
            EXPECT_STREQ(std::strerror(EFBIG), e.what());
        }
    }
    EXPECT_EQ(before, ReadAll(pdf));
}

}  // namespace
}  // namespace qdx
