// qdx text, qdx export --format txt and qdx thumbnail: the report's text in reading order, and
// page 1 as a picture that never waits for a password.
#include "tests/cli/CliFixture.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>

#include <algorithm>

namespace qdx::testing {
namespace {

// Two rows of three columns, written bottom row first and right to left; a zebra band row; and
// a second page with the page placeholders.
Document ColumnsDocument()
{
    Document d;
    d.pageIndex = {"8", "9"};
    d.items = {
        Fields({"120", "40", "Recife", "0", "0", "0"}),
        Fields({"60", "40", "Ana", "0", "0", "0"}),
        Fields({"190", "40", "12,50", "2", "0", "0"}),
        Fields({"190", "30", "Valor", "2", "0", "0"}),
        Fields({"120", "30", "Cidade", "0", "0", "0"}),
        Fields({"60", "30", "Nome", "0", "0", "0"}),
        Fields({"60", "50", "@ZEBR@03130Faixa", "0", "0", "0"}),
        Fields({"120", "50", "S\xE3o Paulo", "0", "0", "0"}),
        Fields({"60", "20", "Clientes", "0", "0", "1"}),
        Fields({"60", "20", "P\xE1gina @PAGINA@ de @TOTALPAGINAS@", "0", "0", "0"}),
    };
    return d;
}

std::vector<std::string> Split(const std::string& text, char at)
{
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (c == at)
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

class TextTest : public CliTest {
protected:
    void SetUp() override { file = Write("colunas.qdx", ColumnsDocument().Text()); }
    std::string file;
};

TEST_F(TextTest, ReadsTopToBottomAndLeftToRightWithColumnsKept)
{
    const ChildResult r = Qdx({"text", file});
    ASSERT_TRUE(Succeeds(r)) << r.err;
    const std::vector<std::string> pages = Split(r.out, '\f');
    ASSERT_EQ(pages.size(), 2u) << r.out;

    const std::vector<std::string> lines = Lines(pages[0]);
    ASSERT_EQ(lines.size(), 10u) << pages[0];
    // The header band's item is on its own line above the body. Rows 10 mm apart in a 3 mm font
    // keep two blank lines between them.
    EXPECT_EQ(lines[0], "Clientes");
    for (std::size_t blank : {1, 2, 4, 5, 7, 8}) EXPECT_EQ(lines[blank], "") << blank << "\n" << pages[0];
    const struct {
        std::size_t line;
        std::vector<std::string> words;
    } rows[] = {{3, {"Nome", "Cidade", "Valor"}}, {6, {"Ana", "Recife", "12,50"}}, {9, {"Faixa", "São Paulo"}}};
    for (const auto& row : rows) {
        std::size_t at = 0;
        for (const std::string& word : row.words) {
            const std::size_t found = lines[row.line].find(word, at);
            ASSERT_NE(found, std::string::npos) << word << " in " << lines[row.line];
            at = found + word.size();
        }
    }
    // Items with one left edge start in one column, whatever came before them on their line.
    EXPECT_EQ(lines[3].find("Cidade"), lines[6].find("Recife"));
    EXPECT_EQ(lines[3].find("Nome"), 0u);
    EXPECT_EQ(lines[6].find("Ana"), 0u);
    EXPECT_EQ(lines[9].find("Faixa"), 0u);
    // The same column counted in characters, not in bytes: "São" is one character wider in UTF-8.
    const auto column = [](const std::string& line, const std::string& word) {
        const std::string before = line.substr(0, line.find(word));
        return std::count_if(before.begin(), before.end(), [](char c) { return (c & 0xC0) != 0x80; });
    };
    EXPECT_EQ(column(lines[3], "Cidade"), column(lines[9], "São Paulo"));
    // Right-aligned texts end near one another; no line ends in blanks.
    const auto end = [](const std::string& line) { return static_cast<long>(line.size()); };
    EXPECT_LE(std::abs(end(lines[3]) - end(lines[6])), 1) << lines[3] << "\n" << lines[6];
    for (const std::string& line : lines) EXPECT_TRUE(line.empty() || line.back() != ' ') << line;

    EXPECT_EQ(pages[1], "Página 2 de 2\n");
}

TEST_F(TextTest, OnePageAndTheExportWriteTheSameText)
{
    const ChildResult all = Qdx({"text", file});
    ASSERT_TRUE(Succeeds(all));
    const ChildResult second = Qdx({"text", file, "--page", "2"});
    ASSERT_TRUE(Succeeds(second));
    EXPECT_EQ(second.out, "Página 2 de 2\n");

    const std::string out = (Dir() / "colunas.txt").string();
    const ChildResult exported = Qdx({"export", file, "--format", "txt", "-o", out});
    ASSERT_TRUE(Succeeds(exported)) << exported.err;
    EXPECT_EQ(ReadFile(out), all.out);

    EXPECT_TRUE(FailsWith(Qdx({"text", file, "--page", "3"}), "Página fora do intervalo"));
}

TEST_F(TextTest, TheSampleReadsAsItsRows)
{
    const ChildResult r = Qdx({"text", SamplePath("Vendas.qdx"), "--page", "1"});
    ASSERT_TRUE(Succeeds(r)) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    const auto has = [&](const std::string& text) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(text) != std::string::npos; });
    };
    // The title and the smaller date beside it share a row, not a baseline.
    const auto title = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("Relatório de Vendas por Cliente") != std::string::npos;
    });
    ASSERT_NE(title, lines.end()) << r.out;
    EXPECT_NE(title->find("Emitido em 18/12/2026"), std::string::npos) << *title;
    EXPECT_TRUE(has("Floricultura Ipê Ltda."));
    EXPECT_TRUE(has("Página 1 de 4"));
    // A zebra row: code, client, city, quantity and amount on one line, in that order.
    const auto row =
        std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find("10000") == 1; });
    ASSERT_NE(row, lines.end()) << r.out;
    const std::size_t client = row->find("Diego Araújo Ltda.");
    const std::size_t city = row->find("Porto Alegre - RS");
    const std::size_t amount = row->find("10.707,58");
    EXPECT_LT(client, city);
    EXPECT_LT(city, amount);
    EXPECT_NE(amount, std::string::npos);
}

