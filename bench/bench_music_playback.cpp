// The music player against the stand-in server on loopback:
// - first audio: from playFromList to the first advance of the position (libmpv, null audio output), from the audio
//   cache and, as the reference, from the stream; median and p95 of 20 runs;
// - a 10,000-song queue: the longest event-loop slice of playFromList, shuffle on and off, playAt, a 300-song
//   continuation and a minute of position ticks (over an engine that opens at once, so that only our work counts).
#include "core/player/mpv_handle_reaper.h"
#include "features/music/playback/mpv_playback_engine.h"
#include "features/music/shell/list/service/music_list_api_service.h"
#include "features/music/shell/list/service/music_list_records.h"
#include "features/music/shell/play_service/controller/music_play_service_controller.h"
#include "support/bench_main.h"
#include "support/music_stage.h"
#include "support/run_task.h"
#include "support/slice_probe.h"
#include "testserver/data/media_clips.h"
#include "testserver/test_server.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using namespace std::chrono_literals;
using nas::music::Micros;
using nas::music::MusicListItem;
using nas::music::MusicPlayServiceController;

nas::bench::MusicStage& stage() { return nas::bench::MusicStage::shared(); }

// Takes the vector by value, so sorting leaves the caller's order alone. The rank is rounded to
// the nearest index: for the 20 runs used here, p 0.5 gives int(9.5 + 0.5) = 10, the 11th
// smallest, and p 0.95 gives int(18.05 + 0.5) = 18, the 19th. The vector must hold at least one
// value, because size() - 1 wraps around on an empty one.
double percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    const std::size_t at = std::min(values.size() - 1, std::size_t(p * double(values.size() - 1) + 0.5));
    return values[at];
}

std::unique_ptr<MusicPlayServiceController> makeService(const QString& root, bool cached) {
    auto cache = std::make_unique<nas::music::MusicAudioCacheService>(nullptr, root);
    nas::test::runTask(cache->init());
    // The folder is read after init() has finished and before the cache is moved into the service;
    // the engine factory keeps its own copy of the string.
    const QString folder = cache->folder();
    auto service = std::make_unique<MusicPlayServiceController>(
        [folder](QObject* owner) {
            nas::music::MpvPlaybackEngine::Options options;
            options.audioOutput = QStringLiteral("null");
            options.cacheFolders = {folder};
            options.serverOrigin = [] { return nas::music::musicBaseUrl(); };
            return new nas::music::MpvPlaybackEngine(std::move(options), owner);
        },
        std::move(cache));
    service->setAudioCacheEnabled(cached);
    return service;
}

void BM_MusicFirstAudio(benchmark::State& state, bool fromCache) {
    if (!testserver::mediaClip("tone-3s.mp3")) return nas::bench::failBench(state, "no media clips: ffmpeg is missing (scripts/setup)");
    // The stage has to be up before the song list is requested from it below.
    nas::bench::MusicStage& s = stage();
    const auto songs = nas::test::runTask(nas::music::MusicListApiService::instance()->listPaged(1, 4)).items;
    if (songs.empty()) return nas::bench::failBench(state, "the song list is empty");
    const MusicListItem song = songs[1];
    QTemporaryDir root;
    if (fromCache) {
        // Fill the cache once.
        auto service = makeService(root.path(), true);
        nas::test::runTask(service->playFromList({song}, song));
        const QString file = QDir(service->audioCache().folder()).filePath(song.fileHash + "." + song.ext);
        // The end of playFromList does not show that the file has been written, so the fill polls
        // for its name, the song's hash plus extension, in the cache folder.
        if (!nas::test::spinUntil([&] { return QFileInfo::exists(file); }, 30s)) return nas::bench::failBench(state, "the song was not cached");
        service->onClose();
    }
    std::vector<double> ms;
    for (auto _ : state) {
        // A new service over the same root for each run, built before the clock starts, so neither
        // its setup nor onClose counts.
        auto service = makeService(root.path(), fromCache);
        QElapsedTimer clock;
        clock.start();
        // A QCoro task starts running when it is called. It is kept here and awaited only after
        // the time is taken, because the position may move before the task ends.
        auto starting = service->playFromList({song}, song);
        if (!nas::test::spinUntil([&] { return service->position() > 0us; }, 30s)) return nas::bench::failBench(state, "playback did not start");
        const double seconds = clock.nsecsElapsed() / 1e9;
        // UseManualTime makes the library report this value, in seconds, instead of its own clock;
        // each iteration has to set it.
        state.SetIterationTime(seconds);
        ms.push_back(seconds * 1000);
        nas::test::runTask(std::move(starting));
        service->onClose();
    }
    state.counters["median_ms"] = percentile(ms, 0.5);
    state.counters["p95_ms"] = percentile(ms, 0.95);
    std::printf("first audio %s: median %.1f ms, p95 %.1f ms\n", fromCache ? "from the cache" : "from the stream", percentile(ms, 0.5),
                percentile(ms, 0.95));
    // Gives the closed runs' mpv handles up to 30 s to go away, so that their teardown does not
    // overlap the next benchmark.
    nas::waitForMpvHandlesDestroyed(std::chrono::seconds(30));
    (void)s;
}

