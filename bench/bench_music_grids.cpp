// The music library grids against the stand-in server on loopback (the goal for each step is 16 ms or less):
// - the song grid with a 300-song page: scrolling it step by step (the slowest step is "worst_step_ms");
// - one toggle in that grid once it has settled: the selection change, the bar and the repaint ("toggle_ms");
// - the album grid with 10,000 albums loaded (pages of 30): scrolling it step by step, and the decoded covers
//   held by the image loader against its byte cap ("cover_bytes", "cover_cap_bytes");
// - the track-list overlay of an album of 10,000 tracks (pages of 300): each further page taken into the table and
//   painted ("worst_append_ms", from the answer's rows to the painted table), then scrolling all of it step by step.
//   The "_cpu_ms" figures count only this thread's CPU time, which a busy machine does not inflate.
#include "features/music/shell/album_artist_list/controller/album_artist_list_controller.h"
#include "features/music/shell/album_artist_list/view/album_artist_list_grid.h"
#include "features/music/shell/album_artist_list/view/album_artist_list_page.h"
#include "features/music/shell/list/controller/music_list_controller.h"
#include "features/music/shell/list/view/music_list_grid.h"
#include "features/music/shell/list/view/music_list_page.h"
#include "features/music/shell/sub_list/controller/music_sub_list_controller.h"
#include "features/music/shell/sub_list/view/music_sub_list_scaffold.h"
#include "features/music/shell/sub_list/view/music_sub_list_table.h"
#include "nas_ui/images/nas_image_loader.h"
#include "support/bench_main.h"
#include "support/music_stage.h"
#include "support/run_task.h"
#include "testserver/data/music_compat_library.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>

#include <ctime>