TEST_F(TextTest, ThumbnailHasTheAskedLongerSide)
{
    for (int size : {32, 128, 256}) {
        const std::string out = (Dir() / ("thumb" + std::to_string(size) + ".png")).string();
        const ChildResult r = Qdx({"thumbnail", SamplePath("Vendas.KLV"), out, std::to_string(size)});
        ASSERT_TRUE(Succeeds(r)) << r.err;
        QImage image(QString::fromStdString(out));
        ASSERT_FALSE(image.isNull()) << size;
        EXPECT_EQ(std::max(image.width(), image.height()), size);
        EXPECT_EQ(image.height(), size);  // A4 portrait
        EXPECT_NEAR(image.width(), size * 210.0 / 297.0, 1.0);
        // Its resolution is the picture's own: the sheet's 297 mm over size pixels.
        EXPECT_EQ(std::lround(size / 0.297), image.dotsPerMeterY()) << size;
        // Something is drawn: not every pixel is white.
        bool inked = false;
        for (int y = 0; y < image.height() && !inked; ++y)
            for (int x = 0; x < image.width() && !inked; ++x) inked = image.pixelColor(x, y) != QColor(Qt::white);
        EXPECT_TRUE(inked) << size;
    }
    EXPECT_TRUE(FailsWithUsage(Qdx({"thumbnail", SamplePath("Vendas.KLV"), (Dir() / "x.png").string(), "0"}),
                               "thumbnail", "SIZE must be a number of pixels from 1 to 4096"));
}

TEST_F(TextTest, AProtectedArchiveGetsNoThumbnailAndIsNeverAskedForItsPassword)
{
    const std::string out = (Dir() / "senha.png").string();
    // Even the right password on standard input is not read.
    const ChildResult r = Qdx({"thumbnail", SamplePath("VendasSenha.KLV"), out, "128"}, "segredo\n");
    EXPECT_FALSE(r.timedOut);
    EXPECT_TRUE(FailsAbout(r, SamplePath("VendasSenha.KLV"), "The report is protected by a password: no thumbnail"));
    EXPECT_FALSE(std::filesystem::exists(out));
}

}  // namespace
}  // namespace qdx::testing
