// The part of the print component's state that device rendering works on: the published
// property values, the output mode and device, the current style, and one room per rendering
// concern (geometry, printer, text, shapes). The rooms' operations are free functions in
// Geometry.h, PrinterSetup.h, Text.h and Shapes.h that take this state.
//
// Rendering draws onto a ReportDevice (render/ReportDevice.h) and knows no output. What
// page-width zoom and printer set-up need from the window the pages are shown in comes through
// the hooks of ShownWindow, which whoever opens that window fills in; the end of a job is
// announced through jobReleased.
#pragma once

#include "platform/DeviceContext.h"
#include "platform/Dialogs.h"
#include "platform/PrintSpooler.h"
#include "platform/System.h"
#include "render/PrintProperties.h"
#include "render/PrintTypes.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace qdx {

// The window the pages are shown in. Every hook is empty while no window is open.
struct ShownWindow {
    // Client width in pixels, for page-width zoom; nullopt while the window is not shown.
    std::function<std::optional<int>()> clientWidth;
    // Opaque handle to parent the printer driver's dialogs when printing from the window.
    std::function<void*()> dialogOwner;
    // The driver's dialog was cancelled: the window closes.
    std::function<void()> close;
};

// Services from the platform.
struct RenderServices {
    PrintSpooler* spooler = nullptr;
    BitmapSource* bitmaps = nullptr;
    Dialogs* dialogs = nullptr;
    SystemServices* system = nullptr;
    int screenWidth = 1920;  // pixels, used for page width without a preview window
    int screenHeight = 1080;
    void* ownerWindow = nullptr;  // parent of the printer driver's dialogs
};

// Device geometry (units, scale, zoom, bands, current line).
struct GeometryState {
    long double FScaleX = 0;  // printer pixels per millimetre
    long double FScaleY = 0;
    long double FZoom = 1;  // 0 = page width; 1..4 a divisor; otherwise a percentage
    std::array<long double, 4> FZoomLevels{-1.0L, -1.6L, -2.6L, -4.0L};
    int FBand = 0;  // 0 body, 1 header, 2 footer
    int FLastBand = 0;
    long double FCurrentY = 0;  // mm below the band's top
    long double FSavedBodyY = 0;
    bool FPageBreakPending = false;
    bool FMarginsChanged = true;
};

// The selected printer.
struct PrinterState {
    PrinterHandle FPrinterHandle = 0;
    std::optional<DevMode> FDevMode;
    std::unique_ptr<DeviceContext> FPrinterDC;
    std::string FDriverNote;     // "", "HP ANTIGO" or "HP 800"
    std::string FDocName;        // document name given to the spooler
    std::string FReportTitle;    // a loaded report's own title (its caption); empty: none loaded
    std::string FProgramFolder;  // Titulo's default, which never names a document
    // Print dialog values used while printing from the preview.
    int dialogCopies = 1;
    bool dialogCollate = true;
};

// Text drawing.
struct TextState {
    std::optional<LogFont> FItemFont;  // font of the item being drawn
    int FZebraWidth = 0;               // output pixels; 0 = no band
    // The printer font that DrawTextItem replaced with FItemFont while previewing.
    bool FPrinterFontSelected = false;
    LogFont FPrevPrinterFont;
};

// Lines, rectangles, bands, bitmaps.
struct ShapeState {
    bool FZebraOff = false;
};

struct RenderState {
    TQDXPrintProperties props;
    TQDXPrintFont FCurrentStyle;
    DeviceContext* FOutputDC = nullptr;

    GeometryState geometry;
    PrinterState printer;
    TextState text;
    ShapeState shapes;

    RenderServices services;
    ShownWindow window;
    // Called when the printer is released without keeping the job: whoever holds the job's data
    // lets it go.
    std::function<void()> jobReleased;
};

}  // namespace qdx
