// The video library's pages against the stand-in server in this process: the 2,060-item catalogue scrolled to its
// end in pages of 24 (longest event-loop stall, poster bytes held against the image cache's cap), a screen of poster
// cards painted with all their badges, opening the filter
// sheet (its 200-item sample read off the loop) and opening a detail page (its backdrop blurred off the loop). A
// frame is 16 ms.
#include "features/video/cards/video_poster_card.h"
#include "features/video/detail/video_detail_page.h"
#include "features/video/list/video_filter_sheet.h"
#include "features/video/list/video_list_view.h"
#include "nas_core/api/client.h"
#include "nas_ui/grid/nas_tile_grid.h"
#include "nas_ui/images/nas_image_loader.h"
#include "nas_ui/theme/style_scope.h"
#include "nas_core/detached_task.h"
#include "support/bench_main.h"
#include "support/bench_peer.h"
#include "support/loop_probe.h"
#include "support/image_session.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QScrollBar>

namespace {

using namespace std::chrono_literals;
using nas::bench::failBench;

using Fixture = nas::bench::ImageSession;

// Loads the first page, then drives the grid's scroll bar to its end until the view has no cursor
// left. The fixture and its image loader outlive the iterations and the cache is not cleared
// between them, so the second run starts with the posters the first one left held.
void BM_CatalogueScrolledToItsEnd(benchmark::State& state) {
    Fixture f;
    if (!f.start()) return failBench(state, "the stand-in server did not start");
    nas::bench::GapStats stalls;
    qint64 ticks = 0, pages = 0, heldBytes = 0;
    for (auto _ : state) {
        QWidget window;
        // The window is the view's parent and deletes it at the end of the iteration; the loader
        // belongs to the fixture, which is declared earlier and so is destroyed later.
        auto* view = new nas::VideoListView(*f.peer.session, {.scope = {.libraryId = QStringLiteral("lib-jp")}, .embedded = true},
                                            &window, f.loader.get());
        view->resize(1280, 800);
        window.resize(1280, 800);
        window.show();
        if (!nas::bench::waitUntil([&] { return !view->loading() && !view->items().empty(); }, 30s))
            return failBench(state, "the first page did not load");
        // Started after the first page is in, so the stalls cover the further pages and their
        // posters but not the opening of the list.
        nas::bench::LoopProbe probe;
        // A cursor means that more items follow. With 24 to a page, 2,060 items make 85 full pages
        // and one of 20; the first is already loaded, so this loop runs 85 times, which is what
        // pages_per_run then shows.
        while (view->cursor()) {
            // Taken before the scroll bar moves, since the move may start the next load. The wait
            // below needs the old size to tell a finished page from a load that has not begun,
            // when loadingMore() is false as well.
            const size_t before = view->items().size();
            QScrollBar* bar = view->grid()->verticalScrollBar();
            bar->setValue(bar->maximum());
            // An error also ends the wait, to avoid sitting out the 30 s, so error() has to be
            // tested again afterwards to tell failure from success.
            if (!nas::bench::waitUntil([&] { return view->error() || (!view->loadingMore() && view->items().size() > before); }, 30s) ||
                view->error())
                return failBench(state, "a further page did not load");
            ++pages;
        }
        if (view->items().size() != 2060u) return failBench(state, "the catalogue did not load to its end");
        // Let the posters of the last screen arrive.
        nas::bench::waitUntil([&] {
            // The range can be empty, hence the check of last against first. The result of the
            // wait is ignored: if the last poster has not come after 10 s, the run goes on and is
            // measured as it stands.
            const auto [first, last] = view->grid()->visibleRows();
            return last >= first && view->grid()->thumbnailLoaded(last);
        }, 10s);
        stalls.merge(probe.stats());
        ticks += probe.ticks();
        // Read once per run, after the last screen; the counter is the larger of these readings,
        // not a peak sampled during the scroll.
        heldBytes = std::max(heldBytes, f.loader->cachedBytes());
    }
    // Without a single tick the stall figure would rest on no measurement, so the run fails
    // instead of reporting it.
    if (ticks == 0) return failBench(state, "the probe timer never ran");
    const qint64 cap = nas::ui::NasImageLoader::Options{}.cacheBytes;
    if (heldBytes > cap) return failBench(state, "the poster cache went over its cap");
    nas::bench::reportStall(state, "longest_stall_ms", stalls);
    state.counters["pages_per_run"] = double(pages) / double(state.iterations());
    state.counters["poster_cache_mib"] = double(heldBytes) / (1024.0 * 1024.0);
    state.counters["poster_cache_cap_mib"] = double(cap) / (1024.0 * 1024.0);
}
BENCHMARK(BM_CatalogueScrolledToItsEnd)->Unit(benchmark::kMillisecond)->Iterations(2);

// One screen of poster cards (8 columns by 4 rows at 150 px), plain (0) or with every badge, pill and the progress
// bar (1): what a scroll step of the grid costs on the loop, without the network.
void BM_PosterCardScreenPainted(benchmark::State& state) {
    nas::VideoItem item;
    item.id = QStringLiteral("bench");
    item.mediaType = QStringLiteral("video");
    item.title = QStringLiteral("A rather long title that has to be cut short");
    item.hasArt = true;
    const bool badged = state.range(0) == 1;
    // The one flag sets all seven marks; in the plain case the score, code and weekly rank also
    // keep their defaults.
    item.watched = item.favorite = item.chineseSub = item.uncensored = item.is4k = item.dolbyVision = item.dolbyAtmos = badged;
    if (badged) {
        item.score = 7.4;
        item.code = QStringLiteral("ABC-123");
        item.rankWeekly = 4;
    }
    item.year = 2019;
    item.height = 2160;
    item.durationMs = 7'200'000;
    item.genres = nas::LazyList<QString>::of({QStringLiteral("Drama")});
    QImage art(300, 450, QImage::Format_ARGB32_Premultiplied);
    art.fill(QColor(80, 120, 160));
    // Large enough for the whole screen of cards: the last column ends at 12 + 7 * 158 + 150 =
    // 1268 and the last row at 8 + 3 * 270 + 261 = 1079, so no card is clipped by the image's
    // edge.
    QImage frame(1280, 1100, QImage::Format_ARGB32_Premultiplied);
    QWidget host;
    const nas::ui::NasColorScheme colors = nas::ui::nasTheme(&host).colors;
    nas::VideoPosterCardInputs inputs;
    if (badged) inputs = {.progress = 0.4, .hasMore = true};
    double worstMs = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        QPainter painter(&frame);
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 8; ++column)
                nas::paintVideoPosterCard(painter, QRectF(12 + column * 158, 8 + row * 270, 150, 261), item, inputs, &art, false, colors,
                                          host.font());
        // Painting is ended before the clock is read, so the painter's own setup and finish are
        // part of the measured screen.
        painter.end();
        // The worst of the 50 screens is kept beside the benchmark's own mean, so one slow screen
        // is not averaged away.
        worstMs = std::max(worstMs, clock.nsecsElapsed() / 1e6);
    }
    state.counters["worst_screen_ms"] = worstMs;
}
BENCHMARK(BM_PosterCardScreenPainted)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(50);

