// The music library grids against the stand-in server on loopback (the goal for each step is 16 ms or less):
// - the song grid with a 300-song page: scrolling it step by step (the slowest step is "worst_step_ms");
// - one toggle in that grid: the selection change, the bar and the repaint of the tile ("toggle_ms");
// - the album grid with 10,000 albums loaded (pages of 30): scrolling it step by step, and the decoded covers
//   held by the image loader against its byte cap ("cover_bytes", "cover_cap_bytes").
#include "features/music/shell/album_artist_list/controller/album_artist_list_controller.h"
#include "features/music/shell/album_artist_list/view/album_artist_list_grid.h"
#include "features/music/shell/album_artist_list/view/album_artists_view.h"
#include "features/music/shell/list/controller/music_list_controller.h"
#include "features/music/shell/list/view/music_list_grid.h"
#include "features/music/shell/list/view/music_songs_view.h"
#include "nas_ui/images/nas_image_loader.h"
#include "support/bench_main.h"
#include "support/music_stage.h"
#include "support/run_task.h"
#include "testserver/data/music_compat_library.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>

namespace {

using nas::bench::MusicStage;

void setLibrary(std::int64_t tracks, std::int64_t albums) {
    auto& server = MusicStage::shared().server;
    std::lock_guard lock(server.state().mutex);
    auto& lib = server.state().slot<testserver::MusicCompatLibrary>();
    lib.bulkTracks = tracks;
    lib.bulkAlbums = albums;
}

// Scrolls from the top to the end a viewport's height at a time, painting each step; the slowest step in ms.
double worstScrollStep(QAbstractScrollArea& area) {
    QScrollBar* bar = area.verticalScrollBar();
    double worst = 0;
    for (int value = 0; value <= bar->maximum(); value += area.viewport()->height() / 2) {
        QElapsedTimer step;
        step.start();
        bar->setValue(value);
        area.viewport()->repaint();
        worst = std::max(worst, step.nsecsElapsed() / 1e6);
    }
    return worst;
}

void BM_SongGridScrollAndToggle(benchmark::State& state) {
    setLibrary(10000, 500);
    nas::music::MusicSongsView view(false);
    view.resize(1400, 900);
    view.show();
    auto& c = view.controller();
    if (!nas::test::spinUntil([&] { return !c.loading() && !c.rows().empty(); }))
        return nas::bench::failBench(state, "the song page did not load");
    if (c.rows().size() != 300) return nas::bench::failBench(state, "the page is not 300 songs");
    double worst = 0, worstToggle = 0;
    for (auto _ : state) {
        worst = std::max(worst, worstScrollStep(*view.grid()));
        view.grid()->verticalScrollBar()->setValue(0);
        QElapsedTimer toggle;
        toggle.start();
        c.toggleSelection(c.rows()[3].id);
        QApplication::processEvents();
        worstToggle = std::max(worstToggle, toggle.nsecsElapsed() / 1e6);
        c.exitMultiSelectMode();
        QApplication::processEvents();
    }
    state.counters["worst_step_ms"] = worst;
    state.counters["toggle_ms"] = worstToggle;
    state.counters["songs"] = double(c.rows().size());
}
BENCHMARK(BM_SongGridScrollAndToggle)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_AlbumGridScroll10000(benchmark::State& state) {
    setLibrary(10000, 10000);
    nas::music::AlbumArtistsView view(QStringLiteral("album"));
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
    double worst = 0;
    for (auto _ : state) worst = std::max(worst, worstScrollStep(*view.grid()));
    auto& loader = nas::ui::NasImageLoader::shared();
    state.counters["worst_step_ms"] = worst;
    state.counters["tiles"] = double(view.grid()->rowsModel().rowCount());
    state.counters["cover_bytes"] = double(loader.cachedBytes());
    state.counters["cover_cap_bytes"] = double(nas::ui::NasImageLoader::Options{}.cacheBytes);
}
BENCHMARK(BM_AlbumGridScroll10000)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace

NAS_BENCHMARK_WIDGETS_MAIN();
