// ShowPage of a dense page onto a 150-dpi raster, as the preview repaints it: the built-in PDF
// printer gives the geometry and measures, a QImage is the page box.
#include "bench/engine/DensePage.h"
#include "engine/HeadlessPreview.h"
#include "engine/TQDXPrintPlug.h"
#include "platform/qt/QtBitmapSource.h"
#include "platform/qt/QtDeviceContext.h"
#include "platform/qt/QtPrintSpooler.h"

#include <QImage>

#include <benchmark/benchmark.h>

namespace {

using namespace qdx;

// The dense page captured on the built-in PDF printer and replayed onto a 150-dpi raster;
// clip, when not empty, is the part of the page box a paint event exposes.
void ReplayDensePage(benchmark::State& state, const QRect& clip)
{
    QtPrintSpooler spooler;
    QtBitmapSource bitmaps;
    PlainSystemServices system;
    PrintPlugServices services;
    services.spooler = &spooler;
    services.bitmaps = &bitmaps;
    services.system = &system;
    TQDXPrintPlug plug(services);
    plug.SetAutoSelecionarImpressora(false);
    plug.SetImpressora(kPdfPrinterName);
    plug.BeginJob();
    bench::WriteDensePage(plug);
    plug.EndJob();

    auto* preview = dynamic_cast<HeadlessPreview*>(plug.Preview());
    plug.SetZoomNumber(25);  // 600-dpi printer pixels shown at 150 dpi
    preview->SizePageArea();
    QImage image(preview->PageBoxWidth(), preview->PageBoxHeight(), QImage::Format_RGB32);
    for (auto _ : state) {
        QtDeviceContext canvas(image, 150, 150);
        if (!clip.isEmpty()) canvas.Painter()->setClipRect(clip);
        preview->canvas = &canvas;
        plug.ShowPage(1);
        preview->canvas = nullptr;
    }
    state.counters["pages_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_ShowDensePage_Raster150dpi(benchmark::State& state) { ReplayDensePage(state, QRect()); }

// Dragging exposes a strip: the paint event replays the page clipped to it.
void BM_ShowDensePage_Raster150dpi_ExposedStrip(benchmark::State& state)
{
    ReplayDensePage(state, QRect(0, 600, 1245, 40));
}

}  // namespace

BENCHMARK(BM_ShowDensePage_Raster150dpi)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowDensePage_Raster150dpi_ExposedStrip)->Unit(benchmark::kMillisecond);
