// "Exportar PDF…" (the print button's menu, Ctrl+E): the report written as a PDF file by the
// session's PDF export (the built-in PDF printer), into the file the user names; the title is
// proposed.
#include "platform/Cp1252.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/qt/QtPrintSpooler.h"
#include "preview/QtPreviewWindow.h"
#include "session/qt/QtExports.h"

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
    auto* spooler = dynamic_cast<QtPrintSpooler*>(&session_.SpoolerService());
    if (!spooler || !spooler->PdfPrinterEnabled())
        throw Exception("The PDF printer is switched off (QDXREL_NO_PDF_PRINTER)");
    // The file is the session's PDF export; a session made without it gets it for its printer.
    if (!session_.HasExportFormat("pdf")) AddQtExportFormats(session_, *spooler);

    SaveDialogOptions options;
    options.Filter = "Documentos PDF (*.pdf)|*.pdf";
    options.DefaultExt = "pdf";
    options.FileName = ProposedPdfFileName(session_.Title());
    options.PathMustExist = true;
    std::string fileName;
    if (!dialogs_->SaveDialog(options, fileName)) return;

    // Printing sends the preview to page 1; the page the user was reading is shown again.
    ReportSession& session = session_;
    const int page = session.CurrentPage();
    const auto alive = alive_;
    ExportRequest request;
    request.format = "pdf";
    request.output = fileName;
    session.Export(request);
    if (!*alive) return;
    session.GoToPage(page);
    FileWritten(fileName);
}

}  // namespace qdx
