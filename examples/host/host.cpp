// Writes the report exemplo.qdx (or the file named on the command line): a title in the header,
// a line of UTF-8 text in the body and the page number in the footer.
#include <qdxrel/TQDXPrintPlug.h>

#include <cstdio>

int main(int argc, char** argv)
{
    const char* file = argc > 1 ? argv[1] : "exemplo.qdx";
    try {
        qdxrel::TQDXPrintPlug plug;
        plug.SetTextEncoding(qdxrel::TextEncoding::Utf8);  // the texts below are UTF-8
        plug.SetTitulo("Relatório de ação");
        plug.SetMargemCabecalho(15);  // the header band, in millimetres
        plug.SetMargemRodape(10);     // the footer band
        // Positions in millimetres: X from the left margin, Y from the top of the item's band;
        // alignment 0 starts the text at X, 2 ends it there, 6 centres it on X.
        plug.OnHeader = [](qdxrel::TQDXPrintPlug& p) { p.WriteItem("Relatório de ação", 6, 97, 4); };
        plug.OnFooter = [](qdxrel::TQDXPrintPlug& p) { p.WriteItem("Página @PAGINA@ de @TOTALPAGINAS@", 2, 194, 3); };
        plug.BeginJob();
        plug.WriteItem("Relatório de ação — € 1.234,56", 0, 0, 10);
        plug.EndJob();
        plug.SaveDocument(file);
    } catch (const qdxrel::Error& e) {
        std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
        return 1;
    }
    return 0;
}
