// PrintSpooler over CUPS plus a virtual printer, "QDXRel PDF", that writes PDF files: 600 dpi,
// A4 by default, no unprintable border. Needs Qt GUI only: a document is painted as a PDF in the
// process's private folder and then written to its file or sent to the queue with libcups, at
// 1200 dpi inside the border the queue's driver gives its paper (10 points without a driver).
//
// Environment:
//   QDXREL_NO_PDF_PRINTER=1  leaves the virtual printer out (so "no printer installed" is
//                            reachable on a machine without CUPS queues)
//   QDXREL_PDF_OUTPUT        the file (or, ending in '/' or naming a folder, the folder) the
//                            virtual printer writes to, unless SetPdfOutputFile named one
//   CUPS_SERVER              the scheduler to ask
//   QDXREL_CUPS_TIMEOUT      seconds of silence before the scheduler is given up on (30)
//
// Printer list: the CUPS queues in the scheduler's order, then the virtual printer. The default
// printer is the CUPS default queue, else the first queue, else the virtual printer.
//
// Device modes: DocumentProperties is stateless like a driver's: DM_OUT_BUFFER gives the
// printer's defaults merged with the fields of in (DM_IN_BUFFER); DM_IN_PROMPT shows a page
// setup dialog preset with them. Paper numbers are positions in EnumForms (see PaperForms.h),
// 256 is the custom size PaperWidth x PaperLength. A job carries the copies, collation and
// orientation of its settings; a raw queue answers DT_CHARSTREAM.
#pragma once

#include "platform/PrintSpooler.h"
#include "platform/qt/PaperForms.h"

#include <QtGui/QPageLayout>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qdx {

class QtDeviceContext;

// The resolution of the PDF a queue's job is painted as.
inline constexpr int kQueueDpi = 1200;

// What a printer's settings ask of a page.
struct PrinterPage {
    QPageSize size;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    int copies = 1;
    bool collate = true;
    bool pdf = false;       // the virtual printer
    std::string media;      // the queue driver's name of the size (a job's "media" option)
    QMarginsF margins;      // the unprintable border in points, of the page as oriented
    int printQuality = -1;  // the settings' PrintQuality
};

class QtPrintSpooler : public PrintSpooler {
public:
    QtPrintSpooler();
    ~QtPrintSpooler() override;

    // The virtual PDF printer
    bool PdfPrinterEnabled() const { return pdfEnabled_; }
    void SetPdfPrinterEnabled(bool enabled) { pdfEnabled_ = enabled; }
    bool IsPdfPrinter(const std::string& name) const { return pdfEnabled_ && name == kPdfPrinterName; }
    // Whether the CUPS queues are asked for (the default); when not, no scheduler is asked and
    // the virtual printer is the only one, so that work which never prints waits on none.
    bool QueuesAsked() const { return queuesAsked_; }
    void SetQueuesAsked(bool asked) { queuesAsked_ = asked; }
    // Where documents on the virtual printer go (UTF-8; a folder when it ends in '/' or names
    // one); applies to device contexts created afterwards. Empty: QDXREL_PDF_OUTPUT, else a
    // file named after the document in the user's documents folder, never replacing one.
    void SetPdfOutputFile(const std::string& file) { pdfOutput_ = file; }
    // The setting in force: SetPdfOutputFile's, else QDXREL_PDF_OUTPUT, else empty.
    std::string PdfOutputFile() const;
    // The last PDF file the virtual printer completed; empty before the first.
    std::string LastPdfFile() const;
    // Told the name of every PDF file the virtual printer completes.
    void SetPdfWrittenHandler(std::function<void(const std::string& file)> handler);

    // Whether printed pages are measured from the paper's edge instead of the printable area's
    // corner; applies to device contexts created afterwards (QtDeviceContext::SetPaperOrigin).
    bool PaperOrigin() const { return paperOrigin_; }
    void SetPaperOrigin(bool paper) { paperOrigin_ = paper; }
    // Of the last document printed on a printer: its drawing calls that fall, at least in part,
    // outside the printable area; 0 before the first.
    int ItemsOutsidePrintableArea() const { return *outside_; }

    // The printer's current name by CurrentPrinterIndex; empty when there is none.
    std::string CurrentPrinterName();
    // Makes name the current printer; false when it is not listed.
    bool SetCurrentPrinterName(const std::string& name);
    // The default printer: the CUPS default queue, else the first queue, else the virtual one.
    std::string DefaultPrinterName();

    // The page the named printer prints for the fields of devMode that its Fields mask names;
    // empty when there is no such printer.
    std::optional<PrinterPage> PageFor(const std::string& name, const DevMode& devMode);
    // The named printer's settings with the paper and orientation of layout and the given
    // copies, collation and resolution: what a dialog chose.
    DevMode DevModeFor(const std::string& name, const QPageLayout& layout, int copies, bool collate, int resolution);
    // The printer's own default settings.
    DevMode DefaultDevMode(const std::string& name);
    // What SetPrinterDevMode handed over for the named printer; null when nothing.
    const DevMode* DialogDevMode(const std::string& name) const;
    // The printer's forms (paper number = position + 1).
    const std::vector<PaperForm>& FormsOf(const std::string& name);

    std::vector<std::string> PrinterList() override;
    int CurrentPrinterIndex() override;
    void SetCurrentPrinterIndex(int index) override;
    std::string DefaultPrinterProfile() override;
    PrinterHandle OpenPrinter(const std::string& name) override;
    void ClosePrinter(PrinterHandle handle) override;
    int LastError() override { return lastError_; }
    std::string LastErrorText() override { return lastErrorText_; }
    // DM_IN_PROMPT asks PromptPageSetup.
    int DocumentProperties(void* parentWindow, PrinterHandle handle, const std::string& deviceName, DevMode* out,
                           const DevMode* in, int mode) override;
    bool EnumForms(PrinterHandle handle, std::vector<FormInfo>& forms) override;
    bool GetForm(PrinterHandle handle, const std::string& name, FormInfo& form) override;
    // driver is ignored; device is the printer's name.
    std::unique_ptr<DeviceContext> CreateDC(const std::string& driver, const std::string& device,
                                            const DevMode& devMode) override;
    void SetPrinterDevMode(const DevMode& devMode) override;

protected:
    // Lets a person change the paper and orientation of devMode for the named printer; false
    // when cancelled. Without dialogs the settings stand.
    virtual bool PromptPageSetup(void* parentWindow, const std::string& name, DevMode& devMode);

private:
    struct PrinterState;
    PrinterState* StateOf(const std::string& name, bool refresh = false);
    const std::string* NameOf(PrinterHandle handle);
    void SetNotFound(const std::string& name);
    // dc with the placement in force, counting what falls outside into outside_.
    std::unique_ptr<DeviceContext> Placing(std::unique_ptr<QtDeviceContext> dc);

    bool pdfEnabled_ = true;
    bool queuesAsked_ = true;
    bool paperOrigin_ = false;
    std::shared_ptr<int> outside_ = std::make_shared<int>(0);
    std::string pdfOutput_;
    struct PdfShared;
    std::shared_ptr<PdfShared> pdf_;
    std::string current_;
    std::map<std::string, std::unique_ptr<PrinterState>> printers_;
    std::map<PrinterHandle, std::string> handles_;
    PrinterHandle nextHandle_ = 1;
    std::map<std::string, DevMode> dialogDevModes_;
    int lastError_ = 0;
    std::string lastErrorText_;
};

}  // namespace qdx