namespace {

using nas::bench::MusicStage;

void setLibrary(std::int64_t tracks, std::int64_t albums) {
    auto& server = MusicStage::shared().server;
    std::lock_guard lock(server.state().mutex);
    auto& lib = server.state().slot<testserver::MusicCompatLibrary>();
    lib.bulkTracks = tracks;
    lib.bulkAlbums = albums;
}

// The CPU time this thread has used, in ms: on a busy machine it leaves out the time other programs ran.
double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

struct ScrollSteps {
    double worst = 0;     // wall clock
    double worstCpu = 0;  // this thread's CPU time
    double mean = 0;
};

// Scrolls from the top to the end half a viewport's height at a time, painting each step.
ScrollSteps scrollSteps(QAbstractScrollArea& area) {
    QScrollBar* bar = area.verticalScrollBar();
    ScrollSteps out;
    double sum = 0;
    int steps = 0;
    for (int value = 0; value <= bar->maximum(); value += area.viewport()->height() / 2) {
        QElapsedTimer step;
        step.start();
        const double cpu = threadCpuMs();
        bar->setValue(value);
        area.viewport()->repaint();
        const double ms = step.nsecsElapsed() / 1e6;
        out.worst = std::max(out.worst, ms);
        out.worstCpu = std::max(out.worstCpu, threadCpuMs() - cpu);
        sum += ms;
        ++steps;
    }
    out.mean = steps ? sum / steps : 0;
    return out;
}

void BM_SongGridScrollAndToggle(benchmark::State& state) {
    setLibrary(10000, 500);
    nas::music::MusicListPage view(false);
    view.resize(1400, 900);
    view.show();
    auto& c = view.controller();
    if (!nas::test::spinUntil([&] { return !c.loading() && !c.rows().empty(); }))
        return nas::bench::failBench(state, "the song page did not load");
    if (c.rows().size() != 300) return nas::bench::failBench(state, "the page is not 300 songs");
    ScrollSteps steps;
    double worstToggle = 0, worstToggleCpu = 0;
    for (auto _ : state) {
        const ScrollSteps run = scrollSteps(*view.grid());
        steps.worst = std::max(steps.worst, run.worst);
        steps.worstCpu = std::max(steps.worstCpu, run.worstCpu);
        steps.mean = run.mean;
        view.grid()->verticalScrollBar()->setValue(0);
        QApplication::processEvents();
        QElapsedTimer toggle;
        toggle.start();
        const double cpu = threadCpuMs();
        c.toggleSelection(c.rows()[3].id);
        QApplication::processEvents();
        worstToggle = std::max(worstToggle, toggle.nsecsElapsed() / 1e6);
        worstToggleCpu = std::max(worstToggleCpu, threadCpuMs() - cpu);
        c.exitMultiSelectMode();
        QApplication::processEvents();
    }
    state.counters["worst_step_ms"] = steps.worst;
    state.counters["worst_step_cpu_ms"] = steps.worstCpu;
    state.counters["mean_step_ms"] = steps.mean;
    state.counters["toggle_ms"] = worstToggle;
    state.counters["toggle_cpu_ms"] = worstToggleCpu;
    state.counters["songs"] = double(c.rows().size());
}
BENCHMARK(BM_SongGridScrollAndToggle)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_AlbumGridScroll10000(benchmark::State& state) {
    setLibrary(10000, 10000);
    nas::music::AlbumArtistListPage view(QStringLiteral("album"));
    view.resize(1400, 900);
    view.show();
    auto& c = view.controller();
    if (!nas::test::spinUntil([&] { return !c.loading() && !c.rows().empty(); })) return nas::bench::failBench(state, "no albums");
    while (c.hasMore()) {
        // The grid asks for pages itself while they do not fill it: wait for that one first.
        nas::test::spinUntil([&] { return !c.loadingMore(); });
        nas::test::runTask(c.loadMore(false));
        if (c.loadMoreFailed()) return nas::bench::failBench(state, "a page failed");
    }
    QApplication::processEvents();
    if (c.rows().size() != 10000) return nas::bench::failBench(state, "not 10,000 albums");
    ScrollSteps steps;
    for (auto _ : state) {
        const ScrollSteps run = scrollSteps(*view.grid());
        steps.worst = std::max(steps.worst, run.worst);
        steps.worstCpu = std::max(steps.worstCpu, run.worstCpu);
        steps.mean = run.mean;
    }
    auto& loader = nas::ui::NasImageLoader::shared();
    state.counters["worst_step_ms"] = steps.worst;
    state.counters["worst_step_cpu_ms"] = steps.worstCpu;
    state.counters["mean_step_ms"] = steps.mean;
    state.counters["tiles"] = double(view.grid()->rowsModel().rowCount());
    state.counters["cover_bytes"] = double(loader.cachedBytes());
    state.counters["cover_cap_bytes"] = double(nas::ui::NasImageLoader::Options{}.cacheBytes);
}
BENCHMARK(BM_AlbumGridScroll10000)->Iterations(2)->Unit(benchmark::kMillisecond);

void BM_TrackListAppendAndScroll10000(benchmark::State& state) {
    setLibrary(10000, 1);  // every track is on "Album 0"
    using nas::music::MusicSubListController;
    auto controller = std::make_unique<MusicSubListController>(nas::music::MusicSubListSortBy::filename, QStringLiteral("album"),
                                                               QStringLiteral("Album 0"), nas::music::MusicSubListOptions{.ignoreStoredSort = true});
    MusicSubListController& c = *controller;
    // The first slot starts the clock when the rows change; the one connected after the view stops it once the
    // view has taken them and painted.
    QElapsedTimer clock;
    double cpuAtStart = 0;
    std::size_t rowsBefore = 0;
    QObject::connect(&c, &MusicSubListController::changed, [&] {
        if (c.rows().size() == rowsBefore) return;
        clock.start();
        cpuAtStart = threadCpuMs();
    });
    nas::music::MusicSubListScaffold view(std::move(controller), {});
    view.resize(1400, 900);
    view.show();
    auto* table = view.body()->table();
    double worstAppend = 0, worstAppendCpu = 0;
    int appends = 0;
    QObject::connect(&c, &MusicSubListController::changed, [&] {
        if (c.rows().size() == rowsBefore) return;
        const bool appended = rowsBefore > 0;
        rowsBefore = c.rows().size();
        table->viewport()->repaint();
        if (!appended) return;
        worstAppend = std::max(worstAppend, clock.nsecsElapsed() / 1e6);
        worstAppendCpu = std::max(worstAppendCpu, threadCpuMs() - cpuAtStart);
        ++appends;
    });
    if (!nas::test::spinUntil([&] { return !c.loading() && !c.rows().empty(); })) return nas::bench::failBench(state, "no tracks");
    while (c.hasMore()) {
        nas::test::runTask(c.loadMore(false));
        if (c.loadMoreFailed()) return nas::bench::failBench(state, "a page failed");
    }
    QApplication::processEvents();
    if (c.rows().size() != 10000 || table->model()->rowCount() != 10000) return nas::bench::failBench(state, "not 10,000 tracks");
    ScrollSteps steps;
    for (auto _ : state) {
        const ScrollSteps run = scrollSteps(*table);
        steps.worst = std::max(steps.worst, run.worst);
        steps.worstCpu = std::max(steps.worstCpu, run.worstCpu);
        steps.mean = run.mean;
    }
    state.counters["worst_step_ms"] = steps.worst;
    state.counters["worst_step_cpu_ms"] = steps.worstCpu;
    state.counters["mean_step_ms"] = steps.mean;
    state.counters["worst_append_ms"] = worstAppend;
    state.counters["worst_append_cpu_ms"] = worstAppendCpu;
    state.counters["appends"] = appends;
    state.counters["rows"] = double(table->model()->rowCount());
}
BENCHMARK(BM_TrackListAppendAndScroll10000)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace

NAS_BENCHMARK_WIDGETS_MAIN();
