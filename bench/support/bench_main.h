#pragma once

#include <QApplication>
#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace nas::bench {

// Set by a benchmark that could not measure (its run or its reference failed): the program exits with an error.
inline bool& benchFailed() {
    static bool failed = false;
    return failed;
}
inline void failBench(benchmark::State& state, const char* why) {
    state.SkipWithError(why);
    std::fprintf(stderr, "%s\n", why);
    benchFailed() = true;
}

}  // namespace nas::bench

// The benchmarks' main: an event loop for the client code, then Google Benchmark.
#define NAS_BENCHMARK_MAIN()                          \
    int main(int argc, char** argv) {                 \
        QCoreApplication app(argc, argv);             \
        benchmark::Initialize(&argc, argv);           \
        benchmark::RunSpecifiedBenchmarks();          \
        benchmark::Shutdown();                        \
        return nas::bench::benchFailed() ? 1 : 0;      \
    }

// The same for benchmarks of widgets, on the offscreen platform.
#define NAS_BENCHMARK_WIDGETS_MAIN()                  \
    int main(int argc, char** argv) {                 \
        qputenv("QT_QPA_PLATFORM", "offscreen");      \
        QApplication app(argc, argv);                 \
        benchmark::Initialize(&argc, argv);           \
        benchmark::RunSpecifiedBenchmarks();          \
        benchmark::Shutdown();                        \
        return nas::bench::benchFailed() ? 1 : 0;      \
    }
