// Services the component falls back on when its host gives none: no printer, dialogs that
// answer "cancel" and write their messages to standard error, plain system services.
#pragma once

#include "platform/Dialogs.h"
#include "platform/PrintSpooler.h"

namespace qdx {

// The answers agree with one another: an empty list, index -1, handle 0 and a null device context,
// so a caller may test whichever it has at hand. Setters and ClosePrinter do nothing.
class NoPrinterSpooler : public PrintSpooler {
public:
    std::vector<std::string> PrinterList() override { return {}; }
    int CurrentPrinterIndex() override { return -1; }
    void SetCurrentPrinterIndex(int) override {}
    std::string DefaultPrinterProfile() override { return {}; }
    PrinterHandle OpenPrinter(const std::string&) override { return 0; }
    void ClosePrinter(PrinterHandle) override {}
    // A fixed answer, whether or not a call has failed before.
    int LastError() override { return 1801; }
    std::string LastErrorText() override { return "no printer"; }
    // Negative means failure, as in the Windows call of this name; neither DevMode is touched.
    int DocumentProperties(void*, PrinterHandle, const std::string&, DevMode*, const DevMode*, int) override
    {
        return -1;
    }
    bool EnumForms(PrinterHandle, std::vector<FormInfo>&) override { return false; }
    bool GetForm(PrinterHandle, const std::string&, FormInfo&) override { return false; }
    // Callers must test for null before they draw.
    std::unique_ptr<DeviceContext> CreateDC(const std::string&, const std::string&, const DevMode&) override
    {
        return nullptr;
    }
    void SetPrinterDevMode(const DevMode&) override {}
};

// The questions return false and leave the string or options passed by reference as they were, so
// the caller's preset values survive a "cancel".
class StderrDialogs : public Dialogs {
public:
    void MessageBox(const std::string& text, const std::string& caption, MessageIcon icon) override;
    void ShowMessage(const std::string& text) override;
    bool InputBox(const std::string&, const std::string&, std::string&, bool) override { return false; }
    bool OpenDialog(const OpenDialogOptions&, std::string&) override { return false; }
    bool SaveDialog(const SaveDialogOptions&, std::string&) override { return false; }
    bool PrintDialog(PrintDialogOptions&) override { return false; }
    void TimedNotice(const std::string& caption, const std::string& text, int) override;
    void Notify(const std::string& text) override;
};

}  // namespace qdx
