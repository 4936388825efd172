// The RTF export as a word processor reads it: LibreOffice converts one export to PDF, and the
// PDF's pages, words, positions and fonts are read back with poppler's tools.
#include "tests/cli/ChildProcess.h"
#include "tests/rtf/RtfPagesTest.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <regex>

namespace qdx::testing {
namespace {

struct Word {
    double xMax = 0;  // points from the page's left edge
    std::string text;
};

class RtfReader : public RtfPagesTest {
protected:
    // Runs a program found in PATH with HOME in the test's folder; fails the test when the
    // program is missing (scripts/bootstrap installs it).
    ChildResult Run(const std::string& name, const std::vector<std::string>& args)
    {
        const std::string program = FindProgram(name);
        if (program.empty()) {
            ADD_FAILURE() << name << " is not installed (scripts/bootstrap installs it)";
            return {};
        }
        Environment env{{"HOME", dir.string()}, {"LANG", "C.UTF-8"}};
        if (const char* path = std::getenv("PATH")) env["PATH"] = path;
        return RunChild(program, args, env, "", 120000);
    }

    // The export converted by LibreOffice, with a profile of its own so that runs side by side
    // do not share one.
    std::string ConvertToPdf(const std::filesystem::path& rtf)
    {
        const ChildResult r =
            Run("soffice", {"-env:UserInstallation=file://" + (dir / "profile").string(), "--headless", "--convert-to",
                            "pdf", "--outdir", (dir / "pdf").string(), rtf.string()});
        EXPECT_EQ(0, r.status) << r.out << r.err;
        const auto pdf = dir / "pdf" / (rtf.stem().string() + ".pdf");
        EXPECT_TRUE(std::filesystem::exists(pdf)) << r.out << r.err;
        return pdf.string();
    }

    std::string Pages(const std::string& pdf)
    {
        static const std::regex pages("Pages:\\s+(\\d+)");
        const std::string info = Run("pdfinfo", {pdf}).out;
        std::smatch m;
        return std::regex_search(info, m, pages) ? m[1].str() : info;
    }

    std::string PageText(const std::string& pdf, int page)
    {
        return Run("pdftotext", {"-f", std::to_string(page), "-l", std::to_string(page), pdf, "-"}).out;
    }

    std::vector<Word> PageWords(const std::string& pdf, int page)
    {
        static const std::regex word(
            "<word xMin=\"[0-9.]+\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\" yMax=\"[0-9.]+\">([^<]*)</word>");
        const std::string html =
            Run("pdftotext", {"-bbox", "-f", std::to_string(page), "-l", std::to_string(page), pdf, "-"}).out;
        std::vector<Word> words;
        for (auto it = std::sregex_iterator(html.begin(), html.end(), word); it != std::sregex_iterator(); ++it)
            words.push_back({std::stod((*it)[1].str()), (*it)[2].str()});
        return words;
    }
};

constexpr double kPointsPerMm = 72 / 25.4;

// Three pages of 70 rows 3.6 mm apart in Arial 10, the rows' amounts right-aligned at 190 mm,
// and a footer in bold Courier New 12 right-aligned at 200 mm. Among the rows of page 1, texts
// that RTF would read as control words and groups.
TEST_F(RtfReader, LibreOfficeKeepsThePagesTheTextsTheFootersAndTheRightEdges)
{
    const std::vector<std::string> awkward = {"Arquivo: C:\\Dados\\Vendas\\marco.txt", "} depois da chave",
                                              "{grupo} e \\par sem quebra", "fim \\"};
    for (int p = 1; p <= 3; ++p) {
        RecordingDevice& page = NewPage();
        for (int row = 0; row < 70; ++row) {
            const long double y = 20 + row * 3.6L;
            const std::size_t n = static_cast<std::size_t>(row);
            if (p == 1 && n < awkward.size()) {
                Text(page, 0, awkward[n], 20, y);
                continue;
            }
            Text(page, 0, "Linha " + std::to_string(p) + "." + std::to_string(row), 20, y);
            Text(page, 0, std::to_string(row) + ",00", 190, y, 2);
        }
        Text(page, 1, "P\xe1gina " + std::to_string(p) + " de 3", 200, 285, 2, 2);
    }
    const auto rtf = dir / "denso.rtf";
    Export(1, 3, rtf);
    const std::string pdf = ConvertToPdf(rtf);

    EXPECT_EQ("3", Pages(pdf));
    for (int p = 1; p <= 3; ++p) {
        SCOPED_TRACE(p);
        const std::string text = PageText(pdf, p);
        EXPECT_NE(text.find("Página " + std::to_string(p) + " de 3"), std::string::npos) << text;
        EXPECT_NE(text.find("Linha " + std::to_string(p) + ".69"), std::string::npos) << text;
        if (p == 1) {
            for (const std::string& line : awkward) EXPECT_NE(text.find(line), std::string::npos) << line;
        }
        // Right-aligned words end where the report puts them.
        std::map<std::string, double> ends;
        for (const Word& w : PageWords(pdf, p)) ends[w.text] = w.xMax / kPointsPerMm;
        EXPECT_NEAR(200, ends["3"], 1.0);
        EXPECT_NEAR(190, ends["69,00"], 1.0);
    }
    // The footer in its style's font, not the reader's default serif.
    const std::string fonts = Run("pdffonts", {pdf}).out;
    EXPECT_NE(fonts.find("Mono"), std::string::npos) << fonts;
    EXPECT_EQ(fonts.find("Serif"), std::string::npos) << fonts;
}

}  // namespace
}  // namespace qdx::testing