// Measures from the request for the sheet until it is visible, with the list and its facets
// already loaded.
void BM_FilterSheetOpens(benchmark::State& state) {
    Fixture f;
    if (!f.start()) return failBench(state, "the stand-in server did not start");
    nas::bench::GapStats stalls;
    qint64 ticks = 0;
    double shownMs = 0;
    for (auto _ : state) {
        QWidget window;
        auto* view = new nas::VideoListView(*f.peer.session, {.scope = {.libraryId = QStringLiteral("lib-jp")}, .embedded = true, .jpMode = true},
                                            &window, f.loader.get());
        window.resize(1280, 800);
        view->resize(1280, 800);
        window.show();
        if (!nas::bench::waitUntil([&] { return !view->loading() && view->facets(); }, 30s)) return failBench(state, "the list did not load");
        nas::bench::LoopProbe probe;
        QElapsedTimer clock;
        clock.start();
        // The task is started without waiting for its result; the wait below runs the event loop
        // while the sheet is being prepared.
        nas::runDetached(view->openFilterSheet());
        nas::VideoFilterSheet* sheet = nullptr;
        // The sheet does not exist at first, so it is looked up again on each check; the
        // assignment inside the condition leaves the pointer set for the code after the wait.
        if (!nas::bench::waitUntil([&] { return (sheet = window.findChild<nas::VideoFilterSheet*>()) && sheet->isVisible(); }, 30s))
            return failBench(state, "the sheet did not open");
        shownMs += clock.elapsed();
        stalls.merge(probe.stats());
        ticks += probe.ticks();
        // Dismissed only after the clock and the probe were read, so closing the sheet is not
        // counted.
        sheet->reject();
    }
    if (ticks == 0) return failBench(state, "the probe timer never ran");
    nas::bench::reportStall(state, "longest_stall_ms", stalls);
    state.counters["shown_after_ms"] = shownMs / double(state.iterations());
}
BENCHMARK(BM_FilterSheetOpens)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_DetailPageOpens(benchmark::State& state) {
    Fixture f;
    if (!f.start()) return failBench(state, "the stand-in server did not start");
    // Fetched once, before the loop, so the time to the backdrop does not include this request.
    const nas::VideoItem item = nas::test::runTask(f.peer.session->client().videoItem(QStringLiteral("m2")));
    nas::PlayerEnvironment env;
    // A plain pointer: the fixture keeps ownership of the session and, being declared first,
    // outlives the environment and every page.
    env.session = f.peer.session.get();
    nas::bench::GapStats stalls;
    qint64 ticks = 0;
    double blurredMs = 0;
    for (auto _ : state) {
        // Drops the pictures held from the previous iteration; otherwise later runs would find the
        // artwork in the cache and measure a shorter path than the first.
        f.loader->clearCache();
        QWidget window;
        window.resize(1280, 800);
        window.show();
        nas::bench::LoopProbe probe;
        QElapsedTimer clock;
        clock.start();
        // Constructed after the clock and the probe start, so building the page counts towards
        // both figures.
        auto* page = new nas::VideoDetailPage(env, item, true, &window, f.loader.get());
        page->resize(1280, 800);
        page->show();
        if (!nas::bench::waitUntil([&] { return !page->backdrop().isNull(); }, 30s)) return failBench(state, "the backdrop was not drawn");
        blurredMs += clock.elapsed();
        stalls.merge(probe.stats());
        ticks += probe.ticks();
    }
    if (ticks == 0) return failBench(state, "the probe timer never ran");
    nas::bench::reportStall(state, "longest_stall_ms", stalls);
    state.counters["backdrop_after_ms"] = blurredMs / double(state.iterations());
}
BENCHMARK(BM_DetailPageOpens)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

NAS_BENCHMARK_WIDGETS_MAIN()
