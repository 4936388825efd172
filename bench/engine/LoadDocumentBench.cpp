// A report of 10,000 pages and 500,000 items opened as the viewer opens it (the file checked, the
// preview job, the document loaded): megabytes of document per second and the peak resident
// memory it adds over a one-page document (items stay in the document).
#include "engine/DocumentFile.h"
#include "engine/TQDXPrintPlug.h"
#include "platform/TempDir.h"
#include "platform/testing/FakePrintSpooler.h"
#include "platform/testing/RecordingDialogs.h"
#include "session/ReportSession.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

using namespace qdx;

// Times ReportSession::Open on two generated files, one of a single page and one of 10,000 pages.
// The files are made once, on the first call to Files(), and both benchmarks share them until the
// program ends. LoadInto runs the timed loop, and its callers read the memory peak around it.
// Those readings depend on the order of the runs, because the process peak cannot fall.
const std::string kSep(1, static_cast<char>(160));

std::string MakeDocument(const std::string& path, int pages, int itemsPerPage)
{
    std::ofstream out(path, std::ios::binary);
    out << "QDXPrint" << kSep << "bench" << kSep << "1" << kSep << kSep << "Relatório de vendas\r\n";
    // The table opens with the index of the last page, 9999 for 10,000 pages; the rows after it
    // give each page's last item index.
    out << "p\r\n" << pages - 1 << "\r\n";
    for (int p = 1; p <= pages; ++p) out << p * itemsPerPage - 1 << "\r\n";
    out << "s\r\n2\r\n";
    for (const char* s : {"3", "4", "3.5"})
        out << s << kSep << "Arial" << kSep << "0" << kSep << "0" << kSep << "0" << kSep << "400" << kSep << "0" << kSep
            << "16777215\r\n";
    out << "i\r\n";
    char line[256];
    for (int p = 0; p < pages; ++p)
        for (int i = 0; i < itemsPerPage; ++i) {
            // For p = 1 and i = 2, with 50 items a page, the row holds 12.5, 30, Cliente 000052 -
            // pedido 2 - R$ 74,02, 4, 2 and 0. Only the client number runs on across pages.
            // snprintf returns the untruncated length, so a row must fit in line.
            int n =
                std::snprintf(line, sizeof line, "%d.5%s%d%sCliente %06d - pedido %d - R$ %d,%02d%s%d%s%d%s0\r\n",
                              10 + i % 150, kSep.c_str(), 20 + i * 5, kSep.c_str(), p * itemsPerPage + i, i,
                              (i * 37) % 10000, i % 100, kSep.c_str(), (i % 3) * 2, kSep.c_str(), i % 3, kSep.c_str());
            out.write(line, n);
        }
    return path;
}

long PeakRssKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// dir must stay the first member: the two files are written into it while the members are
// initialised in order.
struct Fixture {
    std::string dir = MakeTempSubdir(PrivateTempDir(), "bench");
    std::string small = MakeDocument(dir + "small.qdx", 1, 50);
    std::string large = MakeDocument(dir + "large.qdx", 10000, 50);
    ~Fixture() { std::filesystem::remove_all(dir); }
};

Fixture& Files()
{
    static Fixture f;
    return f;
}

void LoadInto(const std::string& file, benchmark::State& state)
{
    // The fakes are declared before session so that they outlive it, since services carries plain
    // pointers to them.
    testing::FakePrintSpooler spooler;
    testing::RecordingDialogs dialogs;
    testing::FakeSystemServices system;
    PrintPlugServices services;
    services.spooler = &spooler;
    services.dialogs = &dialogs;
    services.system = &system;
    ReportSession session(services);
    const auto bytes = static_cast<std::int64_t>(std::filesystem::file_size(file));
    for (auto _ : state) {
        session.Open(file, nullptr);
        benchmark::DoNotOptimize(session.PageCount());
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["items"] = static_cast<double>(session.Plug().Report().RecordCount());
}

void BM_LoadDocument_OnePage(benchmark::State& state)
{
    LoadInto(Files().small, state);
    state.counters["peak_rss_mb"] = PeakRssKb() / 1024.0;
}

void BM_LoadDocument_10000Pages(benchmark::State& state)
{
    const long before = PeakRssKb();
    LoadInto(Files().large, state);
    const long after = PeakRssKb();
    state.counters["peak_rss_mb"] = after / 1024.0;
    state.counters["peak_rss_added_mb"] = (after - before) / 1024.0;
}

}  // namespace

// The one-page load runs first, so the large load's added peak is measured over it.
BENCHMARK(BM_LoadDocument_OnePage)->Unit(benchmark::kMicrosecond);
// The fixed count spares the trial calls the library makes to choose one; after such a call,
// before would already hold the large load's peak.
BENCHMARK(BM_LoadDocument_10000Pages)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
