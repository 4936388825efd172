// Drawing a dense report page onto the recording device: 300 text items in three styles,
// 40 lines, 20 zebra rows, 5 rectangles and 2 bitmaps, as a page replay feeds them.
#include "device/PainterDevice.h"
#include "engine/OutputMode.h"
#include "platform/testing/FakePrintSpooler.h"
#include "platform/testing/RecordingDeviceContext.h"
#include "render/Geometry.h"
#include "render/PrinterSetup.h"
#include "render/Shapes.h"
#include "render/Text.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace qdx;
using qdx::testing::FakeBitmapSource;
using qdx::testing::FakePrintSpooler;
using qdx::testing::RecordingDeviceContext;

// The page canvas of a preview 1260 pixels wide.
struct BenchPreview {
    // Shown pages are recorded here. DrawPage clears this canvas before each replay, and Run reads
    // its log afterwards.
    RecordingDeviceContext canvas;
    // Only clientWidth is filled in, with a fixed answer, so the width does not depend on a real
    // window.
    ShownWindow Hooks()
    {
        ShownWindow w;
        w.clientWidth = []() -> std::optional<int> { return 1260; };
        return w;
    }
};

enum class Kind { Text, Line, Rect, Zebra, Bitmap };

// One drawing call of the page. For kinds other than Text, text carries the whole "@...@" command,
// and style is an index into Styles().
struct Item {
    Kind kind;
    std::string text;
    int alignment;
    long double x, y;
    int style;
};

// The order matters: DensePage picks a style by i % 3, so there must be at least three. title and
// draft start as copies of body and keep whatever they do not override, such as its Height of 3.
std::vector<TQDXPrintFont> Styles()
{
    TQDXPrintFont body;
    body.Name = "Arial";
    body.Height = 3;
    body.Weight = 400;
    body.BackColor = 0xFFFFFF;
    TQDXPrintFont title = body;
    title.PointSize = 12;
    title.Weight = 700;
    TQDXPrintFont draft = body;
    draft.Name = "Draft 12cpi";
    return {body, title, draft};
}

// The loop gives 300 texts and 20 zebra rows (300 / 15); with the lines, rectangles and bitmaps
// the page comes to 367 items. Their order is the drawing order.
std::vector<Item> DensePage()
{
    std::vector<Item> items;
    for (int i = 0; i < 300; ++i) {
        // Five columns start at x = 10, 48, 86, 124 and 162. Item 4, for example, is in column 4:
        // alignment 2, x 162, y -2 and style 1. As 5 and 3 share no factor, each column meets all
        // three styles.
        const int column = i % 5;
        const int align = column == 4 ? 2 : (column == 2 ? 6 : 0);
        items.push_back({Kind::Text, "Item text " + std::to_string(i), align, 10.0L + column * 38,
                         column == 4 ? -2.0L : -1.0L, i % 3});
        if (i % 15 == 0) items.push_back({Kind::Zebra, "@ZEBR@02190Zebra row " + std::to_string(i), 0, 0, -2, 0});
        if (i % 8 == 0) items.push_back({Kind::Line, "@LINE@190", 0, 0, -1, 0});
    }
    for (int i = 0; i < 5; ++i) items.push_back({Kind::Rect, "@RECT@190030@2", 0, 0, 20.0L + i * 40, 0});
    items.push_back({Kind::Bitmap, "@BMP@LOGO@050025", 0, 140, 5, 0});
    items.push_back({Kind::Bitmap, "@BMP@GNRE1", 0, 0, 240, 0});
    // 38 lines from the loop; two more to reach 40.
    items.push_back({Kind::Line, "@LINE@000200", 0, 0, 0, 0});
    items.push_back({Kind::Line, "@LINE@000200", 0, 190, 0, 0});
    return items;
}

