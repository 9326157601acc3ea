// Scan of a generated tree (100,000 files in 5,000 folders, 10 exclude patterns) against `find` on the same tree.
#include "features/sync/engine/sync_scan.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "support/bench_main.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int kFolders = 5000;
constexpr int kFilesPerFolder = 20;

// Only the .tmp pattern fits names that the generated tree contains; the other nine find nothing
// to exclude.
const QStringList kExcludes{"**/*.tmp", "cache", "build/**", "*.bak", "**/node_modules", "logs/*.log", "a?c", "x/y/z", "**/.git", "dist"};

// The tree, made once: 50 top folders with 100 sub-folders each, 20 small files per sub-folder.
const QString& tree() {
    static QTemporaryDir dir;
    static const QString root = dir.path();
    static bool made = false;
    if (!made) {
        made = true;
        for (int f = 0; f < kFolders; ++f) {
            // Folder 4321 becomes d43/s21.
            const QString folder = root + QStringLiteral("/d%1/s%2").arg(f / 100).arg(f % 100);
            QDir().mkpath(folder);
            for (int i = 0; i < kFilesPerFolder; ++i) {
                // The indexes 0, 7 and 14 get the tmp suffix, so 3 of the 20 files in each folder,
                // 15,000 in the whole tree, carry it.
                QFile file(folder + QStringLiteral("/file%1.%2").arg(i).arg(i % 7 == 0 ? "tmp" : "dat"));
                file.open(QIODevice::WriteOnly);
                // Sizes run from 0 bytes for the first file to 57 for the last.
                file.write(QByteArray(i * 3, 'x'));
            }
        }
    }
    return root;
}

// Times find from process start until its output is read. Printing size and modification time
// makes it look up each file's metadata, not just its name. The wait has no time limit.
double findSeconds() {
    QElapsedTimer clock;
    clock.start();
    QProcess find;
    find.start("find", {tree(), "-type", "f", "-printf", "%s %T@\n"});
    find.waitForFinished(-1);
    const QByteArray out = find.readAllStandardOutput();
    benchmark::DoNotOptimize(out.size());
    return clock.nsecsElapsed() / 1e9;
}

void BM_SyncScan(benchmark::State& state) {
    // Builds the tree before any clock starts; otherwise the first scan would also pay for
    // creating 100,000 files.
    tree();
    double scanTotal = 0, findTotal = 0;
    size_t listed = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const auto entries = nas::scanTree(tree(), kExcludes, nas::SyncFilterConfig{}, {});
        scanTotal += clock.nsecsElapsed() / 1e9;
        listed = entries.size();
        // The find run is kept out of the benchmark's own time; its duration is summed separately.
        state.PauseTiming();
        findTotal += findSeconds();
        state.ResumeTiming();
    }
    state.counters["files_listed"] = double(listed);
    state.counters["find_s"] = findTotal / state.iterations();
    // Both totals cover the same number of rounds, so they divide directly: 1.5 s of scans against
    // 0.6 s of find gives 2.5.
    state.counters["ratio_to_find"] = scanTotal / findTotal;
    std::printf("sync scan: %.3f s, find: %.3f s, ratio %.2fx (goal: at most 3x)\n", scanTotal / state.iterations(),
                findTotal / state.iterations(), scanTotal / findTotal);
}
BENCHMARK(BM_SyncScan)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

NAS_BENCHMARK_MAIN()
