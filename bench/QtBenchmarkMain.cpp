// The main of the benchmarks that paint: the headless Qt application the programs without a
// display use (offscreen unless a platform is chosen) around Google Benchmark's runner.
#include "session/qt/HeadlessApplication.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    qdx::StartHeadlessApplication("bench");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
