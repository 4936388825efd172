// qdx export of the sample report: RTF, the Epson and IBM printouts of page 1, PDF on the
// built-in printer (page count, size, text and where the text lands) and PNG pages.
#include "tests/cli/CliFixture.h"

#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>

namespace qdx::testing {
namespace {

namespace fs = std::filesystem;

constexpr double kMmPerPoint = 25.4 / 72.0;
constexpr double kLeftMargin = 8.0;  // mm, the sample's @ESQUERDA@008
// mm from the sheet's top: @SUPERIOR@008 + @NAOIMPRIMIVEL@008 (the built-in printer has no
// unprintable border)
constexpr double kHeaderTop = 16.0;

// "Key: value" lines of pdfinfo.
std::map<std::string, std::string> PdfInfo(const std::string& pdf)
{
    std::map<std::string, std::string> info;
    const ChildResult r = RunTool("pdfinfo", {pdf});
    for (const std::string& line : Lines(r.out)) {
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        const auto value = line.find_first_not_of(' ', colon + 1);
        info[line.substr(0, colon)] = value == std::string::npos ? "" : line.substr(value);
    }
    return info;
}

std::string PdfText(const std::string& pdf, int first = 0, int last = 0)
{
    std::vector<std::string> args;
    if (first > 0) args = {"-f", std::to_string(first), "-l", std::to_string(last)};
    args.push_back(pdf);
    args.push_back("-");
    return RunTool("pdftotext", args).out;
}

struct Word {
    double xMin, yMin, xMax, yMax;  // points from the page's top left corner
    std::string text;
};

std::string Unescape(std::string text)
{
    for (const auto& [from, to] :
         {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}}) {
        for (std::size_t at; (at = text.find(from)) != std::string::npos;) text.replace(at, std::strlen(from), to);
    }
    return text;
}

// The words of one page, as pdftotext -bbox finds them.
std::vector<Word> PdfWords(const std::string& pdf, int page)
{
    const std::string html =
        RunTool("pdftotext", {"-bbox", "-f", std::to_string(page), "-l", std::to_string(page), pdf, "-"}).out;
    static const std::regex word(
        R"re(<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="([-0-9.]+)">([^<]*)</word>)re");
    std::vector<Word> words;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), word); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        words.push_back({std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4]), Unescape(m[5])});
    }
    return words;
}

// The words of text standing one after another; empty when they are not found.
std::vector<Word> FindRun(const std::vector<Word>& words, const std::string& text)
{
    std::vector<std::string> tokens;
    std::stringstream s(text);
    for (std::string t; s >> t;) tokens.push_back(t);
    for (std::size_t i = 0; !tokens.empty() && i + tokens.size() <= words.size(); ++i) {
        std::size_t j = 0;
        while (j < tokens.size() && words[i + j].text == tokens[j]) ++j;
        if (j == tokens.size()) return {words.begin() + i, words.begin() + i + j};
    }
    return {};
}

struct DumpedItem {
    double x, y;
    int alignment, style, band;
    std::string text;
};

std::vector<DumpedItem> ParseDump(const std::string& out)
{
    std::vector<DumpedItem> items;
    for (const std::string& line : Lines(out)) {
        std::vector<std::string> f;
        std::size_t start = 0;
        for (int i = 0; i < 5; ++i) {
            const auto tab = line.find('\t', start);
            if (tab == std::string::npos) break;
            f.push_back(line.substr(start, tab - start));
            start = tab + 1;
        }
        if (f.size() != 5) continue;
        items.push_back(
            {std::stod(f[0]), std::stod(f[1]), std::stoi(f[2]), std::stoi(f[3]), std::stoi(f[4]), line.substr(start)});
    }
    return items;
}

