// The export read back by a real RTF reader (pandoc).
#include "ReportFixture.h"

#include <cstdio>

namespace qdx::testing {
namespace {

class RtfReaderTest : public ComponentTest {};

// Standard output of a command, or nullopt when it fails.
std::optional<std::string> CommandOutput(const std::string& command)
{
    // The reads are appended by their count, so a short last read adds just its own bytes, and a
    // read of zero ends the loop.
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return std::nullopt;
    std::string out;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    // pclose gives the command's exit status; when it is not zero, the output already gathered is
    // dropped.
    if (pclose(pipe) != 0) return std::nullopt;
    return out;
}

TEST_F(RtfReaderTest, PandocReadsTheTextsInOrderWithTheirAccentsAndPunctuation)
{
    if (std::system("command -v pandoc >/dev/null 2>&1") != 0) GTEST_SKIP() << "pandoc is not installed";

    // The bytes xEA and x97 are code page 1252 for ê and the long dash, while pandoc writes UTF-8,
    // so the expected texts below are UTF-8. The ten items split as nine on the first page and one
    // on the second.
    Report report;
    report.Style("Arial", 0, 700, 14)
        .Style("Times New Roman", 0x0000FF)
        .Item("10", "10", "Vendas do m\xEAs \x97 dezembro", 0, 0)
        .Item("10", "20", "Produto", 0, 1)
        .Item("150", "20", "Valor", 2, 1)
        .Item("10", "25", "Parafusos", 0, 1)
        .Item("150", "25", "12,50", 2, 1)
        .Item("10", "30", "Porcas", 0, 1)
        .Item("150", "30", "7,25", 2, 1)
        .Item("10", "35", "@LINE@150000", 0, 1)
        .Item("80", "5", "Rodape da pagina", 6, 1, 2)
        .Item("10", "20", "Segunda pagina", 0, 0)
        .Pages({9, 1});
    Load(report);
    const std::string file = plug->ExportRtf((scratch / "vendas.rtf").string(), 0, 0);

    // Standard error is merged into the output, since pandoc's warnings go there and the check
    // below looks for them.
    auto text = CommandOutput("pandoc -f rtf -t plain '" + file + "' 2>&1");
    ASSERT_TRUE(text.has_value()) << "pandoc failed on " << ReadFile(file);
    EXPECT_EQ(std::string::npos, text->find("WARNING")) << *text;  // e.g. about the encoding
    std::size_t at = 0;
    for (const char* expected :
         {"Vendas do mês — dezembro", "Produto", "Valor", "Parafusos", "12,50", "Porcas", "7,25", "Segunda pagina"}) {
        const std::size_t found = text->find(expected, at);
        ASSERT_NE(std::string::npos, found) << expected << " not found in order in:\n" << *text;
        // The next search starts past this match's first character, so a text that stands earlier
        // in the output does not count.
        at = found + 1;
    }
}

}  // namespace
}  // namespace qdx::testing
