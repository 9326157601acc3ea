// The music detail pages over the stand-in server on loopback:
// - the artist page's track table with the artist's 900 tracks loaded (three pages of 300), scrolled from the
//   top to the end and back in 60 px steps, each step painted at once: "worst_step_ms" of wall time per step
//   and "worst_step_cpu_ms" of the UI thread's own processor time (goal: no step over 16 ms; the steps whose
//   processor time passed it are counted in "steps_over_16ms_cpu"), the median step, and the longest event-loop
//   stall meanwhile ("worst_stall_ms");
// - reopening an album: the kept record is in the page's first frame ("record_in_first_frame" 1, else the
//   benchmark fails) and the page is built and painted in "reopen_ms".
// - one album of 1,000 / 10,000 / 100,000 tracks (BM_AlbumTrackListToTheEnd): the page opened in a window and
//   scrolled to the end of its track table again and again, each time painted, so that the table asks for every
//   further page as a user's scroll does, until the last track is there. The most CPU the UI thread spent in one
//   turn of the event loop while the page opened ("open_stall_cpu_ms") and while it was scrolled and the pages came
//   ("scroll_stall_cpu_ms"; goal 16 ms for both; "first_open_stall_cpu_ms" is the area's first album page in the
//   process, opened before and not counted otherwise), the time from the open until every track was there
//   ("load_all_s", which must grow with the tracks, not with their square), and the memory taken per track once
//   all are loaded ("heap_bytes_per_track" of the allocator's bytes in use, "rss_bytes_per_track" of the resident
//   set): the same figure at every size is memory linear in the tracks.
#include "features/music/shell/compat/music_registry.h"
#include "features/music/shell/detail/album_detail/album_detail_page.h"
#include "features/music/shell/detail/artist_detail/artist_detail_page.h"
#include "features/music/shell/detail/controller/music_detail_cache.h"
#include "features/music/shell/detail/controller/music_detail_controllers.h"
#include "features/music/shell/sub_list/controller/music_sub_list_controller.h"
#include "nas_core/i18n.h"
#include "support/bench_main.h"
#include "support/bench_peer.h"
#include "support/program_start.h"
#include "support/loop_probe.h"
#include "support/slice_probe.h"
#include "support/music_stage.h"
#include "support/run_task.h"
#include "testserver/data/music_compat_library.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>

#include <malloc.h>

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

// The allocator's bytes in use, after it gave back what it could.
double heapInUse() {
    malloc_trim(0);
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd);
}

// Opens the album's page in `window` and waits for its first tracks; the UI thread's turns meanwhile go to `stalls`.
AlbumDetailPage* openAlbum(QWidget& window, const QString& album, nas::bench::GapStats& stalls) {
    nas::bench::SliceProbe probe;
    auto* page = new AlbumDetailPage(album, {}, &window);
    page->resize(window.size());
    window.show();
    page->show();
    probe.note();
    const bool shown = nas::test::spinUntil([&] {
        auto* table = page->table();
        return table && !table->controller().loading() && !table->controller().rows().empty();
    }, std::chrono::seconds(120));
    if (!shown) return nullptr;
    page->repaint();
    probe.note();
    stalls = probe.stats();
    return page;
}

void BM_AlbumTrackListToTheEnd(benchmark::State& state) {
    const auto tracks = std::size_t(state.range(0));
    MusicStage& stage = MusicStage::shared();
    {
        // Every made-up track in one album, the stand-in's rows made before the client's memory is measured.
        std::lock_guard lock(stage.server.state().mutex);
        auto& library = stage.server.state().slot<testserver::MusicCompatLibrary>();
        library.bulkTracks = std::int64_t(tracks);
        library.bulkAlbums = 1;
        benchmark::DoNotOptimize(library.rows().size());
    }
    const QString album = QStringLiteral("Album 0");
    // As a user meets the page: after what the program's start does, in a window already on screen and painted.
    nas::bench::prepareAsTheProgramStarts();
    nas::I18n::instance().setLoader(nas::loadLocaleAsset);
    nas::test::runTask(nas::I18n::instance().load(nas::kFallbackLocale));
    QWidget window;
    window.resize(1280, 800);
    window.show();
    window.repaint();
    QApplication::processEvents();
    // The area's first album page in this process (its styles, fonts of its own and the like made once), not counted
    // below.
    nas::bench::GapStats first;
    {
        MusicDetailCache::instance().clear();
        MusicRegistry::instance().reset();
        std::unique_ptr<AlbumDetailPage> page(openAlbum(window, album, first));
        if (!page) return nas::bench::failBench(state, "the album's first tracks did not come");
    }
    for (auto _ : state) {
        MusicDetailCache::instance().clear();
        MusicRegistry::instance().reset();
        const double heapBefore = heapInUse();
        const double rssBefore = double(nas::bench::statusBytes("VmRSS:"));
        QElapsedTimer clock;
        clock.start();
        nas::bench::GapStats open, scroll;
        std::unique_ptr<AlbumDetailPage> page(openAlbum(window, album, open));
        if (!page) return nas::bench::failBench(state, "the album's first tracks did not come");
        MusicDetailTrackTable* table = page->table();
        MusicSubListController& list = table->controller();
        QScrollBar* bar = table->verticalScrollBar();
        {
            nas::bench::LoopProbe probe;
            // To the end, painted, as a user's drag does; the table asks for the next page near the end.
            while (list.hasMore()) {
                bar->setValue(bar->maximum());
                table->viewport()->repaint();
                const std::size_t had = list.rows().size();
                if (!nas::test::spinUntil([&] { return !list.loadingMore() && (list.rows().size() > had || !list.hasMore()); },
                                          std::chrono::seconds(600)))
                    return nas::bench::failBench(state, "a further page did not come");
                if (list.loadMoreFailed()) return nas::bench::failBench(state, "a further page failed");
            }
            bar->setValue(bar->maximum());
            table->viewport()->repaint();
            QApplication::processEvents();
            scroll = probe.stats();
        }
        const double loadAll = double(clock.nsecsElapsed()) / 1e9;
        if (list.rows().size() != tracks) return nas::bench::failBench(state, "not every track of the album was loaded");
        const double heapGrowth = heapInUse() - heapBefore;
        const double rssGrowth = double(nas::bench::statusBytes("VmRSS:")) - rssBefore;
        nas::bench::reportStall(state, "first_open_stall_ms", first);
        nas::bench::reportStall(state, "open_stall_ms", open);
        nas::bench::reportStall(state, "scroll_stall_ms", scroll);
        state.counters["load_all_s"] = loadAll;
        state.counters["tracks"] = double(tracks);
        state.counters["heap_bytes_per_track"] = heapGrowth / double(tracks);
        state.counters["rss_bytes_per_track"] = rssGrowth / double(tracks);
    }
    MusicRegistry::instance().reset();
}
BENCHMARK(BM_AlbumTrackListToTheEnd)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

NAS_BENCHMARK_WIDGETS_MAIN()
