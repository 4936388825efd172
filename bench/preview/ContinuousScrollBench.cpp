// The continuous view on the benchmark report of 10,000 pages at page width: a frame after a
// wheel step (the view repainted whole, every page in view replayed), at the start and near the
// end of the report, against the 16.7 ms of a frame at 60 Hz.
#include "bench/LongReport.h"
#include "engine/TQDXPrintPlug.h"
#include "platform/TempDir.h"
#include "platform/qt/QtBitmapSource.h"
#include "platform/qt/QtPrintSpooler.h"
#include "platform/testing/RecordingDialogs.h"
#include "preview/ContinuousView.h"
#include "preview/QtPreviewFactory.h"
#include "preview/QtPreviewWindow.h"
#include "session/ReportSession.h"

#include <QApplication>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace {

using namespace qdx;

constexpr int kPages = 10000;
// Pixels of one wheel step: three lines of the view.
constexpr int kWheelStep = 3 * 48;

// The plug is given pointers to the spooler, bitmaps, dialogs, system services and factory, so
// those members are declared before it and outlive it. view belongs to the preview's widget tree
// and is merely borrowed here.
struct Viewer {
    std::string dir = MakeTempSubdir(PrivateTempDir(), "bench");
    QtPrintSpooler spooler;
    QtBitmapSource bitmaps;
    testing::RecordingDialogs dialogs;
    PlainSystemServices system;
    QtPreviewFactory factory;
    std::unique_ptr<TQDXPrintPlug> plug;
    ContinuousView* view = nullptr;

    Viewer()
    {
        PrintPlugServices services;
        services.spooler = &spooler;
        services.bitmaps = &bitmaps;
        services.dialogs = &dialogs;
        services.system = &system;
        services.previews = &factory;
        plug = std::make_unique<TQDXPrintPlug>(services);
        plug->SetAutoSelecionarImpressora(false);
        plug->SetImpressora(kPdfPrinterName);
        ReportSession::StartPreviewJob(*plug);
        plug->LoadDocument(bench::WriteLongReport(dir + "big.qdx", kPages));
        plug->BringPreviewToFront();
        // A cast to a reference throws std::bad_cast when the preview is another kind of window,
        // so a wrong factory stops the run at once.
        auto& window = dynamic_cast<QtPreviewWindow&>(*plug->Preview());
        window.Form()->resize(1280, 900);
        window.Form()->show();
        // Resizing and showing leave events in the queue; handling them first gives FitPageWidth
        // the real width of the window.
        QCoreApplication::processEvents();
        window.FitPageWidth();
        window.ToggleContinuous();
        // The view is looked up by its object name after the switch to continuous mode. findChild
        // gives null when no child has that name and type.
        view = window.Form()->findChild<ContinuousView*>(QStringLiteral("ContinuousView"));
        QCoreApplication::processEvents();
    }
    ~Viewer()
    {
        // The preview job ends while its services still exist, the events it leaves behind are
        // handled, and then the directory with the report goes.
        plug.reset();
        QCoreApplication::processEvents();
        std::filesystem::remove_all(dir);
    }
};

Viewer& TheViewer()
{
    // Built on the first call and shared by both benchmarks, so the 10,000 pages are written and
    // loaded once, outside the timed loop.
    static Viewer viewer;
    return viewer;
}

void WheelFrames(benchmark::State& state, int fromPage)
{
    Viewer& viewer = TheViewer();
    auto& window = dynamic_cast<QtPreviewWindow&>(*viewer.plug->Preview());
    window.ShowView(fromPage, viewer.plug->Render().geometry.FZoom);
    // The view counts pages over its whole life; the count before the loop is subtracted below so
    // that an earlier run does not add to this one.
    const long long drawnBefore = viewer.view->PagesDrawn();
    for (auto _ : state) {
        viewer.view->ScrollBy(0, kWheelStep);
        // repaint() paints before it returns, whereas update() would only queue the painting and
        // leave it out of the measured time.
        viewer.view->viewport()->repaint();
    }
    // An average over the run: 150 pages drawn in 100 frames gives 1.5.
    state.counters["pages_per_frame"] =
        static_cast<double>(viewer.view->PagesDrawn() - drawnBefore) / static_cast<double>(state.iterations());
    state.counters["page_shown"] = viewer.plug->CurrentPage();
    state.counters["goal_ms"] = 16.7;
}

void BM_ContinuousWheelFrame_Start(benchmark::State& state) { WheelFrames(state, 1); }
// Starts at page 9900. The 100 iterations scroll 100 * 144 = 14,400 pixels, so the 100 pages left
// are room enough as long as a page is taller than 144 pixels.
void BM_ContinuousWheelFrame_NearTheEnd(benchmark::State& state) { WheelFrames(state, kPages - 100); }

}  // namespace

BENCHMARK(BM_ContinuousWheelFrame_Start)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_ContinuousWheelFrame_NearTheEnd)->Unit(benchmark::kMillisecond)->Iterations(100);

int main(int argc, char** argv)
{
    // Qt picks its platform while QApplication is constructed, so the variable is set before that;
    // a value already in the environment is kept.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
