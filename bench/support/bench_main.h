#pragma once

#include <QApplication>
#include <QCoreApplication>

#include <benchmark/benchmark.h>

// The benchmarks' main: an event loop for the client code, then Google Benchmark.
#define NAS_BENCHMARK_MAIN()                          \
    int main(int argc, char** argv) {                 \
        QCoreApplication app(argc, argv);             \
        benchmark::Initialize(&argc, argv);           \
        benchmark::RunSpecifiedBenchmarks();          \
        benchmark::Shutdown();                        \
        return 0;                                     \
    }

// The same for benchmarks of widgets, on the offscreen platform.
#define NAS_BENCHMARK_WIDGETS_MAIN()                  \
    int main(int argc, char** argv) {                 \
        qputenv("QT_QPA_PLATFORM", "offscreen");      \
        QApplication app(argc, argv);                 \
        benchmark::Initialize(&argc, argv);           \
        benchmark::RunSpecifiedBenchmarks();          \
        benchmark::Shutdown();                        \
        return 0;                                     \
    }