// Exports of the sample, each made once for the whole suite when a test first asks for it.
class SampleExportTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { scratch_ = std::make_unique<ScratchDir>("qdx-export"); }
    static void TearDownTestSuite()
    {
        results_.clear();
        scratch_.reset();
    }

    static std::string Out(const std::string& name) { return (scratch_->Path() / name).string(); }

    static const ChildResult& Result(const std::string& name)
    {
        const std::map<std::string, std::vector<std::string>> exports = {
            {"rtf", {"--format", "rtf", "-o", Out("vendas.rtf")}},
            {"epson", {"--format", "epson", "-o", Out("vendas-epson.prn")}},
            {"ibm", {"--format", "ibm", "-o", Out("vendas-ibm.prn")}},
            {"pdf", {"--format", "pdf", "-o", Out("vendas.pdf")}},
            {"pdf 2-3", {"--format", "pdf", "--pages", "2-3", "-o", Out("vendas-2-3.pdf")}},
            {"png 50", {"--format", "png", "--dpi", "50", "-o", Out("pagina.png")}},
            {"png 100 2-2", {"--format", "png", "--dpi", "100", "--pages", "2-2", "-o", Out("detalhe.png")}},
            {"png 150 1-1", {"--format", "png", "--dpi", "150", "--pages", "1-1", "-o", Out("a4.png")}},
        };
        auto done = results_.find(name);
        if (done == results_.end()) {
            std::vector<std::string> command = {"export", SamplePath("Vendas.KLV")};
            const auto& args = exports.at(name);
            command.insert(command.end(), args.begin(), args.end());
            done = results_.emplace(name, RunQdx(command, Env())).first;
        }
        return done->second;
    }

    static Environment Env() { return QdxEnvironment(scratch_->Path()); }

    static void RequireTools(std::initializer_list<const char*> tools)
    {
        for (const char* tool : tools)
            if (FindProgram(tool).empty()) GTEST_SKIP() << tool << " is not installed";
    }

    static std::unique_ptr<ScratchDir> scratch_;
    static std::map<std::string, ChildResult> results_;
};

std::unique_ptr<ScratchDir> SampleExportTest::scratch_;
std::map<std::string, ChildResult> SampleExportTest::results_;

TEST_F(SampleExportTest, RtfHoldsEveryPageInOrder)
{
    ASSERT_TRUE(Succeeds(Result("rtf")));
    const std::string rtf = ReadFile(Out("vendas.rtf"));
    ASSERT_EQ(0u, rtf.rfind("{\\rtf1", 0)) << rtf.substr(0, 40);

    RequireTools({"pandoc"});
    const ChildResult text = RunTool("pandoc", {"-f", "rtf", "-t", "plain", Out("vendas.rtf")});
    ASSERT_EQ(0, text.status) << text.err;
    EXPECT_EQ("", text.err);  // no complaint about the encoding
    // The header of each of the four pages, then the grand total on the last.
    std::vector<std::size_t> titles;
    for (auto at = text.out.find("Relatório de Vendas por Cliente"); at != std::string::npos;
         at = text.out.find("Relatório de Vendas por Cliente", at + 1))
        titles.push_back(at);
    ASSERT_EQ(4u, titles.size()) << text.out.substr(0, 400);
    const auto total = text.out.find("Total geral");
    ASSERT_NE(std::string::npos, total);
    EXPECT_GT(total, titles.back());
    EXPECT_EQ(std::string::npos, text.out.find("@ZEBR@"));
}