// The state s holds pointers to spooler and bitmaps, which are declared before it and so are
// destroyed after it. A copied Bench would still point into the one it was copied from.
struct Bench {
    FakePrintSpooler spooler;
    FakeBitmapSource bitmaps;
    BenchPreview preview;
    RenderState s;
    TOutputMode output = omCapture;
    std::vector<TQDXPrintFont> styles = Styles();
    std::vector<Item> items = DensePage();

    explicit Bench(TOutputMode mode)
    {
        // The keys are the names used by the @BMP@ items of DensePage; a bitmap added there needs
        // its size here too.
        bitmaps.sizes["LOGO"] = {400, 200};
        bitmaps.sizes["GNRE1"] = {1600, 800};
        s.services.spooler = &spooler;
        s.services.bitmaps = &bitmaps;
        s.window = preview.Hooks();
        s.props.Impressora = "Fake Printer";
        s.props.ControlePagina = false;
        // Services, window and properties are filled in before this call, and FPrinterDC is read
        // only after it.
        InitPrinter(s);
        output = mode;
        // The screen replay sets a zoom. Every other mode takes the printer branch, with the
        // preview off and the printer's own context as output.
        if (mode == omScreen) {
            s.geometry.FZoom = 1.6L;
        } else {
            s.props.PreVisualizar = false;
            s.FOutputDC = s.printer.FPrinterDC.get();
        }
    }

    // The cast is unchecked: it holds only while the fake spooler's printer context is a
    // RecordingDeviceContext.
    RecordingDeviceContext& Output()
    {
        return output == omScreen ? preview.canvas : static_cast<RecordingDeviceContext&>(*s.printer.FPrinterDC);
    }

    // Position, band and zebra state go back to their start first, so that each iteration draws
    // the same page instead of continuing below the one before.
    void DrawPage()
    {
        s.geometry.FCurrentY = 0;
        s.geometry.FLastBand = 0;
        s.shapes.FZebraOff = false;
        Output().Clear();
        // When printing this is the context just cleared. On screen it is the other one, and
        // clearing it keeps anything recorded there from piling up over the iterations.
        static_cast<RecordingDeviceContext&>(*s.printer.FPrinterDC).Clear();
        PainterDevice device(output == omScreen ? &preview.canvas : s.FOutputDC);
        // The preview at its zoom, or the pages printed from it at the printer's resolution.
        const PageTransform t = output == omScreen ? ShownView(s) : PageTransform::Printer();
        for (const Item& item : items) {
            s.FCurrentStyle = styles[item.style];
            s.text.FZebraWidth = 0;
            // Read again for each item, since the drawing calls receive s and can move the
            // position in it.
            const long double top = BandTop(s);
            switch (item.kind) {
            case Kind::Text: DrawTextItem(s, t, device, item.text, item.alignment, item.x, item.y, top, 0); break;
            case Kind::Line: DrawLineItem(s, t, device, item.text, item.x, item.y, top, 0); break;
            case Kind::Rect: DrawRectItem(s, t, device, item.text, item.x, item.y, top, 0); break;
            case Kind::Zebra: DrawZebraItem(s, t, device, item.text, item.alignment, item.x, item.y, top, 0); break;
            case Kind::Bitmap: DrawBitmapItem(s, t, device, item.text, item.x, item.y, top, 0); break;
            }
        }
    }
};

// The bench is built once, outside the timed loop, so styles, items and printer setup do not count
// towards the page time.
void Run(benchmark::State& state, TOutputMode mode)
{
    Bench bench(mode);
    for (auto _ : state) {
        bench.DrawPage();
        benchmark::DoNotOptimize(bench.Output().log.data());
    }
    // kIsRate divides the iterations by the measured time, and one iteration is one page.
    state.counters["pages/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["items/page"] = static_cast<double>(bench.items.size());
}

void BM_DensePagePrinted(benchmark::State& state) { Run(state, omReprint); }
void BM_DensePagePreviewed(benchmark::State& state) { Run(state, omScreen); }

BENCHMARK(BM_DensePagePrinted);
BENCHMARK(BM_DensePagePreviewed);

}  // namespace
