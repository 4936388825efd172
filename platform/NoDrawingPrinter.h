// The built-in printer for commands that read a report and draw nothing of it (its facts, its
// recorded items): the same name, paper and resolution as the PDF printer, but without fonts or
// a PDF behind it. Texts are measured by their nominal size, drawing calls do nothing and a
// document cannot be started. Opening a report lays its first page out on the printer, and
// these commands show nothing of that layout: this keeps the windowing and font libraries out
// of them.
#pragma once

#include "platform/PrintSpooler.h"

namespace qdx {

class NoDrawingPrinterSpooler : public PrintSpooler {
public:
    std::vector<std::string> PrinterList() override { return {kPdfPrinterName}; }
    int CurrentPrinterIndex() override { return 0; }
    void SetCurrentPrinterIndex(int) override {}
    std::string DefaultPrinterProfile() override;
    PrinterHandle OpenPrinter(const std::string& name) override;
    void ClosePrinter(PrinterHandle) override {}
    int LastError() override { return lastError_; }
    std::string LastErrorText() override;
    int DocumentProperties(void* parentWindow, PrinterHandle handle, const std::string& deviceName, DevMode* out,
                           const DevMode* in, int mode) override;
    bool EnumForms(PrinterHandle handle, std::vector<FormInfo>& forms) override;
    bool GetForm(PrinterHandle handle, const std::string& name, FormInfo& form) override;
    std::unique_ptr<DeviceContext> CreateDC(const std::string& driver, const std::string& device,
                                            const DevMode& devMode) override;
    void SetPrinterDevMode(const DevMode&) override {}

private:
    int lastError_ = 0;
};

}  // namespace qdx
