// Writes the sample sales report through the print component and hands it out as a report
// document and a report archive: make_vendas OUTDIR [PASSWORD]
//   OUTDIR/Vendas.qdx   the report document
//   OUTDIR/Vendas.KLV   the report archive holding it
// With PASSWORD, the archive is OUTDIR/VendasSenha.KLV and carries a password entry for it.
#include "archive/ArchiveWriter.h"
#include "engine/TQDXPrintPlug.h"
#include "examples/VendasReport.h"
#include "platform/Cp1252.h"
#include "platform/qt/QtPrintSpooler.h"
#include "session/Criptografia.h"
#include "session/qt/HeadlessServices.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: make_vendas OUTDIR [PASSWORD]\n");
        return 2;
    }
    try {
        using namespace qdx;
        TQDXPrintPlug plug{HeadlessServices()};
        // The built-in PDF printer: the same page grid on every machine.
        plug.SetAutoSelecionarImpressora(false);
        plug.SetImpressora(kPdfPrinterName);
        WriteVendasReport(plug);

        const std::string dir = std::string(argv[1]) + "/";
        plug.SaveDocument(dir + "Vendas.qdx");
        TZLBArchiveWriter writer;
        writer.AddFile("Vendas.qdx", dir + "Vendas.qdx");
        if (argc == 3) writer.AddPasswordEntry(MakePasswordFileContent({Utf8ToCp1252(argv[2])}));
        const std::string archive = dir + (argc == 3 ? "VendasSenha.KLV" : "Vendas.KLV");
        writer.Write(archive);
        std::printf("%d pages, %lld items: %sVendas.qdx, %s\n", plug.PageCount(),
                    static_cast<long long>(plug.ItemCount()), dir.c_str(), archive.c_str());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
