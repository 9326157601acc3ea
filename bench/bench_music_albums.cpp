// The album grid of 100 albums (pages of 30) against the stand-in server on loopback, with its covers:
// - scrolling it from the top to the end half a view at a time, each step painted, while the covers of the tiles
//   in view load and decode: the slowest step ("worst_step_ms", and "worst_step_cpu_ms" for this thread's CPU
//   time, which a busy machine does not inflate) and the longest stall of the event loop ("loop_stall_ms");
//   the goal for both is 16 ms or less;
// - the covers: how many were shown, the width they are decoded at against the width they are drawn at (the
//   server is asked for 200), and the bytes the image loader holds for them against its cap.
// The run fails when no cover loads at all: a grid of placeholders would measure nothing.
#include "features/music/shell/album_artist_list/controller/album_artist_list_controller.h"
#include "features/music/shell/album_artist_list/view/album_artist_list_grid.h"
#include "nas_ui/images/nas_image_loader.h"
#include "support/bench_main.h"
#include "support/loop_probe.h"
#include "support/music_stage.h"
#include "support/run_task.h"
#include "testserver/data/music_compat_library.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>

#include <ctime>
#include <set>

namespace {

using nas::bench::MusicStage;

double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Lets the event loop run for `ms` (cover answers and decodes land meanwhile).
void runLoopFor(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 5);
}

void BM_AlbumGridScroll100WithCovers(benchmark::State& state) {
    auto& stage = MusicStage::shared();
    {
        std::lock_guard lock(stage.server.state().mutex);
        auto& lib = stage.server.state().slot<testserver::MusicCompatLibrary>();
        lib.bulkTracks = 3000;
        lib.bulkAlbums = 100;
    }
    // The covers are signed for the stage's session, as the application's loader signs for the signed-in one.
    nas::ui::NasImageLoader loader(
        [&stage] {
            return nas::ui::NasImageLoader::Session{QUrl(stage.session->baseUrl()), stage.session->authHeaders()};
        },
        nas::ui::NasImageLoader::Options{});
    nas::music::AlbumArtistListController controller(QStringLiteral("album"));
    nas::music::AlbumArtistListGrid grid(controller, {}, nullptr, &loader);
    QObject::connect(&controller, &nas::music::AlbumArtistListController::changed, &grid, [&grid] { grid.rowsModel().sync(); });
    grid.resize(1100, 800);
    grid.show();
    controller.onInit();
    if (!nas::test::spinUntil([&] { return !controller.loading() && !controller.rows().empty(); }))
        return nas::bench::failBench(state, "no albums");
    while (controller.hasMore()) {
        nas::test::spinUntil([&] { return !controller.loadingMore(); });
        nas::test::runTask(controller.loadMore(false));
        if (controller.loadMoreFailed()) return nas::bench::failBench(state, "a page failed");
    }
    QApplication::processEvents();
    if (controller.rows().size() != 100) return nas::bench::failBench(state, "not 100 albums");

    double worst = 0, worstCpu = 0;
    nas::bench::GapStats stalls;
    std::set<int> covered;  // rows whose cover was seen loaded
    for (auto _ : state) {
        loader.clearCache();
        QScrollBar* bar = grid.verticalScrollBar();
        bar->setValue(0);
        runLoopFor(50);
        nas::bench::LoopProbe probe;
        for (int value = 0; value <= bar->maximum() + grid.viewport()->height() / 2; value += grid.viewport()->height() / 2) {
            QElapsedTimer step;
            step.start();
            const double cpu = threadCpuMs();
            bar->setValue(std::min(value, bar->maximum()));
            grid.viewport()->repaint();
            worst = std::max(worst, step.nsecsElapsed() / 1e6);
            worstCpu = std::max(worstCpu, threadCpuMs() - cpu);
            runLoopFor(60);  // the covers of this view arrive and are painted
            const auto [first, last] = grid.visibleRows();
            for (int row = first; row <= last; ++row)
                if (grid.thumbnailLoaded(row)) covered.insert(row);
        }
        if (probe.ticks() == 0) return nas::bench::failBench(state, "the loop probe never ran");
        stalls.merge(probe.stats());
    }
    if (covered.empty()) return nas::bench::failBench(state, "no cover loaded");
    const nas::ui::NasTileMetrics m = grid.metrics();
    const int lastRow = grid.visibleRows().second;
    const QImage decoded = loader.cached(QUrl(grid.rowsModel().data(grid.rowsModel().index(lastRow), nas::ui::kNasTileThumbRole).toString()),
                                         grid.coverDecodeWidth());
    state.counters["worst_step_ms"] = worst;
    state.counters["worst_step_cpu_ms"] = worstCpu;
    nas::bench::reportStall(state, "loop_stall_ms", stalls);
    state.counters["albums_with_cover_shown"] = double(covered.size());
    state.counters["cover_drawn_px"] = 0.98 * m.cellWidth * grid.devicePixelRatioF();
    state.counters["cover_decoded_px"] = decoded.width();
    state.counters["cover_bytes"] = double(loader.cachedBytes());
    state.counters["cover_cap_bytes"] = double(nas::ui::NasImageLoader::Options{}.cacheBytes);
    state.counters["network_requests"] = loader.networkRequests();
}
BENCHMARK(BM_AlbumGridScroll100WithCovers)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

NAS_BENCHMARK_WIDGETS_MAIN();
