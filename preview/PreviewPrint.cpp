// Printing the report from the preview: the print dialog, its printer and page range; the
// component replays the pages onto that printer and returns to the screen.
#include "preview/PreviewHost.h"
#include "preview/QtPreviewWindow.h"

#include <algorithm>

namespace qdx {

void QtPreviewWindow::PrintFromPreview()
{
    // Printing may release this window (a cancelled driver dialog closes it), so only locals
    // are used once it has begun.
    ReportSession& session = session_;

    // A dot-matrix printer only gets the notice.
    if (session.PrintsDotMatrix()) {
        session.ShowMatrixNotice();
        return;
    }

    const int pages = session.PageCount();
    PrintDialogOptions options;
    session.PreparePrintDialog(options);
    options.PaperOrigin = host_ && host_->PrintsFromPaperEdge();
    if (!dialogs_->PrintDialog(options)) return;
    if (host_) host_->SetPrintsFromPaperEdge(options.PaperOrigin);

    // The printer chosen in the dialog, else the platform's current one.
    const std::string entry = options.Printer.empty() ? session.CurrentPrinterEntry() : options.Printer;

    int first = 1;
    int last = pages;
    switch (options.Range) {
    case PrintRange::AllPages: break;
    case PrintRange::Selection: first = last = session.CurrentPage(); break;
    case PrintRange::PageNums:
        first = options.FromPage;
        last = options.ToPage;
        break;
    }

    // One replay of each page; the copies are the printer's business.
    PrintRequest request;
    request.printerEntry = entry;
    request.pages = std::pair{first, last};
    request.copies = std::max(1, options.Copies);
    request.collate = options.Collate;
    session.Print(request);
}

}  // namespace qdx
