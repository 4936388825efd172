// ShowPage of a dense page onto a 150-dpi raster, as the preview repaints it: the built-in PDF
// printer gives the geometry and measures, a QImage is the page box.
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

void WriteDensePage(TQDXPrintPlug& plug)
{
    plug.WriteItem("@BMP@LOGO@040020", 0, 0, 0);
    plug.WriteItem("@BMP@GNRE1@020010", 0, 170, 0);
    for (int r = 0; r < 5; ++r) plug.WriteItem("@RECT@190010@1", 0, 0, 25 + r * 50);
    for (int z = 0; z < 20; ++z) plug.WriteItem("@ZEBR@03190Linha sombreada " + std::to_string(z), 0, 0, 30 + z * 11);
    for (int l = 0; l < 40; ++l) plug.WriteItem("@LINE@190", 0, 0, 22 + l * 6);
    for (int t = 0; t < 300; ++t) {
        plug.SetCompactado(t % 3 == 1);
        const int column = t % 3;
        plug.WriteItem("Cliente " + std::to_string(t) + " pedido @PAGINA@", column == 2 ? 2 : 0, 10 + column * 80,
                       20 + (t / 3) * 2.5L);
    }
    plug.SetCompactado(false);
}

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
    WriteDensePage(plug);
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

}  // namespace

BENCHMARK(BM_ShowDensePage_Raster150dpi)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
