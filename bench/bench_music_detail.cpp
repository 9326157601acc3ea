// The music detail pages over the stand-in server on loopback:
// - the artist page's track table with the artist's 900 tracks loaded (three pages of 300), scrolled from the
//   top to the end and back in 60 px steps, each step painted at once: "worst_step_ms" of wall time per step
//   and "worst_step_cpu_ms" of the UI thread's own processor time (goal: no step over 16 ms; the steps whose
//   processor time passed it are counted in "steps_over_16ms_cpu"), the median step, and the longest event-loop
//   stall meanwhile ("worst_stall_ms");
// - reopening an album: the kept record is in the page's first frame ("record_in_first_frame" 1, else the
//   benchmark fails) and the page is built and painted in "reopen_ms".
#include "features/music/shell/compat/music_registry.h"
#include "features/music/shell/detail/album_detail/album_detail_page.h"
#include "features/music/shell/detail/artist_detail/artist_detail_page.h"
#include "features/music/shell/detail/controller/music_detail_cache.h"
#include "features/music/shell/detail/controller/music_detail_controllers.h"
#include "features/music/shell/sub_list/controller/music_sub_list_controller.h"
#include "support/bench_main.h"
#include "support/loop_probe.h"
#include "support/music_stage.h"
#include "support/run_task.h"
#include "testserver/data/music_compat_library.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>

#include <algorithm>
#include <ctime>
#include <vector>
#include <mutex>

namespace {

using namespace nas::music;
using nas::bench::MusicStage;

constexpr int kArtistTracks = 900;
const QString kArtist = QStringLiteral("Bench Quartet");

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Every made-up track of the stand-in's library belongs to one artist: 900 of them.
void seedArtist(MusicStage& stage) {
    std::lock_guard lock(stage.server.state().mutex);
    auto& library = stage.server.state().slot<testserver::MusicCompatLibrary>();
    for (auto& track : library.tracks) track.artist = kArtist.toStdString();
    library.bulkTracks = kArtistTracks;
    library.bulkAlbums = 12;
}

void BM_ArtistTable900Scroll(benchmark::State& state) {
    MusicStage& stage = MusicStage::shared();
    seedArtist(stage);
    for (auto _ : state) {
        MusicDetailCache::instance().clear();
        QWidget window;
        window.resize(1280, 800);
        auto* page = new ArtistDetailPage(kArtist, &window);
        page->resize(window.size());
        window.show();
        const bool loaded = nas::test::spinUntil([&] {
            auto* table = page->table();
            if (!table) return false;
            MusicSubListController& list = table->controller();
            if (list.loading() || list.loadingMore()) return false;
            if (list.hasMore()) nas::test::runTask(list.loadMore(false));
            return !list.hasMore() && list.rows().size() >= std::size_t(kArtistTracks);
        });
        if (!loaded) return nas::bench::failBench(state, "the artist's 900 tracks did not load");
        MusicDetailTrackTable* table = page->table();
        QScrollBar* bar = table->verticalScrollBar();
        QApplication::processEvents();
        nas::bench::LoopProbe probe;
        double worstStep = 0, worstCpu = 0;
        int steps = 0, over16 = 0;
        std::vector<double> walls;
        const auto step = [&](int value) {
            QElapsedTimer clock;
            clock.start();
            const double cpu = threadCpuMs();
            bar->setValue(value);
            table->viewport()->repaint();
            QApplication::processEvents();
            const double wall = clock.nsecsElapsed() / 1e6, used = threadCpuMs() - cpu;
            worstStep = std::max(worstStep, wall);
            worstCpu = std::max(worstCpu, used);
            walls.push_back(wall);
            if (used > 16) ++over16;
            ++steps;
        };
        for (int v = 0; v <= bar->maximum(); v += 60) step(v);
        for (int v = bar->maximum(); v >= 0; v -= 60) step(v);
        if (probe.ticks() == 0) return nas::bench::failBench(state, "the event loop probe never ran");
        state.counters["rows"] = double(table->controller().rows().size());
        state.counters["steps"] = steps;
        std::sort(walls.begin(), walls.end());
        state.counters["median_step_ms"] = walls[walls.size() / 2];
        state.counters["steps_over_16ms_cpu"] = over16;
        state.counters["worst_step_ms"] = worstStep;
        state.counters["worst_step_cpu_ms"] = worstCpu;
        nas::bench::reportStall(state, "worst_stall_ms", probe.stats());
    }
    MusicRegistry::instance().reset();
}
BENCHMARK(BM_ArtistTable900Scroll)->Iterations(2)->Unit(benchmark::kMillisecond);

void BM_ReopenAlbumFirstFrame(benchmark::State& state) {
    MusicStage& stage = MusicStage::shared();
    seedArtist(stage);
    MusicDetailCache::instance().clear();
    const QString album = QStringLiteral("Album 0");
    {
        QWidget window;
        window.resize(1280, 800);
        auto* first = new AlbumDetailPage(album, {}, &window);
        first->resize(window.size());
        window.show();
        if (!nas::test::spinUntil([&] { return first->infoBlock() != nullptr; }))
            return nas::bench::failBench(state, "the album's record did not load");
    }
    for (auto _ : state) {
        QWidget window;
        window.resize(1280, 800);
        QElapsedTimer clock;
        clock.start();
        auto* again = new AlbumDetailPage(album, {}, &window);
        again->resize(window.size());
        window.show();
        window.grab();
        const double ms = clock.nsecsElapsed() / 1e6;
        const bool inFirstFrame = again->infoBlock() != nullptr;
        state.counters["reopen_ms"] = ms;
        state.counters["record_in_first_frame"] = inFirstFrame ? 1 : 0;
        if (!inFirstFrame) return nas::bench::failBench(state, "the reopened album showed its outline, not the kept record");
    }
    MusicRegistry::instance().reset();
}
BENCHMARK(BM_ReopenAlbumFirstFrame)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

NAS_BENCHMARK_WIDGETS_MAIN()
