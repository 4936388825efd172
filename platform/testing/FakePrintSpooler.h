// A PrintSpooler for tests: printers with fixed device capabilities and forms, scripted
// failures, and a log of the settings it was given.
#pragma once

#include "platform/PrintSpooler.h"
#include "platform/testing/RecordingDeviceContext.h"

#include <string>
#include <vector>

namespace qdx::testing {

struct FakePrinter {
    std::string name = "Fake Printer";
    std::string entry;  // list entry; empty = name
    std::string driver = "fake-driver";
    std::string port = "fake:/";
    DeviceCaps caps = DeviceCaps::A4(600);
    std::vector<FormInfo> forms;  // in the printer's own order
    bool canOpen = true;
    bool formsEnumerable = true;
    int devModeSize = 220;       // < 0: driver refuses to tell
    int outBufferResult = IDOK;  // result of DM_OUT_BUFFER-only calls
    int inOutResult = IDOK;      // result of in/out calls (first pass)
    int inOutFailures = 0;       // the first N in/out calls answer -1 whatever inOutResult says
    int retryResult = IDOK;      // result of in-only calls (retry pass)
    bool promptCancels = false;  // DM_IN_PROMPT answers IDCANCEL
    int createDCFailures = 0;    // the first N CreateDC calls fail
};

class FakePrintSpooler : public PrintSpooler {
public:
    FakePrintSpooler();

    std::vector<FakePrinter> printers;
    int currentIndex = 0;
    int lastError = 0;
    std::vector<std::string> log;
    DevMode lastDevMode;                       // the settings of the last in/out call
    void* lastParentWindow = nullptr;          // parent window of the last DocumentProperties call
    DevMode platformDevMode;                   // what SetPrinterDevMode received
    RecordingDeviceContext* lastDC = nullptr;  // owned by whoever received it
    // Everything logged by the device contexts this spooler made, kept after they are gone.
    std::vector<std::string> printerLog;
    int openHandles = 0;

    FakePrinter* Find(const std::string& name);

    std::vector<std::string> PrinterList() override;
    int CurrentPrinterIndex() override;
    void SetCurrentPrinterIndex(int index) override { currentIndex = index; }
    std::string DefaultPrinterProfile() override;
    PrinterHandle OpenPrinter(const std::string& name) override;
    void ClosePrinter(PrinterHandle handle) override;
    int LastError() override { return lastError; }
    std::string LastErrorText() override { return "fake error " + std::to_string(lastError); }
    int DocumentProperties(void* parentWindow, PrinterHandle handle, const std::string& deviceName, DevMode* out,
                           const DevMode* in, int mode) override;
    bool EnumForms(PrinterHandle handle, std::vector<FormInfo>& forms) override;
    bool GetForm(PrinterHandle handle, const std::string& name, FormInfo& form) override;
    std::unique_ptr<DeviceContext> CreateDC(const std::string& driver, const std::string& device,
                                            const DevMode& devMode) override;
    void SetPrinterDevMode(const DevMode& devMode) override { platformDevMode = devMode; }

private:
    std::vector<std::string> handles_;  // handle - 1 -> printer name
};

}  // namespace qdx::testing
