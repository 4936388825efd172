// The print spooler: the installed printers, the default printer, opening printers, their
// document settings ("device mode"), paper forms and device contexts.
#pragma once

#include "platform/DeviceContext.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qdx {

// Document settings of a printer, as a driver keeps them.
struct DevMode {
    // Field mask bits
    static constexpr std::uint32_t DM_ORIENTATION = 0x0001;
    static constexpr std::uint32_t DM_PAPERSIZE = 0x0002;
    static constexpr std::uint32_t DM_PAPERLENGTH = 0x0004;
    static constexpr std::uint32_t DM_PAPERWIDTH = 0x0008;
    static constexpr std::uint32_t DM_COPIES = 0x0100;
    static constexpr std::uint32_t DM_DEFAULTSOURCE = 0x0200;
    static constexpr std::uint32_t DM_PRINTQUALITY = 0x0400;
    static constexpr std::uint32_t DM_COLLATE = 0x8000;
    static constexpr std::uint32_t kAllFields = DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH |
                                                DM_COPIES | DM_DEFAULTSOURCE | DM_PRINTQUALITY | DM_COLLATE;

    std::string DeviceName;
    std::uint32_t Fields = 0;
    std::int16_t Orientation = 1;  // 1 portrait, 2 landscape
    std::int16_t PaperSize = 0;    // paper number; 256 = user-defined size
    std::int16_t PaperLength = 0;  // tenths of a millimetre
    std::int16_t PaperWidth = 0;   // tenths of a millimetre
    std::int16_t Copies = 1;
    std::int16_t DefaultSource = 0;
    std::int16_t PrintQuality = -1;  // -1 draft, -2 low, -3 medium, -4 high; > 0 dpi
    std::int16_t Collate = 1;

    bool operator==(const DevMode&) const = default;
};

// The built-in PDF printer's settings before a report changes them: A4 at its resolution.
DevMode PdfPrinterDefaults();

// Merges the fields of in that its Fields mask names into base.
void MergeDevMode(DevMode& base, const DevMode& in);

// One paper form of a printer (sizes in thousandths of a millimetre).
struct FormInfo {
    std::string Name;
    int Width = 0;
    int Length = 0;
    Rect ImageableArea;  // thousandths of a millimetre
};

// Modes of DocumentProperties.
enum DocumentPropertiesMode : int {
    DM_SIZE = 0,        // answer the size the driver needs
    DM_OUT_BUFFER = 2,  // write the current settings into out
    DM_IN_PROMPT = 4,   // show the driver's settings dialog
    DM_IN_BUFFER = 8,   // merge in into the settings
};
// Results of DocumentProperties
enum : int { IDOK = 1, IDCANCEL = 2 };

using PrinterHandle = std::uintptr_t;  // 0 = none

// The built-in printer, which writes PDF files: A4 paper at 600 dpi unless told otherwise.
inline constexpr char kPdfPrinterName[] = "QDXRel PDF";
inline constexpr int kPdfPrinterDpi = 600;

class PrintSpooler {
public:
    virtual ~PrintSpooler() = default;

    // The installed printers, as list entries (a name, possibly followed by " on " and a port).
    virtual std::vector<std::string> PrinterList() = 0;
    // Index of the current printer in PrinterList, -1 when there is none.
    virtual int CurrentPrinterIndex() = 0;
    virtual void SetCurrentPrinterIndex(int index) = 0;
    // The default-printer profile line: "name,driver,port", empty when there is none.
    virtual std::string DefaultPrinterProfile() = 0;

    // Opening printers. Open returns 0 on failure (LastError tells why).
    virtual PrinterHandle OpenPrinter(const std::string& name) = 0;
    virtual void ClosePrinter(PrinterHandle handle) = 0;
    virtual int LastError() = 0;
    virtual std::string LastErrorText() = 0;

    // Document settings. With DM_SIZE answers the size of the driver's settings (> 0) or < 0 on
    // failure. Otherwise: IDOK, IDCANCEL (the dialog of DM_IN_PROMPT cancelled) or < 0.
    // parentWindow is an opaque window handle for the driver's dialog (may be null).
    virtual int DocumentProperties(void* parentWindow, PrinterHandle handle, const std::string& deviceName,
                                   DevMode* out, const DevMode* in, int mode) = 0;

    // Paper forms in the printer's own order; false when they cannot be enumerated.
    virtual bool EnumForms(PrinterHandle handle, std::vector<FormInfo>& forms) = 0;
    virtual bool GetForm(PrinterHandle handle, const std::string& name, FormInfo& form) = 0;

    // A device context for the printer with the given settings; null on failure.
    // driver may be empty.
    virtual std::unique_ptr<DeviceContext> CreateDC(const std::string& driver, const std::string& device,
                                                    const DevMode& devMode) = 0;

    // Hands the report's paper settings to the platform printer that the print dialog shows.
    virtual void SetPrinterDevMode(const DevMode& devMode) = 0;
};

}  // namespace qdx
