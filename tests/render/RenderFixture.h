// A rendering state wired to the fake spooler, the recording device context, a recording
// report device and recording doubles of the layers above (preview, job data).
#pragma once

#include "device/PainterDevice.h"
#include "device/testing/RecordingDevice.h"
#include "engine/OutputMode.h"
#include "platform/testing/FakePrintSpooler.h"
#include "platform/testing/RecordingDeviceContext.h"
#include "render/Geometry.h"
#include "render/PrinterSetup.h"
#include "render/RenderState.h"
#include "render/Text.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace qdx::testing {

// Renders a long double for call logs: enough digits to tell values apart.
inline std::string Num(long double v)
{
    std::ostringstream s;
    s.precision(10);
    s << static_cast<double>(v);
    return s.str();
}

// The window the pages are shown in, with the page canvas the items of a paint draw on.
class FakePreview {
public:
    bool exists = true;
    int clientWidth = 1060;
    RecordingDeviceContext canvas;
    bool hasCanvas = true;
    int closed = 0;
    DeviceContext* PageCanvas() { return hasCanvas ? &canvas : nullptr; }
    void* Handle() { return this; }
    ShownWindow Hooks()
    {
        ShownWindow w;
        w.clientWidth = [this]() -> std::optional<int> {
            if (!exists) return std::nullopt;
            return clientWidth;
        };
        w.dialogOwner = [this] { return Handle(); };
        w.close = [this] { ++closed; };
        return w;
    }
};

// Counts the ends of the job's data.
struct FakeJob {
    int ended = 0;
    std::function<void()> Hook()
    {
        return [this] { ++ended; };
    }
};

class RenderTest : public ::testing::Test {
protected:
    FakePrintSpooler spooler;
    FakeBitmapSource bitmaps;
    FakePreview preview;
    RecordingDevice recorder;
    FakeJob job;
    RenderState s;
    // The output the items are drawn for.
    TOutputMode output = omCapture;

    RenderTest()
    {
        s.services.spooler = &spooler;
        s.services.bitmaps = &bitmaps;
        s.window = preview.Hooks();
        s.jobReleased = job.Hook();
        s.props.Impressora = "Fake Printer";
        s.FCurrentStyle.Name = "Arial";
        s.FCurrentStyle.Height = 3;
        s.FCurrentStyle.Weight = 400;
        s.FCurrentStyle.BackColor = 0xFFFFFF;
    }

    FakePrinter& printer() { return spooler.printers.front(); }

    // Items are drawn through the painter over the output device context, as the component does:
    // on the screen that is the preview's page canvas, if it has one.
    ReportDevice& Device()
    {
        if (output == omScreen) s.FOutputDC = s.window.clientWidth ? preview.PageCanvas() : nullptr;
        painter.emplace(s.FOutputDC);
        return *painter;
    }
    std::optional<PainterDevice> painter;
    RecordingDeviceContext& printerDC() { return static_cast<RecordingDeviceContext&>(*s.printer.FPrinterDC); }

    // The transform the items of the output draw under, as the job writer hands it.
    PageTransform T() { return TransformOf(output, ShownView(s)); }

    // Opens the printer; the scale then comes from the fake printer's capabilities.
    void Open()
    {
        ASSERT_TRUE(InitPrinter(s, output == omReprint));
        ASSERT_TRUE(s.printer.FPrinterDC);
    }

    // Opens the printer and fixes round scales, for exact expectations.
    void OpenWithScale(long double scaleX, long double scaleY)
    {
        Open();
        s.geometry.FScaleX = scaleX;
        s.geometry.FScaleY = scaleY;
    }

    // The preview at divisor d, drawing on the preview canvas.
    void ScreenAt(long double zoom)
    {
        output = omScreen;
        s.geometry.FZoom = zoom;
    }

    // Direct printing at divisor 1.
    void Printing()
    {
        output = omPrint;
        s.props.PreVisualizar = false;
        s.geometry.FZoom = 1;
        s.FOutputDC = s.printer.FPrinterDC.get();
    }
};

}  // namespace qdx::testing
