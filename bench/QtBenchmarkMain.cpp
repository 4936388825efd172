// The main of the benchmarks that paint: a Qt GUI application (offscreen unless a platform is
// chosen) around Google Benchmark's runner.
#include <benchmark/benchmark.h>
#include <QtGui/QGuiApplication>

#include <cstdlib>

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
