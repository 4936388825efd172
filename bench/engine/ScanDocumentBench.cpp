// The document pass alone, over a report of 10,000 pages and 500,000 items held in memory:
// bytes of document text checked per second on one core, and shared among the threads a load
// uses.
#include "engine/DocumentScanner.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

using namespace qdx;

// Times ScanDocument over one report text held in memory, on one thread and shared among several.
// Document() builds the text on first use and keeps it for both benchmarks, so the building stays
// outside the timed loop. Scan sets the sharing before its loop and resets it afterwards, because
// the setting outlasts the call.
std::string MakeDocument(int pages, int itemsPerPage)
{
    const std::string sep(1, kFieldSeparator);
    std::string doc = "QDXPrint" + sep + "bench" + sep + "1" + sep + sep + "Relatório de vendas\r\np\r\n" +
                      std::to_string(pages - 1) + "\r\n";
    // For 10,000 pages of 50 items these run 49, 99 and so on up to 499999, the index of the last
    // item.
    for (int p = 1; p <= pages; ++p) doc += std::to_string(p * itemsPerPage - 1) + "\r\n";
    doc += "s\r\n2\r\n";
    for (const char* s : {"3", "4", "3,5"})
        doc += std::string(s) + sep + "Arial" + sep + "0" + sep + "0" + sep + "0" + sep + "400" + sep + "0" + sep +
               "16777215\r\n";
    doc += "i\r\n";
    char line[256];
    for (int p = 0; p < pages; ++p)
        for (int i = 0; i < itemsPerPage; ++i) {
            const int n = p * itemsPerPage + i;
            // The last item, p = 9999 and i = 49, has n = 499999 and gives 70,5, 255, Cliente
            // 499999 R$ 9963,99, 2, 1 and 0.
            const int length =
                std::snprintf(line, sizeof line, "%d,5%s%d%sCliente %06d R$ %d,%02d%s%d%s%d%s0\r\n", 10 + (i % 3) * 60,
                              sep.c_str(), 10 + i * 5, sep.c_str(), n, (n * 37) % 10000, n % 100, sep.c_str(),
                              (i % 3) * 2, sep.c_str(), i % 3, sep.c_str());
            doc.append(line, static_cast<std::size_t>(length));
        }
    return doc;
}

const std::string& Document()
{
    static const std::string doc = MakeDocument(10000, 50);
    return doc;
}

void Scan(benchmark::State& state, unsigned threads)
{
    const std::string& doc = Document();
    SetItemScanSharing(2u << 20, threads);
    for (auto _ : state) {
        // A new layout for each pass keeps one scan's results from reaching the next.
        DocumentLayout layout;
        benchmark::DoNotOptimize(ScanDocument(doc, layout));
        benchmark::DoNotOptimize(layout.itemCount);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(doc.size()));
    // Puts back 0, the value the shared benchmark passes, so that a later scan does not inherit a
    // count of 1.
    SetItemScanSharing(2u << 20, 0);
}

void BM_ScanDocument_10000Pages(benchmark::State& state) { Scan(state, 1); }

// Wall-clock time: the threads' work is not the calling thread's.
void BM_ScanDocumentShared_10000Pages(benchmark::State& state) { Scan(state, 0); }

}  // namespace

BENCHMARK(BM_ScanDocument_10000Pages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanDocumentShared_10000Pages)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
