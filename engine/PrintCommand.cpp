// TQDXPrintPlug::PrintPages: replaying the loaded report onto a printer.
#include "engine/TQDXPrintPlug.h"

#include "matrix/CharacterGrid.h"
#include "render/Geometry.h"
#include "render/PrinterSetup.h"

namespace qdx {

void TQDXPrintPlug::PrintPages(const std::string& printerEntry, int fromPage, int toPage, int copies, bool collate)
{
    const std::string previousPrinter = R.props.Impressora;
    if (!printerEntry.empty()) R.props.Impressora = PrinterNameFromList(printerEntry);

    // Back to the preview on the printer it had, should the print fail. A preview closed on
    // the way (the driver's dialog was cancelled) takes the job with it.
    auto backToScreen = [&](bool reopenPrevious) {
        R.props.PreVisualizar = true;
        R.FOutputMode = omScreen;
        R.FOutputDC = nullptr;
        FJob.FCurrentPage = 1;
        if (!FPreviewForm) {
            ReleasePrinter(R, false);
            return;
        }
        if (reopenPrevious) {
            try {
                ReleasePrinter(R, true);
                R.props.Impressora = previousPrinter;
                InitPrinter(R);
            } catch (...) {
                // The preview then draws without a printer; the first error is the one reported.
            }
        }
        if (FPreviewForm) {
            FPreviewForm->SizePageArea();
            FPreviewForm->UpdateNavigationButtons();
            FPreviewForm->RepaintPage();
        }
    };

    ReleasePrinter(R, true);
    R.FOutputMode = omReprint;
    R.printer.dialogCopies = copies;
    R.printer.dialogCollate = collate;
    bool opened = false;
    try {
        opened = InitPrinter(R);
    } catch (...) {
        backToScreen(true);
        throw;
    }
    if (!opened) {
        ReleasePrinter(R, true);
        backToScreen(true);
        return;
    }

    R.props.PreVisualizar = false;
    try {
        StartJob();
        R.FOutputDC = R.printer.FPrinterDC.get();
        for (int p = fromPage; p <= toPage; ++p) {
            FJob.FCurrentPage = p;
            ShowPage(p);
            if (p != toPage) NewPage();
            if (OnPagePrinted) OnPagePrinted(p - fromPage + 1, toPage - fromPage + 1);
        }
        EndJob();
    } catch (...) {
        // End the spooler document so that no half job stays queued.
        if (R.props.ModoMatricial) {
            grid_->DiscardGridPrintout();
        } else if (DeviceContext* dc = R.printer.FPrinterDC.get()) {
            dc->EndPage();
            dc->EndDoc();
        }
        RestoreJobMargins();
        backToScreen(true);
        throw;
    }

    backToScreen(false);
    if (FPreviewForm) ShowPage(1);
    if (OnPrint) OnPrint(*this);
}

}  // namespace qdx