// Opens at once and reports playing: only the service's and the core's own work is measured.
class InstantEngine : public nas::music::PlaybackEngine {
public:
    using PlaybackEngine::PlaybackEngine;
    // Never suspends: playing is reported before the task completes, and no position follows until
    // the benchmark emits one.
    QCoro::Task<void> open(QString, Micros) override {
        emit playingChanged(true);
        co_return;
    }
    void play() override { emit playingChanged(true); }
    void pause() override { emit playingChanged(false); }
    void seek(Micros) override {}
    void setRate(double) override {}
    void setVolume(double) override {}
    void setLoop(nas::music::PlaybackLoop) override {}
};

std::vector<MusicListItem> syntheticSongs(int count, int firstId) {
    std::vector<MusicListItem> out;
    out.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        MusicListItem m;
        m.id = firstId + i;
        // A hundred songs share a folder, counted from the start of the batch: index 250 is in
        // /bench/2. File names carry the id, so batches that reuse a folder still differ in path.
        m.path = QStringLiteral("/bench/%1").arg(i / 100);
        m.filename = QStringLiteral("Song %1.mp3").arg(firstId + i);
        m.title = QStringLiteral("Song %1").arg(firstId + i);
        m.artist = QStringLiteral("Orla Quenby");
        m.duration = 180;
        m.ext = QStringLiteral("mp3");
        out.push_back(std::move(m));
    }
    return out;
}

// Ids begin at 100000, clear of the queue's 1 to 10000, and move on by 300 per call: 100000 to
// 100299, then 100300 to 100599. The counter is passed by value, so the coroutine keeps it alive.
QCoro::Task<std::vector<MusicListItem>> nextPage(std::shared_ptr<int> calls) {
    co_return syntheticSongs(300, 100000 + 300 * (*calls)++);
}

void BM_MusicQueueSlices(benchmark::State& state) {
    stage();
    const auto songs = syntheticSongs(10000, 1);
    nas::bench::SliceProbe probe;
    for (auto _ : state) {
        QTemporaryDir root;
        auto cache = std::make_unique<nas::music::MusicAudioCacheService>(nullptr, root.path());
        // Set by the factory, which captures it by reference. It is declared before the service
        // and so outlives it, as does the temporary folder.
        InstantEngine* engine = nullptr;
        MusicPlayServiceController service(
            [&](QObject* owner) {
                engine = new InstantEngine(owner);
                return engine;
            },
            std::move(cache));
        service.setAudioCacheEnabled(false);
        auto calls = std::make_shared<int>(0);
        nas::music::MusicPlaylistPaging paging{[calls] { return nextPage(calls); }};

        // The probe is cleared before each step, and the closing note() marks the end of work that
        // may never return to the event loop.
        const auto measure = [&](const char* name, auto&& work) {
            probe.reset();
            work();
            probe.note();
            nas::bench::reportStall(state, name, probe.stats());
        };
        // The page hands its list over; its copy is the page's work, not the player's.
        std::vector<MusicListItem> handed = songs;
        // The start song, id 9001, comes from songs because handed is being moved from in the same
        // call.
        measure("playFromList_ms", [&] { nas::test::runTask(service.playFromList(std::move(handed), songs[9000], paging)); });
        measure("shuffle_on_ms", [&] { service.setLoopMode(nas::music::MusicLoopMode::shuffle); });
        measure("shuffle_off_ms", [&] { service.setLoopMode(nas::music::MusicLoopMode::sequence); });
        measure("playAt_ms", [&] { nas::test::runTask(service.playAt(5000)); });
        measure("continuation_300_ms", [&] { nas::test::runTask(service._loadMore()); });
        measure("minute_of_ticks_ms", [&] {
            // libmpv reports the position about 20 times a second.
            for (int tick = 0; tick < 60 * 20; ++tick) {
                // Steps of 50,000 µs run from 0 to 59.95 s, well inside the 180 s song. Noting
                // after each tick makes the figure the worst single tick, not the sum of 1,200.
                emit engine->positionChanged(Micros(tick * 50'000));
                probe.note();
            }
        });
        // 10,000 queued songs plus exactly one page of 300; a missing or a second page fails the
        // run.
        if (service.playlist().size() != 10300) return nas::bench::failBench(state, "the continuation did not arrive");
    }
    // The names must match those given to measure: looking up an unknown counter creates it as 0
    // rather than failing.
    std::printf("10,000-song queue, longest slices (ms): playFromList %.2f, shuffle on %.2f, off %.2f, playAt %.2f, "
                "continuation of 300 %.2f, position tick %.3f\n",
                double(state.counters["playFromList_ms"]), double(state.counters["shuffle_on_ms"]), double(state.counters["shuffle_off_ms"]),
                double(state.counters["playAt_ms"]), double(state.counters["continuation_300_ms"]),
                double(state.counters["minute_of_ticks_ms"]));
}

}  // namespace

BENCHMARK_CAPTURE(BM_MusicFirstAudio, from_cache, true)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(BM_MusicFirstAudio, from_stream, false)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_MusicQueueSlices)->Unit(benchmark::kMillisecond)->Iterations(3);

NAS_BENCHMARK_MAIN()
