// ShowPage of a dense page onto a 150-dpi raster, as the preview repaints it: the built-in PDF
// printer gives the geometry and measures, a QImage is the page box.
#include "bench/engine/DensePage.h"
#include "engine/HeadlessPreview.h"
#include "engine/TQDXPrintPlug.h"
#include "platform/qt/QtBitmapSource.h"
#include "platform/qt/QtDeviceContext.h"
#include "platform/qt/QtPrintSpooler.h"

#include <QGuiApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

using namespace qdx;

void BM_ShowDensePage_Raster150dpi(benchmark::State& state)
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
    plug.Render().geometry.FZoom = 25;  // 600-dpi printer pixels shown at 150 dpi
    preview->SizePageArea();
    QImage image(preview->PageBoxWidth(), preview->PageBoxHeight(), QImage::Format_RGB32);
    for (auto _ : state) {
        QtDeviceContext canvas(image, 150, 150);
        preview->canvas = &canvas;
        plug.ShowPage(1);
        preview->canvas = nullptr;
    }
    state.counters["pages_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// Dragging exposes a strip: the paint event replays the page clipped to it.
void BM_ShowDensePage_Raster150dpi_ExposedStrip(benchmark::State& state)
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
    plug.Render().geometry.FZoom = 25;
    preview->SizePageArea();
    QImage image(preview->PageBoxWidth(), preview->PageBoxHeight(), QImage::Format_RGB32);
    for (auto _ : state) {
        QtDeviceContext canvas(image, 150, 150);
        canvas.Painter()->setClipRect(QRect(0, 600, image.width(), 40));
        preview->canvas = &canvas;
        plug.ShowPage(1);
        preview->canvas = nullptr;
    }
}

}  // namespace

BENCHMARK(BM_ShowDensePage_Raster150dpi)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowDensePage_Raster150dpi_ExposedStrip)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
