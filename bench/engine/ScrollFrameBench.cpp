// A frame of the continuous view on the benchmark report of 10,000 pages, without the widgets:
// the pages a 1280 x 900 view shows at page width after a wheel step, replayed onto a raster of
// the view's size at their places, at the start and near the end of the report, against the
// 16.7 ms of a frame at 60 Hz.
#include "bench/LongReport.h"
#include "engine/HeadlessPreview.h"
#include "engine/TQDXPrintPlug.h"
#include "platform/TempDir.h"
#include "platform/qt/QtDeviceContext.h"
#include "platform/qt/QtPrintSpooler.h"
#include "session/ReportSession.h"
#include "session/qt/HeadlessServices.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace {

using namespace qdx;

constexpr int kPages = 10000;
constexpr int kViewWidth = 1280;
constexpr int kViewHeight = 900;
constexpr int kMargin = 20;
constexpr int kGap = 12;
constexpr int kWheelStep = 3 * 48;

struct Report {
    std::string dir = MakeTempSubdir(PrivateTempDir(), "bench");
    ReportSession session{HeadlessServices()};

    Report()
    {
        session.Plug().SetAutoSelecionarImpressora(false);
        session.Plug().SetImpressora(kPdfPrinterName);
        session.Open(bench::WriteLongReport(dir + "big.qdx", kPages), nullptr);
        dynamic_cast<HeadlessPreview&>(*session.Plug().Preview()).clientWidth = kViewWidth;
        session.SetZoom(Zoom::PageWidth());
    }
    ~Report() { std::filesystem::remove_all(dir); }
};

Report& TheReport()
{
    static Report report;
    return report;
}

void WheelFrames(benchmark::State& state, int fromPage)
{
    Report& report = TheReport();
    const int boxHeight = report.session.PageBoxHeight();
    const long long pitch = boxHeight + kGap;
    long long top = kMargin + (fromPage - 1) * pitch;  // the view's top, in pixels of the whole report
    QImage view(kViewWidth, kViewHeight, QImage::Format_RGB32);
    long long pagesDrawn = 0;
    for (auto _ : state) {
        top += kWheelStep;
        view.fill(Qt::lightGray);
        QPainter painter(&view);
        const int first = static_cast<int>((top - kMargin) / pitch) + 1;
        const int last = static_cast<int>((top + kViewHeight - kMargin) / pitch) + 1;
        for (int page = first; page <= last && page <= kPages; ++page) {
            painter.save();
            painter.translate(kMargin, static_cast<int>(kMargin + (page - 1) * pitch - top));
            QtDeviceContext canvas(painter, QtDeviceCaps::Screen(QGuiApplication::primaryScreen()));
            report.session.RenderPage(page, canvas);
            painter.restore();
            ++pagesDrawn;
        }
    }
    state.counters["pages_per_frame"] = static_cast<double>(pagesDrawn) / static_cast<double>(state.iterations());
    state.counters["goal_ms"] = 16.7;
}

void BM_ContinuousWheelFrame_Start(benchmark::State& state) { WheelFrames(state, 1); }
void BM_ContinuousWheelFrame_NearTheEnd(benchmark::State& state) { WheelFrames(state, kPages - 100); }

}  // namespace

BENCHMARK(BM_ContinuousWheelFrame_Start)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_ContinuousWheelFrame_NearTheEnd)->Unit(benchmark::kMillisecond)->Iterations(100);
