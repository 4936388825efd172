/*
 * Stands in for a print spooler in tests, answering from a list of printers whose fields script
 * each result. OpenPrinter turns a name into a handle, which the property and form calls resolve
 * back to a printer; CreateDC goes by name. Several calls add to log, and lastDevMode,
 * lastParentWindow and lastDC keep the latest values for a test to inspect.
 */
#include "platform/testing/FakePrintSpooler.h"

namespace qdx::testing {

FakePrintSpooler::FakePrintSpooler() { printers.push_back(FakePrinter{}); }

// The pointer leads into the printers vector, so adding or removing a printer can invalidate it.
// Handles store names for later lookup, not such pointers.
FakePrinter* FakePrintSpooler::Find(const std::string& name)
{
    for (auto& p : printers)
        if (p.name == name) return &p;
    return nullptr;
}

std::vector<std::string> FakePrintSpooler::PrinterList()
{
    // A printer's entry, when set, replaces its name in the list only; Find still matches the
    // name.
    std::vector<std::string> out;
    for (const auto& p : printers) out.push_back(p.entry.empty() ? p.name : p.entry);
    return out;
}

int FakePrintSpooler::CurrentPrinterIndex()
{
    if (printers.empty()) return -1;
    return currentIndex;
}

std::string FakePrintSpooler::DefaultPrinterProfile()
{
    int i = CurrentPrinterIndex();
    if (i < 0 || i >= static_cast<int>(printers.size())) return "";
    return printers[i].name + "," + printers[i].driver + "," + printers[i].port;
}

PrinterHandle FakePrintSpooler::OpenPrinter(const std::string& name)
{
    log.push_back("OpenPrinter " + name);
    FakePrinter* p = Find(name);
    if (!p || !p->canOpen) {
        lastError = 1801;  // "invalid printer name"
        return 0;
    }
    // A handle is the 1-based position of its name: the first open answers 1, which leaves 0 for
    // failure. Closing keeps the name in place, so later handles keep their numbers.
    handles_.push_back(name);
    ++openHandles;
    return handles_.size();
}

void FakePrintSpooler::ClosePrinter(PrinterHandle handle)
{
    log.push_back("ClosePrinter");
    if (handle > 0 && handle <= handles_.size()) --openHandles;
}

int FakePrintSpooler::DocumentProperties(void* parentWindow, PrinterHandle handle, const std::string& deviceName,
                                         DevMode* out, const DevMode* in, int mode)
{
    log.push_back("DocumentProperties mode=" + std::to_string(mode));
    lastParentWindow = parentWindow;
    FakePrinter* p = (handle > 0 && handle <= handles_.size()) ? Find(handles_[handle - 1]) : nullptr;
    if (!p) return -1;
    if (mode == DM_SIZE) return p->devModeSize;
    int result = IDOK;
    // The mode is compared as a whole, so a combination of flags falls through to the last branch.
    if (mode == DM_OUT_BUFFER) {
        result = p->outBufferResult;
    } else if (mode == DM_IN_BUFFER) {
        result = p->retryResult;
    } else {
        result = p->inOutResult;
        if ((mode & DM_IN_PROMPT) && p->promptCancels) result = IDCANCEL;
        // Runs after the cancel check, so a scripted failure wins over it. With inOutFailures at
        // 2, two calls answer -1 and the third gets the normal result.
        if (p->inOutFailures > 0) {
            --p->inOutFailures;
            result = -1;
        }
    }
    if (in) lastDevMode = *in;
    if (out && result >= 0) {
        if (in) {
            *out = *in;
        } else {
            *out = DevMode{};
            out->DeviceName = deviceName;
            out->PaperSize = 9;
            out->PaperWidth = 2100;
            out->PaperLength = 2970;
        }
    }
    return result;
}

bool FakePrintSpooler::EnumForms(PrinterHandle handle, std::vector<FormInfo>& forms)
{
    FakePrinter* p = (handle > 0 && handle <= handles_.size()) ? Find(handles_[handle - 1]) : nullptr;
    // formsEnumerable blocks only this listing; GetForm still finds a form by name.
    if (!p || !p->formsEnumerable) return false;
    forms = p->forms;
    return true;
}

bool FakePrintSpooler::GetForm(PrinterHandle handle, const std::string& name, FormInfo& form)
{
    FakePrinter* p = (handle > 0 && handle <= handles_.size()) ? Find(handles_[handle - 1]) : nullptr;
    if (!p) return false;
    for (const auto& f : p->forms)
        if (f.Name == name) {
            form = f;
            return true;
        }
    return false;
}

std::unique_ptr<DeviceContext> FakePrintSpooler::CreateDC(const std::string& driver, const std::string& device,
                                                          const DevMode& devMode)
{
    log.push_back("CreateDC " + driver + "|" + device + " paper=" + std::to_string(devMode.PaperSize));
    lastDevMode = devMode;
    FakePrinter* p = Find(device);
    if (!p) return nullptr;
    // The log entry and lastDevMode are already set, so a test sees failed attempts too.
    if (p->createDCFailures > 0) {
        --p->createDCFailures;
        return nullptr;
    }
    DeviceCaps caps = p->caps;
    // Orientation 2 swaps each pair of measures: a physical size of 2100 by 2970 becomes 2970 by
    // 2100. Only the local copy changes, not the printer's caps.
    if (devMode.Orientation == 2) {
        std::swap(caps.physicalWidth, caps.physicalHeight);
        std::swap(caps.printableWidth, caps.printableHeight);
        std::swap(caps.offsetX, caps.offsetY);
        std::swap(caps.horzSizeMm, caps.vertSizeMm);
    }
    auto dc = std::make_unique<RecordingDeviceContext>(caps);
    dc->mirror = &printerLog;
    // The caller owns the context, so lastDC is valid only while the caller keeps it.
    lastDC = dc.get();
    return dc;
}

}  // namespace qdx::testing
