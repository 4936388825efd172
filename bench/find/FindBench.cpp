// Find on the benchmark report of 10,000 pages and 500,000 items, each page's texts read as the
// viewer reads them (drawn onto a text device at page width, on the built-in PDF printer): the
// next match on the page after, on a page not yet read; a match a thousand pages on over unread
// pages; the first search of a fresh report, whose match is on its last page; and the step to a
// match at the far end once every page has been read, as the open find bar reads them ahead
// while the viewer is idle.
#include "bench/LongReport.h"
#include "device/TextDevice.h"
#include "engine/TQDXPrintPlug.h"
#include "find/TextSearch.h"
#include "platform/TempDir.h"
#include "platform/qt/QtDeviceContext.h"
#include "platform/qt/QtPrintSpooler.h"
#include "session/ReportSession.h"
#include "session/qt/HeadlessServices.h"

#include <QImage>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>

namespace {

using namespace qdx;

constexpr int kPages = 10000;
constexpr int kItemsPerPage = bench::kLongReportItemsPerPage;

// The report loaded into a preview job, and its pages' texts read on demand.
struct Report {
    std::string dir = MakeTempSubdir(PrivateTempDir(), "bench");
    ReportSession session{HeadlessServices()};
    QImage scratch{1, 1, QImage::Format_RGB32};
    std::unique_ptr<QtDeviceContext> measure;
    std::unique_ptr<TextDevice> reader;  // page after page, as the find bar reads them

    Report()
    {
        session.Plug().SetAutoSelecionarImpressora(false);
        session.Plug().SetImpressora(kPdfPrinterName);
        session.Open(bench::WriteLongReport(dir + "big.qdx", kPages), nullptr);
        session.SetZoom(Zoom::PageWidth());  // as the viewer opens
        measure = std::make_unique<QtDeviceContext>(scratch, 96, 96);
        reader = std::make_unique<TextDevice>(*measure);
    }
    ~Report() { std::filesystem::remove_all(dir); }

    // The page drawn onto a text device, its texts taken as the find bar takes them.
    std::vector<std::string> Texts(int page)
    {
        session.RenderPage(page, *reader, session.ShownTransform());
        std::vector<PlacedText> items = std::move(reader->TakePages().front());
        std::vector<std::string> texts;
        texts.reserve(items.size());
        for (PlacedText& item : items) texts.push_back(std::move(item.text));
        return texts;
    }

    TextSearch Search(const std::string& query)
    {
        TextSearch search(session.PageCount(), [this](int page) { return Texts(page); });
        search.SetQuery(query, false);
        return search;
    }
};

Report& TheReport()
{
    static Report report;
    return report;
}

void Counters(benchmark::State& state)
{
    state.counters["goal_ms"] = 100;
    state.counters["pages"] = kPages;
}

// F3 on the last match of a page: the next one is on the page after, which has not been read.
void BM_FindNext_OnTheNextUnreadPage(benchmark::State& state)
{
    Report& report = TheReport();
    TextSearch search = report.Search("cliente");
    TextMatch from{1, kItemsPerPage - 1, 0, 7};
    for (auto _ : state) {
        const SearchStep step = search.Next(from);
        if (!step.match || step.match->page != from.page % kPages + 1) state.SkipWithError("wrong match");
        from = TextMatch{step.match->page, kItemsPerPage - 1, 0, 7};
    }
    Counters(state);
}

// The next match a thousand pages on, none of them read yet.
void BM_FindNext_AThousandUnreadPagesOn(benchmark::State& state)
{
    Report& report = TheReport();
    int start = 1;
    for (auto _ : state) {
        state.PauseTiming();
        char query[32];
        std::snprintf(query, sizeof query, "cliente %06d", (start + 1000 - 1) * kItemsPerPage);
        TextSearch search = report.Search(query);
        state.ResumeTiming();
        const SearchStep step = search.FirstFrom(start);
        if (!step.match || step.match->page != start + 1000) state.SkipWithError("wrong match");
        start = (start + 1000) % (kPages - 1000);
    }
    Counters(state);
}

// The first search of a freshly opened report, its only match on the last page: every page on the
// way is read for the first time.
void BM_FindNext_TheFarEndOfAnUnreadReport(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto report = std::make_unique<Report>();
        TextSearch search = report->Search("cliente 499999");
        state.ResumeTiming();
        const SearchStep step = search.FirstFrom(1);
        if (!step.match || step.match->page != kPages) state.SkipWithError("wrong match");
        state.PauseTiming();
        report.reset();
        state.ResumeTiming();
    }
    Counters(state);
}

// Every page read once (the first search through the report); then the only other match is at
// the far end of the report.
void BM_FindNext_AcrossTheWholeReadReport(benchmark::State& state)
{
    Report& report = TheReport();
    TextSearch search = report.Search("cliente 499999");
    for (int page = 1; page <= kPages; ++page) search.MatchesOn(page);
    for (auto _ : state) {
        const SearchStep step = search.Next(TextMatch{1, -1, 0, 0});
        if (!step.match || step.match->page != kPages) state.SkipWithError("wrong match");
    }
    Counters(state);
}

}  // namespace

BENCHMARK(BM_FindNext_OnTheNextUnreadPage)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_FindNext_AThousandUnreadPagesOn)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FindNext_AcrossTheWholeReadReport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindNext_TheFarEndOfAnUnreadReport)->Unit(benchmark::kMillisecond)->Iterations(3);
