// TQDXPrintPlug::PrintPages: replaying the loaded report onto a printer.
#include "engine/TQDXPrintPlug.h"

#include "matrix/CharacterGrid.h"
#include "platform/Errors.h"
#include "render/Geometry.h"
#include "render/PrinterSetup.h"

#include <exception>

namespace qdx {

void TQDXPrintPlug::PrintPages(const std::string& printerEntry, int fromPage, int toPage, int copies, bool collate)
{
    const std::string previousPrinter = R.props.Impressora;
    if (!printerEntry.empty()) R.props.Impressora = PrinterNameFromList(printerEntry);

    // Back to the preview on the printer it had, should the print fail. A preview closed on
    // the way (the driver's dialog was cancelled) takes the job with it. Answers the failure to
    // reopen the previous printer, if there was one.
    auto backToScreen = [&](bool reopenPrevious) -> std::exception_ptr {
        R.props.PreVisualizar = true;
        writer_.SetMode(omScreen);
        R.FOutputDC = nullptr;
        writer_.Job().FCurrentPage = 1;
        if (!FPreviewForm) {
            ReleasePrinter(R, false);
            return nullptr;
        }
        std::exception_ptr reopenFailure;
        if (reopenPrevious) {
            try {
                ReleasePrinter(R, true);
                R.props.Impressora = previousPrinter;
                InitPrinter(R);
                FPrinterFailure.clear();
            } catch (const std::exception& e) {
                // The preview has no printer to lay its page out on now: it shows why instead.
                FPrinterFailure = e.what();
                reopenFailure = std::current_exception();
            }
        }
        if (FPreviewForm) {
            FPreviewForm->SizePageArea();
            FPreviewForm->UpdateNavigationButtons();
            FPreviewForm->RepaintPage();
        }
        return reopenFailure;
    };
    // The error a failed print raises: its own, unless it is a silent one (a cancelled print)
    // and the preview lost its printer on the way back, which must not go unsaid.
    auto failWith = [](std::exception_ptr printFailure, std::exception_ptr reopenFailure) {
        if (reopenFailure) {
            try {
                std::rethrow_exception(printFailure);
            } catch (const EAbort&) {
                std::rethrow_exception(reopenFailure);
            } catch (...) {
            }
        }
        std::rethrow_exception(printFailure);
    };

    ReleasePrinter(R, true);
    writer_.SetMode(omReprint);
    R.printer.dialogCopies = copies;
    R.printer.dialogCollate = collate;
    bool opened = false;
    try {
        opened = InitPrinter(R, true);
    } catch (...) {
        failWith(std::current_exception(), backToScreen(true));
    }
    if (!opened) {
        // Cancelled: nothing to say, unless the preview cannot have its printer back.
        ReleasePrinter(R, true);
        if (const std::exception_ptr reopenFailure = backToScreen(true)) std::rethrow_exception(reopenFailure);
        return;
    }

    R.props.PreVisualizar = false;
    try {
        writer_.StartJob();
        R.FOutputDC = R.printer.FPrinterDC.get();
        for (int p = fromPage; p <= toPage; ++p) {
            writer_.Job().FCurrentPage = p;
            RenderPage(p, writer_.OutputDevice(), writer_.Transform());
            if (p != toPage) NewPage();
            if (OnPagePrinted) OnPagePrinted(p - fromPage + 1, toPage - fromPage + 1);
        }
        EndJob();
    } catch (...) {
        writer_.AbandonPrint();
        failWith(std::current_exception(), backToScreen(true));
    }

    FPrinterFailure.clear();  // the preview goes on with the printer it printed on
    backToScreen(false);
    if (FPreviewForm) ShowPage(1);
    if (OnPrint) OnPrint(*this);
}

}  // namespace qdx
