#pragma once

#include "support/bench_failure.h"

#include <QApplication>
#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <unistd.h>

namespace nas::bench {

// Shows results as the chosen format does and notes any run that ended in an error, so that the program fails
// whether the benchmark gave up through failBench or straight through its state.
class ErrorWatchingReporter : public benchmark::BenchmarkReporter {
public:
    explicit ErrorWatchingReporter(std::unique_ptr<benchmark::BenchmarkReporter> shown) : _shown(std::move(shown)) {}
    bool ReportContext(const Context& context) override {
        _shown->SetOutputStream(&GetOutputStream());
        _shown->SetErrorStream(&GetErrorStream());
        return _shown->ReportContext(context);
    }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.error_occurred) benchFailed() = true;
        _shown->ReportRuns(runs);
    }
    void Finalize() override { _shown->Finalize(); }

private:
    std::unique_ptr<benchmark::BenchmarkReporter> _shown;
};

// The display reporter that --benchmark_format asks for (the console by default, in colour on a terminal).
inline std::unique_ptr<benchmark::BenchmarkReporter> chosenReporter(int argc, char** argv) {
    int options = isatty(fileno(stdout)) ? benchmark::ConsoleReporter::OO_Color : benchmark::ConsoleReporter::OO_None;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--benchmark_format=json") == 0) return std::make_unique<benchmark::JSONReporter>();
        if (std::strcmp(argv[i], "--benchmark_counters_tabular=true") == 0) options |= benchmark::ConsoleReporter::OO_Tabular;
    }
    return std::make_unique<benchmark::ConsoleReporter>(benchmark::ConsoleReporter::OutputOptions(options));
}

inline int runBenchmarks(int argc, char** argv) {
    ErrorWatchingReporter reporter(chosenReporter(argc, argv));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return benchFailed() ? 1 : 0;
}

}  // namespace nas::bench

// The benchmarks' main: an event loop for the client code, then Google Benchmark.
#define NAS_BENCHMARK_MAIN()                          \
    int main(int argc, char** argv) {                 \
        QCoreApplication app(argc, argv);             \
        return nas::bench::runBenchmarks(argc, argv); \
    }

// The same for benchmarks of widgets, on the offscreen platform.
#define NAS_BENCHMARK_WIDGETS_MAIN()                  \
    int main(int argc, char** argv) {                 \
        qputenv("QT_QPA_PLATFORM", "offscreen");      \
        QApplication app(argc, argv);                 \
        return nas::bench::runBenchmarks(argc, argv); \
    }
