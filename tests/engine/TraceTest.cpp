/*
 * Runs whole jobs with a trace file name set and compares the resulting file line by line, so the
 * order of the events counts as much as their content. The component writes the trace while it
 * captures: an item gets its line first, then come the lines of a changed style or the data of a
 * bitmap, and the record is stored last. Item lines are also checked alone, without a component.
 * Files are read after EndJob, when the trace is complete.
 */
#include "EngineFixture.h"

#include "engine/Trace.h"
#include "platform/Errors.h"

namespace qdx::testing {
namespace {

// Not the fixture's kSep: documents use character 160, the trace uses 172.
const std::string kTraceSep(1, static_cast<char>(172));

std::vector<std::string> ReadLines(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < all.size()) {
        std::size_t end = all.find("\r\n", start);
        // A last line without CR LF is still taken. A final CR LF adds no empty line, because
        // start then equals the size; empty lines in between are kept. A file that cannot be
        // opened gives an empty list.
        if (end == std::string::npos) end = all.size();
        lines.push_back(all.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

std::string Join(std::initializer_list<std::string> parts)
{
    std::string s;
    bool first = true;
    for (const auto& p : parts) {
        // Decided by a flag and not by whether s is empty, so an empty part still gets its
        // separator.
        if (!first) s += kTraceSep;
        s += p;
        first = false;
    }
    return s;
}

TEST(TraceLine, ItemLinesUseCommasAndAlignmentNames)
{
    EXPECT_EQ(Join({"IMP", "20", "35,5", "texto", "cen"}), TraceFile::ItemLine("texto", 6, 20, 35.5L));
    EXPECT_EQ(Join({"IMP", "8", "-2", "t", "esq"}), TraceFile::ItemLine("t", 0, 8, -2));
    EXPECT_EQ(Join({"IMP", "10,25", "1", "t", "dir"}), TraceFile::ItemLine("t", 2, 10.25L, 1));
    // Alignment 9 has no name, so the last field is empty, but the separator before it is still
    // written and the line keeps five fields.
    EXPECT_EQ(Join({"IMP", "0", "0", "t", ""}), TraceFile::ItemLine("t", 9, 0, 0));
}

TEST_F(EngineTest, ATracedJobWithHeaderFooterAndCompression)
{
    std::string trace = (dir / "job.qdt").string();
    plug->SetArquivoQdt(trace);
    plug->OnHeader = [](TQDXPrintPlug& p) { p.WriteItem("Cab", 0, 0, 0); };
    plug->OnFooter = [](TQDXPrintPlug& p) {
        // Set before the footer's item, so that the item's style is traced under the compressed
        // names.
        p.SetCompactado(true);
        p.WriteItem("Rod", 0, 0, 0);
    };
    plug->BeginJob();
    plug->WriteItem("corpo", 6, 20, 35.5L);
    plug->EndJob();

    auto settings = [](const char* tag, const char* value) {
        return Join({"IMP", "0", "0", std::string(tag) + value, "esq"});
    };
    std::vector<std::string> fontN = {Join({"FNN", "Arial"}), Join({"FNT", "0"}), Join({"FNC", "0"}),
                                      Join({"FNF", "16777215"}), Join({"FNE", "400"})};
    std::vector<std::string> fontC = {Join({"FCN", "Arial"}), Join({"FCT", "0"}), Join({"FCC", "0"}),
                                      Join({"FCF", "16777215"}), Join({"FCE", "400"})};
    std::vector<std::string> expected = {settings("@CABECALHO@", "000")};
    // The style lines follow the first item that uses the style. The later settings, the body text
    // and the header share that row, so none of them repeats the block.
    expected.insert(expected.end(), fontN.begin(), fontN.end());
    for (auto [tag, value] : std::vector<std::pair<const char*, const char*>>{{"@SUPERIOR@", "008"},
                                                                              {"@INFERIOR@", "008"},
                                                                              {"@ESQUERDA@", "008"},
                                                                              {"@NAOIMPRIMIVEL@", "008"},
                                                                              {"@ORIENTACAO@", "001"},
                                                                              {"@RODAPE@", "000"}})
        expected.push_back(settings(tag, value));
    expected.push_back(Join({"IMP", "20", "35,5", "corpo", "cen"}));
    // The header's lines come after the body item, as the order of events in the trace is not the
    // order on paper. ICA and FCA enclose the header, IRO and FRO the footer.
    expected.push_back("ICA");
    expected.push_back(Join({"IMP", "0", "0", "Cab", "esq"}));
    expected.push_back("FCA");
    expected.push_back("NCM");
    expected.push_back("IRO");
    expected.push_back("CMP");
    expected.push_back(Join({"IMP", "0", "0", "Rod", "esq"}));
    // The same values as in the first block, traced again because compression was turned on in the
    // footer; only the names of the lines differ.
    expected.insert(expected.end(), fontC.begin(), fontC.end());
    expected.push_back("FRO");
    expected.push_back("NCM");
    EXPECT_EQ(expected, ReadLines(trace));
}

TEST_F(EngineTest, NoTraceFileWithoutAName)
{
    plug->BeginJob();
    plug->WriteItem("x", 0, 0, 0);
    plug->EndJob();
    // The test itself puts nothing into its folder, so a file found here would be an unwanted
    // trace.
    EXPECT_TRUE(std::filesystem::is_empty(dir));
}

TEST_F(EngineTest, BitmapsAreTracedOncePerNameWhateverTheCase)
{
    std::string trace = (dir / "bmp.qdt").string();
    std::filesystem::path old = std::filesystem::current_path();
    // A bitmap tag is looked up in the working folder, so that must be dir while the items are
    // written.
    std::filesystem::current_path(dir);
    Write("^LOGO", std::string("\x01\xAB", 2));
    plug->SetArquivoQdt(trace);
    plug->BeginJob();
    plug->WriteItem("@BMP@LOGO@050025", 0, 0, 0);
    plug->WriteItem("@BMP@logo.bmp", 0, 0, 0);
    plug->EndJob();
    // Put back before the checks, so that a failing one cannot leave later tests in a folder that
    // is about to be removed.
    std::filesystem::current_path(old);
    auto lines = ReadLines(trace);
    // Two items name the bitmap, once in capitals with a size and once in small letters with an
    // extension, yet its data appears once.
    EXPECT_EQ(1, std::count(lines.begin(), lines.end(), "01AB"));
    EXPECT_TRUE(plug->BitmapFiles().empty());  // emptied when the traced capture ended
}

TEST_F(EngineTest, AMissingBitmapFileFailsAfterTheItemWasTraced)
{
    std::string trace = (dir / "missing.qdt").string();
    plug->SetArquivoQdt(trace);
    plug->BeginJob();
    EXPECT_THROW(plug->WriteItem("@BMP@NADA", 0, 0, 0), EInOutError);
    auto texts = StoreTexts();
    // Seven is the number of page settings that BeginJob records. The failing item is not among
    // them, because tracing comes before storing and the exception cuts in between.
    EXPECT_EQ(7u, texts.size());  // traced, not recorded
}

}  // namespace
}  // namespace qdx::testing