// A word processor lays the export out as the report's own pages: A4, each with its own footer.
TEST_F(SampleExportTest, RtfOpensInAWordProcessorAsTheReportsPages)
{
    ASSERT_TRUE(Succeeds(Result("rtf")));
    RequireTools({"soffice", "pdfinfo", "pdftotext"});
    const fs::path converted = scratch_->Path() / "soffice";
    const ChildResult convert =
        RunTool("soffice", {"-env:UserInstallation=file://" + (scratch_->Path() / "soffice-profile").string(),
                            "--headless", "--convert-to", "pdf", "--outdir", converted.string(), Out("vendas.rtf")});
    ASSERT_EQ(0, convert.status) << convert.out << convert.err;
    const std::string pdf = (converted / "vendas.pdf").string();
    ASSERT_TRUE(fs::exists(pdf)) << convert.out << convert.err;

    const auto info = PdfInfo(pdf);
    EXPECT_EQ("4", info.at("Pages"));
    EXPECT_NE(std::string::npos, info.at("Page size").find("(A4)")) << info.at("Page size");
    ASSERT_TRUE(Succeeds(Result("pdf")));
    for (int page = 1; page <= 4; ++page) {
        SCOPED_TRACE(page);
        const std::string text = PdfText(pdf, page, page);
        EXPECT_NE(std::string::npos, text.find("Relatório de Vendas por Cliente")) << text;
        // The footer, code page 1252 punctuation included.
        EXPECT_NE(std::string::npos, text.find("QDXRel — relatório de exemplo")) << text;
        const std::string count = "Página " + std::to_string(page) + " de 4";
        EXPECT_NE(std::string::npos, text.find(count)) << text;
        // Right-aligned words end within a millimetre of where the PDF export puts them.
        const std::vector<Word> words = PdfWords(pdf, page), exported = PdfWords(Out("vendas.pdf"), page);
        for (const std::string& right : {count, std::string("Emitido em 18/12/2026"), std::string("Valor (R$)")}) {
            SCOPED_TRACE(right);
            const auto read = FindRun(words, right), meant = FindRun(exported, right);
            ASSERT_FALSE(read.empty() || meant.empty());
            EXPECT_NEAR(meant.back().xMax, read.back().xMax, 72 / 25.4);
        }
    }
}

// Page 1 only, as the preview's menu writes it: the form length for A4 first, the page's text
// in code page 1252 with its placeholders substituted, a form feed last.
TEST_F(SampleExportTest, DotMatrixPrintoutsOfPageOne)
{
    std::map<std::string, std::string> files;
    for (const auto& [format, file] : {std::pair{"epson", "vendas-epson.prn"}, std::pair{"ibm", "vendas-ibm.prn"}}) {
        SCOPED_TRACE(format);
        ASSERT_TRUE(Succeeds(Result(format)));
        const std::string bytes = ReadFile(Out(file));
        ASSERT_GE(bytes.size(), 4u);
        EXPECT_EQ(std::string("\x1B\x43\x42"), bytes.substr(0, 3));
        EXPECT_EQ('\x0C', bytes.back());
        EXPECT_NE(std::string::npos, bytes.find("Relat\xF3rio de Vendas por Cliente"));
        EXPECT_NE(std::string::npos, bytes.find("P\xE1gina 1 de 4"));
        EXPECT_EQ(std::string::npos, bytes.find("P\xE1gina 2 de 4"));
        EXPECT_EQ(std::string::npos, bytes.find("@PAGINA@"));
        files[format] = bytes;
    }
    EXPECT_NE(files["epson"], files["ibm"]);
}

TEST_F(SampleExportTest, PdfHasFourA4PagesWithTheirNumbers)
{
    ASSERT_TRUE(Succeeds(Result("pdf")));
    RequireTools({"pdfinfo", "pdftotext"});
    const auto info = PdfInfo(Out("vendas.pdf"));
    EXPECT_EQ("4", info.count("Pages") ? info.at("Pages") : "(none)");
    EXPECT_NE(std::string::npos, info.count("Page size") ? info.at("Page size").find("(A4)") : std::string::npos)
        << (info.count("Page size") ? info.at("Page size") : "no page size");

    const std::string text = PdfText(Out("vendas.pdf"));
    std::size_t last = 0;
    for (int page = 1; page <= 4; ++page) {
        const std::string number = "Página " + std::to_string(page) + " de 4";
        const auto at = text.find(number);
        ASSERT_NE(std::string::npos, at) << number;
        EXPECT_GE(at, last) << number;
        last = at;
    }
    EXPECT_NE(std::string::npos, PdfText(Out("vendas.pdf"), 4, 4).find("Total geral"));
    EXPECT_EQ(std::string::npos, PdfText(Out("vendas.pdf"), 1, 3).find("Total geral"));

    // What the built-in printer's update adds, as the readers take it.
    const ChildResult check = RunTool("qpdf", {"--check", Out("vendas.pdf")});
    EXPECT_EQ(0, check.status) << check.out << check.err;
    const ChildResult outline = RunTool("mutool", {"show", Out("vendas.pdf"), "outline"});
    const std::vector<std::string> entries = Lines(outline.out);
    ASSERT_EQ(4u, entries.size()) << outline.out << outline.err;
    for (int page = 1; page <= 4; ++page) {
        const std::string n = std::to_string(page);
        EXPECT_NE(std::string::npos, entries[page - 1].find("\"Página " + n + "\"\t#page=" + n)) << entries[page - 1];
    }
}

