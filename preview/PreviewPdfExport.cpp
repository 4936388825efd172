// "Exportar PDF…" (the print button's menu, Ctrl+E): the report written as a PDF file through
// the built-in PDF printer, into the file the user names; the title is proposed.
#include "engine/TQDXPrintPlug.h"
#include "platform/Cp1252.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/qt/PdfFileExport.h"
#include "platform/qt/QtPrintSpooler.h"
#include "preview/QtPreviewWindow.h"

#include <string>

namespace qdx {

std::string ProposedPdfFileName(const std::string& titleCp1252)
{
    std::string name;
    for (char c : Cp1252ToUtf8(titleCp1252)) {
        // Neither a folder separator nor a control character belongs in a file name.
        const bool unfit = c == '/' || c == '\\' || (static_cast<unsigned char>(c) < 0x20);
        name += unfit ? ' ' : c;
    }
    const auto first = name.find_first_not_of(" .");
    const auto last = name.find_last_not_of(' ');
    name = first == std::string::npos ? std::string() : name.substr(first, last - first + 1);
    return (name.empty() ? std::string("Relatório") : name) + ".pdf";
}

void QtPreviewWindow::ExportPdfFromPreview()
{
    auto* spooler = dynamic_cast<QtPrintSpooler*>(&plug_.SpoolerService());
    if (!spooler || !spooler->PdfPrinterEnabled())
        throw Exception("The PDF printer is switched off (QDXREL_NO_PDF_PRINTER)");

    SaveDialogOptions options;
    options.Filter = "Documentos PDF (*.pdf)|*.pdf";
    options.DefaultExt = "pdf";
    options.FileName = ProposedPdfFileName(caption_);
    options.PathMustExist = true;
    std::string fileName;
    if (!dialogs_->SaveDialog(options, fileName)) return;

    // Printing sends the preview to page 1; the page the user was reading is shown again.
    TQDXPrintPlug& plug = plug_;
    const int page = session_.CurrentPage();
    const auto alive = alive_;
    WritePdfFile(*spooler, fileName,
                 [&plug](const std::string& printer) { plug.PrintPages(printer, 1, plug.PageCount(), 1, true); });
    if (!*alive) return;
    session_.GoToPage(page);
    FileWritten(fileName);
}

}  // namespace qdx
