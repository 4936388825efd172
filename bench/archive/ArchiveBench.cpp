// Opening (the CRC-32 check of the whole file) and ExtractAll of an archive holding a 100 MB
// report document, against a plain zlib loop doing the same work in the same run: crc32 over
// the archive's bytes, inflate of the entry's stream, and writing the inflated bytes to a file.
// Goal: the reader within 1.3x of the plain loop, with flat memory (peak resident size stays a
// few MB, independent of the document's size).
#include "archive/ArchiveWriter.h"
#include "archive/Stream.h"
#include "archive/ZLIBArchive.h"
#include "platform/TempDir.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <sys/resource.h>
#include <cstdio>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kDocumentSize = 100u * 1024 * 1024;

struct BenchFiles {
    std::string dir;
    std::string archive;
    std::string readerOut;
    std::string baselineFile;
    std::int64_t dataOffset = 0;
    std::int64_t dataSize = 0;
};

// Report-like lines, made and written in pieces so that the setup holds no 100 MB buffer.
void WriteDocument(const std::string& name)
{
    static const char* const words[] = {"Vendas", "Total", "Cliente", "R$", "Pagina", "Relatorio", "Produto", "Qtde"};
    qdx::TFileStream out(name, qdx::TFileStream::Mode::Create);
    std::string chunk;
    std::size_t written = 0;
    unsigned x = 1;
    while (written < kDocumentSize) {
        chunk.clear();
        while (chunk.size() < (1u << 20)) {
            x = x * 1103515245u + 12345u;
            chunk += words[(x >> 16) % 8];
            chunk += ' ';
            chunk += std::to_string((x >> 3) % 100000);
            chunk += ((x >> 8) % 6 == 0) ? "\r\n" : "\xA0";
        }
        const std::size_t n = std::min(chunk.size(), kDocumentSize - written);
        out.Write(chunk.data(), n);
        written += n;
    }
}

std::string g_benchDir;  // removed at the end, once made

BenchFiles& Files()
{
    static BenchFiles files = [] {
        BenchFiles f;
        f.dir = qdx::MakeTempSubdir(qdx::PrivateTempDir(), "archive-bench-");
        g_benchDir = f.dir;
        f.archive = f.dir + "big.klv";
        f.readerOut = f.dir + "reader/";
        f.baselineFile = f.dir + "baseline.qdx";
        const std::string document = f.dir + "source.qdx";
        WriteDocument(document);
        qdx::TZLBArchiveWriter writer;
        writer.AddFile("big.qdx", document);
        writer.Write(f.archive);
        std::filesystem::remove(document);
        qdx::TZLBArchive archive;
        archive.OpenArchive(f.archive);
        qdx::TZLBFileEntry entry;
        archive.GetFileEntry(0, entry);
        f.dataOffset = entry.DataOffset;
        f.dataSize = entry.DataSize;
        return f;
    }();
    return files;
}

void BM_ReaderOpenAndExtractAll(benchmark::State& state)
{
    const BenchFiles& f = Files();
    for (auto _ : state) {
        qdx::TZLBArchive archive;
        archive.OpenArchive(f.archive);
        archive.ExtractAll(f.readerOut);
    }
    state.SetBytesProcessed(state.iterations() * f.dataSize);
}

void BM_ZlibBaseline(benchmark::State& state)
{
    const BenchFiles& f = Files();
    std::vector<unsigned char> in(256 * 1024), out(256 * 1024);
    for (auto _ : state) {
        // The integrity check: crc32 over everything before the trailer.
        std::FILE* file = std::fopen(f.archive.c_str(), "rb");
        if (!file) throw std::runtime_error("cannot open " + f.archive);
        std::fseek(file, 0, SEEK_END);
        long left = std::ftell(file) - 36;
        std::fseek(file, 0, SEEK_SET);
        uLong crc = crc32(0L, Z_NULL, 0);
        while (left > 0) {
            const std::size_t n = std::fread(in.data(), 1, std::min<std::size_t>(in.size(), left), file);
            if (n == 0) break;
            crc = crc32(crc, in.data(), static_cast<uInt>(n));
            left -= static_cast<long>(n);
        }
        benchmark::DoNotOptimize(crc);

        // The entry: inflate from its offset and write what comes out.
        std::fseek(file, static_cast<long>(f.dataOffset), SEEK_SET);
        std::FILE* target = std::fopen(f.baselineFile.c_str(), "wb");
        z_stream z{};
        inflateInit(&z);
        int rc = Z_OK;
        while (rc != Z_STREAM_END) {
            if (z.avail_in == 0) {
                z.avail_in = static_cast<uInt>(std::fread(in.data(), 1, in.size(), file));
                z.next_in = in.data();
                if (z.avail_in == 0) break;
            }
            z.next_out = out.data();
            z.avail_out = static_cast<uInt>(out.size());
            rc = inflate(&z, Z_NO_FLUSH);
            if (rc != Z_OK && rc != Z_STREAM_END) throw std::runtime_error("inflate failed");
            std::fwrite(out.data(), 1, out.size() - z.avail_out, target);
        }
        inflateEnd(&z);
        std::fclose(target);
        std::fclose(file);
    }
    state.SetBytesProcessed(state.iterations() * f.dataSize);
}

BENCHMARK(BM_ZlibBaseline)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_ReaderOpenAndExtractAll)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

double Find(const std::map<std::string, double>& times, const std::string& prefix)
{
    for (const auto& [name, time] : times)
        if (name.rfind(prefix, 0) == 0) return time;
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double reader = Find(reporter.times, "BM_ReaderOpenAndExtractAll");
    const double baseline = Find(reporter.times, "BM_ZlibBaseline");
    if (reader > 0 && baseline > 0)
        std::printf("reader / zlib baseline: %.3f (goal: at most 1.3)\n", reader / baseline);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident size: %.1f MB for a %zu MB document\n", usage.ru_maxrss / 1024.0, kDocumentSize >> 20);
    if (!g_benchDir.empty()) std::filesystem::remove_all(g_benchDir);
    benchmark::Shutdown();
    return 0;
}
