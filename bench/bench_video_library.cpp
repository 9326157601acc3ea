// The video library's pages against the stand-in server in this process: the 2,060-item catalogue scrolled to its
// end in pages of 24 (longest event-loop stall, poster bytes held against the image cache's cap), opening the filter
// sheet (its 200-item sample read off the loop) and opening a detail page (its backdrop blurred off the loop). A
// frame is 16 ms.
#include "features/video/detail/video_detail_page.h"
#include "features/video/list/video_filter_sheet.h"
#include "features/video/list/video_list_view.h"
#include "nas_core/api/client.h"
#include "nas_ui/grid/nas_tile_grid.h"
#include "nas_ui/images/nas_image_loader.h"
#include "nas_core/detached_task.h"
#include "support/bench_main.h"
#include "support/bench_peer.h"
#include "support/loop_probe.h"
#include "support/signed_in_session.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>

namespace {

using namespace std::chrono_literals;
using nas::bench::failBench;

struct Fixture {
    nas::bench::SignedInSession peer;
    std::unique_ptr<nas::ui::NasImageLoader> loader;

    bool start() {
        if (!peer.start()) return false;
        loader = std::make_unique<nas::ui::NasImageLoader>(
            [this] { return nas::ui::NasImageLoader::Session{QUrl(peer.session->baseUrl()), peer.session->authHeaders()}; },
            nas::ui::NasImageLoader::Options{});
        return true;
    }
};

void BM_CatalogueScrolledToItsEnd(benchmark::State& state) {
    Fixture f;
    if (!f.start()) return failBench(state, "the stand-in server did not start");
    qint64 longest = 0, ticks = 0, pages = 0, heldBytes = 0;
    for (auto _ : state) {
        QWidget window;
        auto* view = new nas::VideoListView(*f.peer.session, {.scope = {.libraryId = QStringLiteral("lib-jp")}, .embedded = true},
                                            &window, f.loader.get());
        view->resize(1280, 800);
        window.resize(1280, 800);
        window.show();
        if (!nas::bench::waitUntil([&] { return !view->loading() && !view->items().empty(); }, 30s))
            return failBench(state, "the first page did not load");
        nas::bench::LoopProbe probe;
        while (view->cursor()) {
            const size_t before = view->items().size();
            QScrollBar* bar = view->grid()->verticalScrollBar();
            bar->setValue(bar->maximum());
            if (!nas::bench::waitUntil([&] { return view->error() || (!view->loadingMore() && view->items().size() > before); }, 30s) ||
                view->error())
                return failBench(state, "a further page did not load");
            ++pages;
        }
        if (view->items().size() != 2060u) return failBench(state, "the catalogue did not load to its end");
        // Let the posters of the last screen arrive.
        nas::bench::waitUntil([&] {
            const auto [first, last] = view->grid()->visibleRows();
            return last >= first && view->grid()->thumbnailLoaded(last);
        }, 10s);
        longest = std::max(longest, probe.longestMs());
        ticks += probe.ticks();
        heldBytes = std::max(heldBytes, f.loader->cachedBytes());
    }
    if (ticks == 0) return failBench(state, "the probe timer never ran");
    const qint64 cap = nas::ui::NasImageLoader::Options{}.cacheBytes;
    if (heldBytes > cap) return failBench(state, "the poster cache went over its cap");
    state.counters["longest_stall_ms"] = double(longest);
    state.counters["pages_per_run"] = double(pages) / double(state.iterations());
    state.counters["poster_cache_mib"] = double(heldBytes) / (1024.0 * 1024.0);
    state.counters["poster_cache_cap_mib"] = double(cap) / (1024.0 * 1024.0);
}
BENCHMARK(BM_CatalogueScrolledToItsEnd)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_FilterSheetOpens(benchmark::State& state) {
    Fixture f;
    if (!f.start()) return failBench(state, "the stand-in server did not start");
    qint64 longest = 0, ticks = 0;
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
        nas::runDetached(view->openFilterSheet());
        nas::VideoFilterSheet* sheet = nullptr;
        if (!nas::bench::waitUntil([&] { return (sheet = window.findChild<nas::VideoFilterSheet*>()) && sheet->isVisible(); }, 30s))
            return failBench(state, "the sheet did not open");
        shownMs += clock.elapsed();
        longest = std::max(longest, probe.longestMs());
        ticks += probe.ticks();
        sheet->reject();
    }
    if (ticks == 0) return failBench(state, "the probe timer never ran");
    state.counters["longest_stall_ms"] = double(longest);
    state.counters["shown_after_ms"] = shownMs / double(state.iterations());
}
BENCHMARK(BM_FilterSheetOpens)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_DetailPageOpens(benchmark::State& state) {
    Fixture f;
    if (!f.start()) return failBench(state, "the stand-in server did not start");
    const nas::VideoItem item = nas::test::runTask(f.peer.session->client().videoItem(QStringLiteral("m2")));
    nas::PlayerEnvironment env;
    env.session = f.peer.session.get();
    qint64 longest = 0, ticks = 0;
    double blurredMs = 0;
    for (auto _ : state) {
        f.loader->clearCache();
        QWidget window;
        window.resize(1280, 800);
        window.show();
        nas::bench::LoopProbe probe;
        QElapsedTimer clock;
        clock.start();
        auto* page = new nas::VideoDetailPage(env, item, true, &window, f.loader.get());
        page->resize(1280, 800);
        page->show();
        if (!nas::bench::waitUntil([&] { return !page->backdrop().isNull(); }, 30s)) return failBench(state, "the backdrop was not drawn");
        blurredMs += clock.elapsed();
        longest = std::max(longest, probe.longestMs());
        ticks += probe.ticks();
    }
    if (ticks == 0) return failBench(state, "the probe timer never ran");
    state.counters["longest_stall_ms"] = double(longest);
    state.counters["backdrop_after_ms"] = blurredMs / double(state.iterations());
}
BENCHMARK(BM_DetailPageOpens)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return nas::bench::benchFailed() ? 1 : 0;
}
