// A folder of 5,000 photos on the folders page: the longest event-loop stall from asking for it until its first
// screen of thumbnails is shown (a frame is 16 ms), and how long that takes.
#include "features/photo/photo_folders_page.h"
#include "nas_ui/grid/nas_tile_grid.h"
#include "nas_ui/images/nas_image_loader.h"
#include "support/bench_main.h"
#include "support/bench_peer.h"
#include "support/loop_probe.h"
#include "support/signed_in_session.h"
#include "testserver/data/photo_library.h"

#include <QApplication>
#include <QElapsedTimer>

namespace {

using namespace std::chrono_literals;
using nas::bench::failBench;

// Opens the source first and measures only the step into the large folder. Time and stalls are
// gathered over all iterations; the time is reported as a mean.
void BM_FoldersPageLargeFolder(benchmark::State& state) {
    nas::bench::SignedInSession peer;
    if (!peer.start()) return failBench(state, "the stand-in server did not start");
    {
        // The server's state lives in this process and is guarded by its mutex. The lock ends with
        // this block, before the page sends its requests.
        std::lock_guard lock(peer.server.state().mutex);
        peer.server.state().slot<testserver::PhotoLibrary>().addFolderOfFiles("lib-1", "/photos/family/Big", 5000);
    }
    nas::bench::GapStats stalls;
    qint64 ticks = 0;
    double shownMs = 0;
    for (auto _ : state) {
        // Declared before the window, so it is destroyed after it: the page, a child of the
        // window, holds a pointer to this loader.
        nas::ui::NasImageLoader loader([&] { return nas::ui::NasImageLoader::Session{QUrl(peer.session->baseUrl()), peer.session->authHeaders()}; }, {});
        QWidget window;
        auto* page = new nas::PhotoFoldersPage(nas::PhotoContext(*peer.session, &loader), &window);
        page->resize(1280, 800);
        window.resize(1280, 800);
        window.show();
        // Waits for a source as well as for the end of loading, because front() below needs a list
        // that is not empty.
        if (!nas::bench::waitUntil([&] { return !page->loading() && !page->roots().empty(); }, 30s)) return failBench(state, "the sources did not load");
        page->openSource(page->roots().front());
        if (!nas::bench::waitUntil([&] { return !page->loading(); }, 30s)) return failBench(state, "the source did not load");
        // Created only now, so that stalls from building the page and opening the source are left
        // out.
        nas::bench::LoopProbe probe;
        QElapsedTimer clock;
        clock.start();
        page->loadDir(QStringLiteral("/photos/family/Big"));
        const auto firstScreen = [&] {
            if (page->loading() || page->model()->files().size() != 5000u) return false;
            const auto [first, last] = page->grid()->visibleRows();
            // An empty or one-row range does not count as a screen. The thumbnail of the last
            // visible row stands for the whole screen; the others are not checked.
            return last > first && page->grid()->thumbnailLoaded(last);
        };
        if (!nas::bench::waitUntil(firstScreen, 60s)) return failBench(state, "the folder was not shown");
        shownMs += clock.elapsed();
        stalls.merge(probe.stats());
        ticks += probe.ticks();
    }
    // Without a tick the stall figure would rest on no measurement, so the run fails instead of
    // reporting it.
    if (ticks == 0) return failBench(state, "the probe timer never ran");
    nas::bench::reportStall(state, "longest_stall_ms", stalls);
    state.counters["probe_ticks"] = double(ticks);
    state.counters["shown_after_ms"] = shownMs / double(state.iterations());
}
BENCHMARK(BM_FoldersPageLargeFolder)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

NAS_BENCHMARK_WIDGETS_MAIN()