TEST_F(SampleExportTest, PdfOfAPageRange)
{
    ASSERT_TRUE(Succeeds(Result("pdf 2-3")));
    RequireTools({"pdfinfo", "pdftotext"});
    const auto info = PdfInfo(Out("vendas-2-3.pdf"));
    EXPECT_EQ("2", info.count("Pages") ? info.at("Pages") : "(none)");
    const std::string text = PdfText(Out("vendas-2-3.pdf"));
    EXPECT_NE(std::string::npos, text.find("Página 2 de 4"));
    EXPECT_NE(std::string::npos, text.find("Página 3 de 4"));
    EXPECT_EQ(std::string::npos, text.find("Página 1 de 4"));
    EXPECT_EQ(std::string::npos, text.find("Página 4 de 4"));
}

// X is millimetres from the left margin: a left-aligned text starts there, a right-aligned one
// ends there, a centred one is centred on it. Y is millimetres below the top of the band, and
// a text's top stands there.
TEST_F(SampleExportTest, PdfTextStandsWhereTheItemsSay)
{
    ASSERT_TRUE(Succeeds(Result("pdf")));
    RequireTools({"pdftotext"});
    const ChildResult dump = RunQdx({"dump", SamplePath("Vendas.KLV"), "--page", "1"}, Env());
    ASSERT_TRUE(Succeeds(dump));
    const std::vector<DumpedItem> items = ParseDump(dump.out);
    const std::vector<Word> words = PdfWords(Out("vendas.pdf"), 1);
    ASSERT_FALSE(words.empty());

    auto isText = [](const DumpedItem& item) { return item.text.find('@') == std::string::npos; };
    struct Case {
        const char* what;
        int alignment;
        int band;  // -1: any
    };
    for (const Case c : {Case{"left, body", 0, 0}, Case{"right", 2, -1}, Case{"centre", 6, -1}}) {
        SCOPED_TRACE(c.what);
        const auto item = std::find_if(items.begin(), items.end(), [&](const DumpedItem& i) {
            return isText(i) && i.alignment == c.alignment && (c.band < 0 || i.band == c.band);
        });
        ASSERT_NE(items.end(), item);
        SCOPED_TRACE(item->text);
        const std::vector<Word> run = FindRun(words, item->text);
        ASSERT_FALSE(run.empty()) << "not in the PDF";
        const double left = run.front().xMin * kMmPerPoint, right = run.back().xMax * kMmPerPoint;
        const double edge = c.alignment == 0 ? left : c.alignment == 2 ? right : (left + right) / 2;
        EXPECT_NEAR(item->x + kLeftMargin, edge, 1.0);
    }

    // Two header texts of the same style on different lines.
    std::vector<DumpedItem> header;
    for (const DumpedItem& i : items)
        if (isText(i) && i.band == 1 && i.style == 0 && i.y >= 0 && (header.empty() || header[0].y != i.y))
            header.push_back(i);
    ASSERT_GE(header.size(), 2u);
    const std::vector<Word> a = FindRun(words, header[0].text), b = FindRun(words, header[1].text);
    ASSERT_FALSE(a.empty()) << header[0].text;
    ASSERT_FALSE(b.empty()) << header[1].text;
    EXPECT_NEAR(kHeaderTop + header[0].y, a[0].yMin * kMmPerPoint, 1.0) << header[0].text;
    EXPECT_NEAR(header[1].y - header[0].y, (b[0].yMin - a[0].yMin) * kMmPerPoint, 1.0)
        << header[0].text << " / " << header[1].text;
}

