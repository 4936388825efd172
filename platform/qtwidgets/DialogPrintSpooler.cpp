/*
 * Carries printer settings from a DevMode into a QPrinter, through Qt's page setup dialog and
 * back. MakePrinter resolves the settings with PageFor, PromptPageSetup lets the user edit the
 * resulting printer, and DevModeOf turns it into a DevMode again.
 */
#include "platform/qtwidgets/DialogPrintSpooler.h"

#include "platform/qt/QtText.h"

#include <QtPrintSupport/QPageSetupDialog>
#include <QtPrintSupport/QPrinter>
#include <QtPrintSupport/QPrinterInfo>
#include <QtWidgets/QApplication>

namespace qdx {

std::unique_ptr<QPrinter> DialogPrintSpooler::MakePrinter(const std::string& name, const DevMode& devMode)
{
    const std::optional<PrinterPage> page = PageFor(name, devMode);
    if (!page) return nullptr;
    std::unique_ptr<QPrinter> printer;
    if (page->pdf) {
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setResolution(kPdfPrinterDpi);
        printer->setFullPage(true);
        printer->setCreator(QStringLiteral("QDXRel"));
        // Zero margins make the page's paint area the whole sheet.
        printer->setPageLayout(
            QPageLayout(page->size, page->orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    } else {
        printer = std::make_unique<QPrinter>(QPrinterInfo::printerInfo(Utf8ToQString(name)), QPrinter::HighResolution);
        printer->setPageSize(page->size);
        printer->setPageOrientation(page->orientation);
        // Negative qualities (draft .. high) leave the driver's default resolution.
        if (page->printQuality > 0 && printer->supportedResolutions().contains(page->printQuality))
            printer->setResolution(page->printQuality);
    }
    printer->setCopyCount(page->copies);
    printer->setCollateCopies(page->collate);
    return printer;
}

DevMode DialogPrintSpooler::DevModeOf(const std::string& name, const QPrinter& printer)
{
    return DevModeFor(name, printer.pageLayout(), printer.copyCount(), printer.collateCopies(), printer.resolution());
}

bool DialogPrintSpooler::PromptPageSetup(void* parentWindow, const std::string& name, DevMode& devMode)
{
    // A widget dialog needs a QApplication, not just any application object. Answering true here
    // accepts devMode as it came.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return true;
    std::unique_ptr<QPrinter> printer = MakePrinter(name, devMode);
    // An unknown printer ends like a cancelled dialog: false, with devMode unchanged.
    if (!printer) return false;
    QPageSetupDialog dialog(printer.get(), static_cast<QWidget*>(parentWindow));
    if (dialog.exec() != QDialog::Accepted) return false;
    const DevMode chosen = DevModeOf(name, *printer);
    // Only the paper and orientation are taken over. The copies, collation and resolution that
    // DevModeOf also read are dropped, so devMode keeps the caller's values for them.
    devMode.PaperSize = chosen.PaperSize;
    devMode.PaperWidth = chosen.PaperWidth;
    devMode.PaperLength = chosen.PaperLength;
    devMode.Orientation = chosen.Orientation;
    return true;
}

}  // namespace qdx
