// The music audio cache: a lookup that finds its file, rebuilding the ledger from a folder of 2,000 files (the
// longest event-loop slice), and one 100 MB download from the stand-in server program on loopback against curl on
// the same address, with the peak memory growth of the download and the longest event-loop stall while it runs.
#include "features/music/shell/compat/cache_manager.h"
#include "features/music/shell/play_service/cache/audio_cache_downloader.h"
#include "features/music/shell/play_service/cache/music_audio_cache_service.h"
#include "support/bench_main.h"
#include "support/bench_peer.h"
#include "support/loop_probe.h"
#include "support/run_task.h"
#include "support/slice_probe.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

namespace {

using nas::music::MusicAudioCacheService;

// The URL is taken by value so that the coroutine's frame holds its own copy.
QCoro::Task<QString> constantUrl(QString url) { co_return url; }

// `count` small complete files "<hash>.mp3" in the cache folder under `root`.
void fillFolder(const QString& root, int count) {
    const QString folder = QDir(root).filePath("music_audio_cache");
    QDir().mkpath(folder);
    const QByteArray body(2048, 'm');
    for (int i = 0; i < count; ++i) {
        // The name is the index in hexadecimal, padded with zeros to 32 digits: file 150 ends in
        // "96". The lookup benchmark builds its hash by the same pattern.
        QFile file(QDir(folder).filePath(QStringLiteral("%1.mp3").arg(i, 32, 16, QLatin1Char('0'))));
        file.open(QIODevice::WriteOnly);
        file.write(body);
    }
}

void BM_MusicCacheLookup(benchmark::State& state) {
    QTemporaryDir root;
    fillFolder(root.path(), 300);
    // The ledger's manager is one instance for the whole process, so entries left by another
    // benchmark are dropped before this one fills it.
    nas::music::CacheManager::instance().clear();
    MusicAudioCacheService cache(nullptr, root.path());
    nas::test::runTask(cache.init());
    // Index 150 lies inside the 300 files made above, and the 2048 passed below is the size each
    // of them was written with.
    const QString hash = QStringLiteral("%1").arg(150, 32, 16, QLatin1Char('0'));
    const QString url = QStringLiteral("http://127.0.0.1:9/never");
    for (auto _ : state) {
        const auto source = nas::test::runTask(cache.prepareSource([url] { return constantUrl(url); }, "mp3", hash, 2048, {}, {}));
        // Stops the run on a source that is not local, so that a miss is never timed as a lookup.
        if (!source.isLocal()) return nas::bench::failBench(state, "the cached file was not found");
    }
}

void BM_MusicCacheIndexRebuild(benchmark::State& state) {
    QTemporaryDir root;
    fillFolder(root.path(), 2000);
    nas::bench::SliceProbe probe;
    nas::bench::GapStats slices;
    for (auto _ : state) {
        nas::music::CacheManager::instance().clear();  // a new run: the ledger comes from the folder alone
        MusicAudioCacheService cache(nullptr, root.path());
        // Raised above the 2,000 files before init() runs, because the check below expects every
        // one of them in the ledger.
        cache.options.maxItems = 5000;
        // Starts the slices after the service is built, leaving its construction and the clearing
        // out of the longest slice; the benchmark's own iteration time still includes them.
        probe.reset();
        nas::test::runTask(cache.init());
        probe.note();
        slices.merge(probe.stats());
        if (cache.getStats().count != 2000) return nas::bench::failBench(state, "the rebuilt ledger does not count every file");
    }
    nas::bench::reportStall(state, "longest_slice_ms", slices);
    std::printf("ledger rebuild over 2,000 files: longest event-loop slice %.2f ms\n", slices.longestMs());
}

void BM_MusicCacheDownload(benchmark::State& state) {
    nas::bench::Peer peer;
    if (!peer.start()) return nas::bench::failBench(state, "the stand-in server did not start");
    const QString url = peer.base + "/api/v1/music/compat/stream?path=%2Fmusic%2Fbig%2Fbig.bin&token=" + peer.token;
    const qint64 size = 100LL * 1024 * 1024;
    nas::bench::GapStats stalls;
    double worstRatio = 0;  // the slowest run against curl's run beside it
    for (auto _ : state) {
        // A new folder for each run, so no finished or partial file of an earlier run can shorten
        // the download.
        QTemporaryDir dir;
        nas::music::AudioCacheDownloader downloader(nas::music::createLiteHttpClient());
        nas::music::AudioCacheTransfer job;
        job.partFile = dir.filePath("big.bin.part");
        job.finalFile = dir.filePath("big.bin");
        job.expectedSize = size;
        job.urlProvider = [url] { return constantUrl(url); };
        job.cancelToken = std::make_shared<nas::music::CancelToken>();
        // The peak is reset before the resident size is read. Growth is the later peak minus this
        // starting size, so a higher peak from earlier work would otherwise count against the
        // download.
        nas::bench::resetPeak();
        const qint64 before = nas::bench::statusBytes("VmRSS:");
        QElapsedTimer clock;
        clock.start();
        {
            // The probe lives only in this block, so the curl run further down adds nothing to the
            // stalls.
            nas::bench::LoopProbe probe;
            try {
                nas::test::runTask(downloader.transfer(job), std::chrono::minutes(10));
            } catch (const std::exception& e) {
                std::fprintf(stderr, "download failed: %s\n", e.what());
                return nas::bench::failBench(state, "the download failed");
            }
            stalls.merge(probe.stats());
        }
        // Time and peak memory are both read before curl starts, so they cover our download alone.
        const double ours = nas::bench::seconds(clock);
        const qint64 growth = nas::bench::statusBytes("VmHWM:") - before;
        if (QFileInfo(job.finalFile).size() != size) return nas::bench::failBench(state, "the downloaded file has the wrong size");
        const std::optional<double> curl = nas::bench::Peer::curlSeconds({url});
        if (!curl) return nas::bench::failBench(state, "the curl reference failed; no ratio measured");
        // Only the download's seconds are reported as the iteration's time; the curl run and the
        // checks stay out because the benchmark is registered with UseManualTime.
        state.SetIterationTime(ours);
        // The ratio is curl's time over ours, so below 1 means slower than curl: 0.5 s against 0.8
        // s gives 0.625. The lowest ratio is kept, and 0 marks that no run has been measured yet,
        // since a plain minimum would stay at 0.
        worstRatio = worstRatio > 0 ? std::min(worstRatio, *curl / ours) : *curl / ours;
        state.counters["speed_vs_curl"] = worstRatio;
        // Unlike the ratio, this counter and the memory growth are overwritten by each run, so the
        // last run's figures are the ones reported.
        state.counters["curl_MBps"] = 100.0 / *curl;
        state.counters["peak_growth_mib"] = double(growth) / (1 << 20);
        std::printf("100 MB download: %.0f MiB/s, curl %.0f MiB/s, %.2f of curl's speed (curl %.2f s, ours %.2f s), peak memory +%.1f MiB\n",
                    100.0 / ours, 100.0 / *curl, *curl / ours, *curl, ours, double(growth) / (1 << 20));
    }
    nas::bench::reportStall(state, "longest_stall_ms", stalls);
}

}  // namespace

BENCHMARK(BM_MusicCacheLookup)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MusicCacheIndexRebuild)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MusicCacheDownload)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

NAS_BENCHMARK_MAIN()