// The pHYs chunk of a PNG file, read from its bytes: pixels per unit across and down, and the
// unit (1: metre); nothing when the file has no such chunk before its image data.
std::optional<std::array<std::uint32_t, 3>> PhysChunk(const std::string& file)
{
    const std::string png = ReadFile(file);
    auto u32 = [&png](std::size_t at) {
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(png[at + i]);
        return v;
    };
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::uint32_t length = u32(at);
        const std::string type = png.substr(at + 4, 4);
        if (type == "IDAT" || at + 12 + length > png.size()) break;
        if (type == "pHYs" && length == 9)
            return std::array<std::uint32_t, 3>{u32(at + 8), u32(at + 12), static_cast<unsigned char>(png[at + 16])};
        at += 12 + length;
    }
    return std::nullopt;
}

// Exactly the sheet at dpi: Round(mm / 25.4 * dpi) pixels each way, and the resolution in the
// file, so that a page placed in a document has the paper's size.
void ExpectA4(const QImage& image, int dpi, const std::string& file)
{
    EXPECT_EQ(std::lround(210.0 / 25.4 * dpi), image.width());
    EXPECT_EQ(std::lround(297.0 / 25.4 * dpi), image.height());
    const auto perMetre = static_cast<std::uint32_t>(std::lround(dpi / 0.0254));
    const auto phys = PhysChunk(file);
    ASSERT_TRUE(phys.has_value()) << file << " has no pHYs chunk";
    EXPECT_EQ((std::array<std::uint32_t, 3>{perMetre, perMetre, 1}), *phys);
    EXPECT_EQ(static_cast<int>(perMetre), image.dotsPerMeterX());
}

// Share of the page's pixels darker than a light grey.
double InkShare(const QImage& image)
{
    const int width = image.width(), height = image.height();
    long ink = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) ink += qGray(image.pixel(x, y)) < 200;
    return double(ink) / (double(width) * height);
}

TEST_F(SampleExportTest, PngOnePicturePerPage)
{
    const ChildResult& r = Result("png 50");
    ASSERT_TRUE(Succeeds(r));
    std::string listed;
    for (int page = 1; page <= 4; ++page) listed += Out("pagina-" + std::to_string(page) + ".png") + "\n";
    EXPECT_EQ(listed, r.out);

    std::vector<double> ink;
    for (int page = 1; page <= 4; ++page) {
        SCOPED_TRACE(page);
        QImage image;
        const std::string file = Out("pagina-" + std::to_string(page) + ".png");
        ASSERT_TRUE(image.load(QString::fromStdString(file), "PNG"));
        ExpectA4(image, 50, file);
        ink.push_back(InkShare(image));
    }
    EXPECT_FALSE(fs::exists(Out("pagina.png")));
    // Full pages of rows, and the short last page.
    EXPECT_GT(ink[0], 0.04);
    EXPECT_LT(ink[3], ink[0] / 2);
}

TEST_F(SampleExportTest, PngOfOnePageAtAnotherResolution)
{
    const ChildResult& r = Result("png 100 2-2");
    ASSERT_TRUE(Succeeds(r));
    EXPECT_EQ(Out("detalhe-2.png") + "\n", r.out);
    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString(Out("detalhe-2.png")), "PNG"));
    ExpectA4(image, 100, Out("detalhe-2.png"));
    EXPECT_FALSE(fs::exists(Out("detalhe-1.png")));
    EXPECT_FALSE(fs::exists(Out("detalhe-3.png")));
}

// The export is the sheet alone: the preview's shadow and border are not part of it.
TEST_F(SampleExportTest, PngIsTheSheetWithoutShadowOrBorder)
{
    ASSERT_TRUE(Succeeds(Result("png 150 1-1")));
    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString(Out("a4-1.png")), "PNG"));
    EXPECT_EQ(QSize(1240, 1754), image.size());
    int dark = 0;
    for (int i = 0; i < 5; ++i) {
        for (int y = 0; y < image.height(); ++y) dark += qGray(image.pixel(image.width() - 1 - i, y)) < 128;
        for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, image.height() - 1 - i)) < 128;
    }
    EXPECT_EQ(0, dark);
}

}  // namespace
}  // namespace qdx::testing
