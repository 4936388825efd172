// Capturing items through WriteItem (items per second) and replaying a dense page with
// ShowPage onto the recording device (time per page).
#include "engine/HeadlessPreview.h"
#include "engine/TQDXPrintPlug.h"
#include "platform/testing/FakePrintSpooler.h"
#include "platform/testing/RecordingDialogs.h"

#include <benchmark/benchmark.h>

namespace {

using namespace qdx;

struct Component {
    testing::FakePrintSpooler spooler;
    testing::RecordingDialogs dialogs;
    testing::FakeSystemServices system;
    testing::FakeBitmapSource bitmaps;
    std::unique_ptr<TQDXPrintPlug> plug;

    Component()
    {
        bitmaps.sizes["LOGO"] = {400, 200};
        PrintPlugServices s;
        s.spooler = &spooler;
        s.dialogs = &dialogs;
        s.system = &system;
        s.bitmaps = &bitmaps;
        plug = std::make_unique<TQDXPrintPlug>(s);
    }
};

// A dense page: 300 texts in three styles, 40 lines, 20 zebra rows, 5 rectangles, 2 bitmaps.
void WriteDensePage(TQDXPrintPlug& plug)
{
    plug.WriteItem("@BMP@LOGO@040020", 0, 0, 0);
    plug.WriteItem("@BMP@LOGO@020010", 0, 170, 0);
    for (int r = 0; r < 5; ++r) plug.WriteItem("@RECT@190010@1", 0, 0, 25 + r * 50);
    for (int z = 0; z < 20; ++z) plug.WriteItem("@ZEBR@03190Linha sombreada " + std::to_string(z), 0, 0, 30 + z * 11);
    for (int l = 0; l < 40; ++l) plug.WriteItem("@LINE@190", 0, 0, 22 + l * 6);
    for (int t = 0; t < 300; ++t) {
        plug.SetCompactado(t % 3 == 1);
        const int column = t % 3;
        plug.WriteItem("Cliente " + std::to_string(t) + " @PAGINA@", column == 2 ? 2 : 0, 10 + column * 80,
                       20 + (t / 3) * 2.5L);
    }
    plug.SetCompactado(false);
}

void BM_CaptureItems(benchmark::State& state)
{
    Component c;
    c.plug->BeginJob();  // the printer's device context measures without logging
    c.plug->EndJob();
    c.plug->ClosePreview();
    const std::string text = "Cliente 012345 - pedido 42 - R$ 1.234,56";
    for (auto _ : state) {
        state.PauseTiming();
        c.plug->BeginJob();
        c.spooler.lastDC->recording = false;
        state.ResumeTiming();
        for (int i = 0; i < state.range(0); ++i) c.plug->WriteItem(text, i % 3 == 0 ? 2 : 0, 10 + (i % 7) * 20, -2);
        state.PauseTiming();
        c.plug->EndJob();
        c.plug->ClosePreview();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ShowDensePage_Recording(benchmark::State& state)
{
    Component c;
    c.plug->BeginJob();
    WriteDensePage(*c.plug);
    c.plug->EndJob();
    c.spooler.lastDC->recording = false;
    auto* preview = dynamic_cast<HeadlessPreview*>(c.plug->Preview());
    testing::RecordingDeviceContext canvas;
    canvas.recording = false;
    preview->canvas = &canvas;
    preview->SizePageArea();
    for (auto _ : state) {
        canvas.Clear();
        c.plug->ShowPage(1);
        benchmark::DoNotOptimize(canvas.log.size());
    }
    state.counters["calls_per_page"] = static_cast<double>(canvas.log.size());
}

}  // namespace

BENCHMARK(BM_CaptureItems)->Arg(500000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ShowDensePage_Recording)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
