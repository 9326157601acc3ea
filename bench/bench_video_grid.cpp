// A library grid of 100,000 items in fan-art cards and selection mode, scrolled from its top to its end against the
// stand-in server program: every page of 24 loaded on the way, each frame scrolled and painted. Measured: the
// longest event-loop stall of the scroll itself (a frame is 16 ms), the slowest frame, picking all 100,000 items,
// closing the grid, and the growth of the resident memory against the image loader's byte cap plus 50 MB (with the
// share the loaded items hold themselves told apart).
#include "features/video/list/video_list_selection.h"
#include "features/video/list/video_list_view.h"
#include "nas_core/api/models/video_items.h"
#include "nas_core/detached_task.h"
#include "nas_ui/grid/nas_tile_grid.h"
#include "nas_ui/images/nas_image_loader.h"
#include "support/bench_main.h"
#include "support/bench_peer.h"
#include "support/loop_probe.h"
#include "core/api_session.h"
#include "support/peer_session.h"
#include "support/signed_in_session.h"
#include "testserver/data/video_large_library.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QScrollBar>

#include <malloc.h>

#include <algorithm>
#include <vector>

namespace {

using namespace std::chrono_literals;
using nas::bench::failBench;

constexpr qint64 kFullItems = 100000;

// VIDEO_GRID_ITEMS=<n> scrolls a shorter grid while working on it; the figures that count come from the full run.
qint64 gridItems() {
    bool ok = false;
    const qint64 asked = qEnvironmentVariable("VIDEO_GRID_ITEMS").toLongLong(&ok);
    return ok && asked > 0 ? asked : kFullItems;
}
constexpr qint64 kAllowanceOverCap = 50LL * 1024 * 1024;

size_t heapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// The stand-in runs as a program of its own, so that only the client's memory and work are measured.
void BM_GridOf100000ScrolledEndToEnd(benchmark::State& state) {
    const qint64 kItems = gridItems();
    state.counters["items"] = double(kItems);
    nas::bench::Peer peer;
    if (!peer.start({"--large-video-library", QString::number(kItems)})) return failBench(state, "the stand-in server did not start");
    nas::bench::PeerSession signedIn;
    if (!signedIn.signIn(peer.base)) return failBench(state, "the sign-in failed");
    nas::ApiSession& session = *signedIn.session;
    nas::test::TempSettings& settings = signedIn.settings;
    const QString libraryId = QString::fromLatin1(testserver::kVideoLargeLibraryId);
    nas::test::runTask(settings.store.setBool(QStringLiteral("video.lib.") + libraryId + QStringLiteral(".fanart"), true));
    for (auto _ : state) {
        nas::ui::NasImageLoader loader([&] { return nas::ui::NasImageLoader::Session{QUrl(session.baseUrl()), session.authHeaders()}; }, {});
        QWidget window;
        auto* view = new nas::VideoListView(session, {.scope = {.libraryId = libraryId}, .embedded = true, .settings = &settings.store},
                                            &window, &loader);
        view->resize(1280, 800);
        window.resize(1280, 800);
        window.show();
        if (!nas::bench::waitUntil([&] { return !view->loading() && view->itemCount() > 0; }, 60s))
            return failBench(state, "the first page did not load");
        if (!view->fanart()) return failBench(state, "the stored fan-art choice was not read");
        nas::runDetached(view->runCardAction(QStringLiteral("select"), view->itemAt(0)));
        if (!view->selection().active()) return failBench(state, "selection mode did not start");
        nas::bench::waitUntil([] { return false; }, 300ms);
        malloc_trim(0);
        const qint64 rssBefore = nas::bench::statusBytes("VmRSS:");
        const size_t heapBefore = heapInUse();

        QScrollBar* bar = view->grid()->verticalScrollBar();
        nas::bench::LoopProbe probe;
        qint64 slowestFrameUs = 0, frames = 0;
        std::vector<qint64> frameCpuNs;
        QElapsedTimer whole, frame;
        whole.start();
        // 4,000 px a frame: a fast steady fling; at the end of what is loaded the next page is waited for.
        while (true) {
            if (whole.elapsed() > 1'200'000) return failBench(state, "the grid did not reach its end within 20 minutes");
            frame.start();
            const qint64 cpuBefore = nas::bench::threadCpuNs();
            bar->setValue(std::min(bar->maximum(), bar->value() + 4000));
            view->grid()->viewport()->repaint();
            frameCpuNs.push_back(nas::bench::threadCpuNs() - cpuBefore);
            slowestFrameUs = std::max(slowestFrameUs, frame.nsecsElapsed() / 1000);
            ++frames;
            nas::bench::waitUntil([] { return false; }, 1ms);
            if (view->error()) return failBench(state, "a page failed to load");
            if (bar->value() >= bar->maximum()) {
                if (!nas::bench::waitUntil([&] { return !view->loadingMore(); }, 30s)) return failBench(state, "a page did not load");
                if (!view->cursor() && !view->loadingMore()) break;
            }
        }
        const double scrollSeconds = whole.elapsed() / 1000.0;
        if (qint64(view->itemCount()) != kItems) return failBench(state, "not every item was loaded");
        if (probe.ticks() == 0) return failBench(state, "the probe timer never ran");
        // The scroll's own gaps: what follows (picking all, closing the grid, giving memory back) is measured apart.
        const nas::bench::GapStats scrollGaps = probe.stats();
        const qint64 scrollStall = qint64(scrollGaps.longestMs());

        // Picking all items at once.
        QElapsedTimer pick;
        pick.start();
        auto* all = view->findChild<QAbstractButton*>(QStringLiteral("videoSelectAll"));
        if (!all) return failBench(state, "the selection bar has no pick-all button");
        all->click();
        const qint64 pickMs = pick.elapsed();
        if (view->selection().count() != kItems) return failBench(state, "picking all did not pick every item");

        nas::bench::waitUntil([] { return false; }, 500ms);
        malloc_trim(0);
        const qint64 rssAfter = nas::bench::statusBytes("VmRSS:");
        const double growth = double(rssAfter - rssBefore);
        const double heapGrowth = double(heapInUse()) - double(heapBefore);
        // Told apart: what the grid holds (its items and cells), what the image cache holds, and what is left when
        // both are gone (the scroll must leave nothing behind).
        const qint64 cacheBytes = loader.cachedBytes();
        const qint64 closeCpuBefore = nas::bench::threadCpuNs();
        delete view;
        state.counters["close_cpu_ms"] = double(nas::bench::threadCpuNs() - closeCpuBefore) / 1e6;
        nas::bench::waitUntil([] { return false; }, 300ms);
        malloc_trim(0);
        const double heapWithoutGrid = double(heapInUse());
        loader.clearCache();
        malloc_trim(0);
        const double heapWithoutCache = double(heapInUse());
        const double itemBytes = double(heapBefore) + heapGrowth - heapWithoutGrid;
        const double leftBehind = heapWithoutCache - double(heapBefore);
        const qint64 cap = nas::ui::NasImageLoader::Options{}.cacheBytes;
        state.counters["heap_left_behind_mib"] = leftBehind / 1048576.0;
        state.counters["image_cache_freed_mib"] = (heapWithoutGrid - heapWithoutCache) / 1048576.0;
        state.counters["scroll_s"] = scrollSeconds;
        state.counters["frames"] = double(frames);
        nas::bench::reportStall(state, "longest_stall_ms", scrollGaps);
        state.counters["slowest_frame_ms"] = double(slowestFrameUs) / 1000.0;
        // The UI thread's own CPU per frame (scrolled and painted): what the wall clock shows less the scheduler.
        std::sort(frameCpuNs.begin(), frameCpuNs.end());
        state.counters["frame_cpu_p50_ms"] = frameCpuNs.empty() ? 0 : double(frameCpuNs[frameCpuNs.size() / 2]) / 1e6;
        state.counters["frame_cpu_max_ms"] = frameCpuNs.empty() ? 0 : double(frameCpuNs.back()) / 1e6;
        state.counters["pick_all_ms"] = double(pickMs);
        state.counters["image_cache_mib"] = double(cacheBytes) / 1048576.0;
        state.counters["rss_growth_mib"] = growth / 1048576.0;
        state.counters["heap_growth_mib"] = heapGrowth / 1048576.0;
        state.counters["grid_held_mib"] = itemBytes / 1048576.0;
        state.counters["rss_growth_less_grid_mib"] = (growth - itemBytes) / 1048576.0;
        state.counters["less_grid_within_allowance"] = growth - itemBytes <= double(cap + kAllowanceOverCap) ? 1 : 0;
        state.counters["allowance_mib"] = double(cap + kAllowanceOverCap) / 1048576.0;
        state.counters["within_allowance"] = growth <= double(cap + kAllowanceOverCap) ? 1 : 0;
        state.counters["stall_within_frame"] = scrollStall <= 16 ? 1 : 0;
    }
}
BENCHMARK(BM_GridOf100000ScrolledEndToEnd)->Unit(benchmark::kMillisecond)->Iterations(1);

// Picking every one of 100,000 loaded items (the selection bar's "all", which hands over the grid's id list and
// whether its ids may repeat), without the network; and the same list checked for repeats first.
void BM_SelectionPicksAll(benchmark::State& state) {
    const qint64 kItems = gridItems();
    QStringList ids;
    for (qint64 i = 0; i < kItems; ++i) ids << QStringLiteral("huge-%1").arg(i, 6, 10, QLatin1Char('0'));
    double worstMs = 0, worstCheckedMs = 0;
    for (auto _ : state) {
        for (const bool distinct : {true, false}) {
            nas::VideoListSelection selection;
            selection.startWith(ids.front());
            QElapsedTimer clock;
            clock.start();
            selection.pickAll(ids, distinct);
            double& worst = distinct ? worstMs : worstCheckedMs;
            worst = std::max(worst, clock.nsecsElapsed() / 1e6);
            if (selection.count() != kItems) return failBench(state, "not every item was picked");
        }
    }
    state.counters["worst_ms"] = worstMs;
    state.counters["worst_checked_ms"] = worstCheckedMs;
}
BENCHMARK(BM_SelectionPicksAll)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

NAS_BENCHMARK_WIDGETS_MAIN()
