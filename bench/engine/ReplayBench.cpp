// Capturing items through WriteItem (items per second) and replaying a dense page with
// ShowPage onto the recording device (time per page).
#include "bench/engine/DensePage.h"
#include "engine/HeadlessPreview.h"
#include "engine/TQDXPrintPlug.h"
#include "platform/testing/FakePrintSpooler.h"
#include "platform/testing/RecordingDialogs.h"

#include <benchmark/benchmark.h>

namespace {

using namespace qdx;

// Measures two halves of a print job on fake devices: capturing texts with WriteItem, and
// replaying a captured page with ShowPage. Component wires the fakes into one plug; they are
// declared before it, so the plug is destroyed first and the pointers it was given stay valid
// until then. Bitmap sizes are set for the two names the dense page draws.
struct Component {
    testing::FakePrintSpooler spooler;
    testing::RecordingDialogs dialogs;
    testing::FakeSystemServices system;
    testing::FakeBitmapSource bitmaps;
    std::unique_ptr<TQDXPrintPlug> plug;

    Component()
    {
        bitmaps.sizes["LOGO"] = {400, 200};
        bitmaps.sizes["GNRE1"] = {300, 150};
        PrintPlugServices s;
        s.spooler = &spooler;
        s.dialogs = &dialogs;
        s.system = &system;
        s.bitmaps = &bitmaps;
        plug = std::make_unique<TQDXPrintPlug>(s);
    }
};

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
        // The flag is cleared again for each job, on the context lastDC points to after BeginJob.
        // The pauses leave only the WriteItem loop in the measured time.
        c.spooler.lastDC->recording = false;
        state.ResumeTiming();
        for (int i = 0; i < state.range(0); ++i) c.plug->WriteItem(text, i % 3 == 0 ? 2 : 0, 10 + (i % 7) * 20, -2);
        state.PauseTiming();
        c.plug->EndJob();
        c.plug->ClosePreview();
        state.ResumeTiming();
    }
    // With Arg(500000) and two iterations this counts 1,000,000 items.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ShowDensePage_Recording(benchmark::State& state)
{
    Component c;
    c.plug->BeginJob();
    bench::WriteDensePage(*c.plug);
    c.plug->EndJob();
    c.spooler.lastDC->recording = false;
    // Preview() must be a HeadlessPreview here; for another type the cast gives null, and preview
    // is used unchecked below.
    auto* preview = dynamic_cast<HeadlessPreview*>(c.plug->Preview());
    testing::RecordingDeviceContext canvas;
    canvas.recording = false;
    preview->canvas = &canvas;
    preview->SizePageArea();
    for (auto _ : state) {
        // Emptied before each replay, so that the log cannot grow from one iteration to the next.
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
