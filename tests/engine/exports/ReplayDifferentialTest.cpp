// Every output of a replay, pinned against the drawing recorded under replay/: the preview's
// canvas, the printer, RTF, the raw dot-matrix printout and the character grid, each for a report
// that holds every tag kind, a job written with header and footer events, and a report in pitch
// fonts. A rewrite of the replay or of the job writer must leave every byte of them as it is.
//
// QDX_REWRITE_REPLAY=1 writes the files anew from the current build instead of comparing.
#include "MatrixFixture.h"

#include <cstdlib>
#include <functional>

namespace qdx::testing {
namespace {

const std::filesystem::path kRecorded = std::filesystem::path(QDX_SOURCE_DIR) / "tests/engine/exports/replay";

// Printer bytes as text: printable ASCII kept, every other byte as \xHH, a line per LF.
std::string Readable(const std::string& bytes)
{
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        if (c == '\n') {
            out += "\\x0A\n";
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

std::string Lines(const std::vector<std::string>& lines)
{
    std::string out;
    for (const auto& line : lines) out += Readable(line) + "\n";
    return out;
}

struct Case {
    const char* source;  // "all_tags", "job" or "pitch"
    const char* output;  // "preview", "grid_preview", "printer", "grid", "rtf", "raw"
};

class ReplayDifferentialTest : public ComponentTest, public ::testing::WithParamInterface<Case> {
protected:
    void Bring(const std::string& source)
    {
        if (source == "all_tags") {
            session->Open(std::string(QDX_SOURCE_DIR) + "/fuzz/corpus/fuzz_document/all_tags.qdx", nullptr);
        } else if (source == "job") {
            WriteJob();
        } else {
            Load(PitchReport());
        }
    }

    // Three pages or more: header and footer events, page breaks of their own and asked for,
    // the compressed style switched on and off, margins changed on the way, shapes, split
    // texts and page-number placeholders.
    void WriteJob()
    {
        plug->SetTitulo("Diferencial");
        plug->SetControlePagina(true);
        plug->OnHeader = [](TQDXPrintPlug& p) {
            p.WriteItem(
                "Cabe\xE7"
                "alho @PAGINA@ de @TOTALPAGINAS@",
                0, 10, -2);
            p.WriteItem("@LINE@190", 0, 0, -2);
        };
        plug->OnFooter = [](TQDXPrintPlug& p) {
            p.SetCompactado(true);
            p.WriteItem("Rodap\xE9 @PAGINA@", 2, 190, -2);
            p.WriteItem("@RECT@190008@2", 0, 0, -1);
        };
        plug->BeginJob();
        const int alignments[] = {0, 2, 6};
        for (int i = 0; i < 260; ++i) {
            if (i % 7 == 0) plug->SetCompactado(i % 14 == 0);
            if (i == 30) plug->SetMargemEsquerda(25);
            if (i == 45) plug->NewPage();
            const std::string n = std::to_string(i);
            switch (i % 9) {
            case 3: plug->WriteItem("@ZEBR@02180Faixa " + n, 0, 0, -2); break;
            case 5: plug->WriteItem("@DESLOCAY@", 0, 0, 2); break;
            case 7: plug->WriteItem("Quebra " + n + "\r\n  segunda linha", 0, 30, -2); break;
            case 8: plug->WriteItem("@RECT@050006", 0, 20, -2); break;
            default: plug->WriteItem("Linha " + n + " de @TOTALPAGINAS@", alignments[i % 3], 10 + i % 5 * 40, -2);
            }
        }
        plug->WriteItem("@GOTOY@", 0, 0, 250);
        plug->WriteItem("Fim na p\xE1gina @PAGINA@", 0, 10, -1);
        plug->EndJob();
    }

    // Pitch fonts, for the character grid: three styles, the three bands and placeholders.
    static Report PitchReport()
    {
        Report report;
        report.Style("Draft 10cpi").Style("Draft 12cpi", 255, 700).Style("Draft 17cpi");
        for (int page = 1; page <= 2; ++page) {
            report.Item("0", "0", "@SUPERIOR@010")
                .Item("10", "0", "Topo @PAGINA@/@TOTALPAGINAS@", 0, 1, 1)
                .Item("10", "-2", "Segunda do topo", 0, 0, 1)
                .Item("10", "-2", "Corpo um", 0, 0, 0)
                .Item("150", "-2", "Direita", 2, 1, 0)
                .Item("10", "-2", "@LINE@100000", 0, 2, 0)
                .Item("80", "-1", "Centro", 6, 2, 0)
                .Item("10", "-2", "Corpo dois", 0, 0, 0)
                .Item("10", "0", "Base @PAGINA@", 0, 1, 2)
                .Item("10", "-2", "Corpo depois da base", 0, 0, 0);
        }
        report.Pages({10, 10});
        return report;
    }

    std::string Replayed(const std::string& output)
    {
        if (output == "grid_preview" || output == "grid") {
            plug->SetModoMatricial(true);
            plug->SetEntrelinhamentoMatricial(4233);
        }
        if (output == "preview" || output == "grid_preview") {
            AttachCanvas();
            std::string out;
            for (int page = 1; page <= plug->PageCount(); ++page) {
                canvas.Clear();
                plug->SetCurrentPage(page);
                plug->ShowPage(page);
                out += "page " + std::to_string(page) + "\n" + Lines(canvas.Drawing());
            }
            return out;
        }
        if (output == "printer" || output == "grid") {
            spooler.printerLog.clear();
            plug->PrintPages("", 1, plug->PageCount(), 1, true);
            if (output == "printer") return Lines(RecordingDeviceContext::DrawingOf(spooler.printerLog));
            return Readable(ReadFile(plug->TempDir() + "LPT1PRN.PRN"));
        }
        if (output == "rtf") return Readable(ReadFile(plug->ExportRtf((scratch / "out.rtf").string(), 0, 0)));
        return Readable(ReadFile(plug->SpoolMatrix((scratch / "out.prn").string())));
    }
};

TEST_P(ReplayDifferentialTest, DrawsAsRecorded)
{
    const Case c = GetParam();
    Bring(c.source);
    ASSERT_GE(plug->PageCount(), 1);
    const std::string drawing = Replayed(c.output);
    const std::filesystem::path file = kRecorded / (std::string(c.source) + "-" + c.output + ".txt");
    if (const char* rewrite = std::getenv("QDX_REWRITE_REPLAY"); rewrite && std::string(rewrite) == "1") {
        std::filesystem::create_directories(kRecorded);
        WriteFile(file, drawing);
        return;
    }
    ASSERT_TRUE(std::filesystem::exists(file)) << file;
    const std::string recorded = ReadFile(file);
    if (recorded == drawing) return;
    // The first line that differs, rather than two whole drawings.
    std::size_t at = 0, line = 1;
    while (at < recorded.size() && at < drawing.size() && recorded[at] == drawing[at]) {
        if (recorded[at] == '\n') ++line;
        ++at;
    }
    auto lineAt = [](const std::string& text, std::size_t pos) {
        const std::size_t newline = pos == 0 ? std::string::npos : text.rfind('\n', pos - 1);
        const std::size_t from = newline == std::string::npos ? 0 : newline + 1;
        return text.substr(from, text.find('\n', from) - from);
    };
    ADD_FAILURE() << file << " differs at line " << line << "\n  recorded: " << lineAt(recorded, at)
                  << "\n  drawn:    " << lineAt(drawing, at);
}

std::vector<Case> AllCases()
{
    std::vector<Case> cases;
    for (const char* source : {"all_tags", "job", "pitch"})
        for (const char* output : {"preview", "grid_preview", "printer", "grid", "rtf", "raw"})
            cases.push_back({source, output});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Outputs, ReplayDifferentialTest, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.source) + "_" + info.param.output;
                         });

}  // namespace
}  // namespace qdx::testing
