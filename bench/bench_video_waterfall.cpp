// The image library's view and the media viewer: laying out 10,000 items as a waterfall (and as a grid), scrolling
// the stand-in's 1,500-picture library end to end in waterfall mode while its pages and thumbnails arrive (longest
// event-loop stall; a frame is 16 ms), and stepping the viewer to a neighbour whose picture is already held.
#include "features/video/folders/video_image_library_page.h"
#include "features/video/folders/video_media_layout.h"
#include "features/video/folders/video_media_viewer_page.h"
#include "nas_core/api/client.h"
#include "nas_core/api/models/video_catalogue.h"
#include "nas_core/api/models/video_items.h"
#include "nas_ui/images/nas_image_loader.h"
#include "support/bench_main.h"
#include "support/bench_peer.h"
#include "support/loop_probe.h"
#include "support/image_session.h"
#include "testserver/data/video_library.h"
#include "testserver/data/video_picture_library.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>

#include <mutex>
#include <random>

namespace {

using namespace std::chrono_literals;
using nas::bench::failBench;

// The fixed seed gives the same aspects on every call, so the waterfall and the grid lay out the
// same items and runs can be compared.
std::vector<double> randomAspects(int count) {
    std::mt19937 random(11);
    std::uniform_real_distribution<double> aspect(0.4, 2.6);
    std::vector<double> out;
    for (int i = 0; i < count; ++i) out.push_back(aspect(random));
    return out;
}

void BM_Layout10000(benchmark::State& state) {
    nas::VideoMediaPageInput input;
    input.width = 1280;
    input.waterfall = state.range(0) == 1;
    input.showFolders = true;
    input.folderCount = 24;
    input.aspects = randomAspects(10000);
    double worstMs = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const nas::VideoMediaPageLayout layout = nas::layoutVideoMediaPage(input);
        // The clock is read before the layout goes out of scope, so worst_ms leaves out freeing
        // the result, which the framework's own time includes.
        worstMs = std::max(worstMs, double(clock.nsecsElapsed()) / 1e6);
        benchmark::DoNotOptimize(layout.height);
    }
    state.counters["worst_ms"] = worstMs;
    state.SetLabel(input.waterfall ? "waterfall" : "grid");
}
BENCHMARK(BM_Layout10000)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

struct Fixture : nas::bench::ImageSession {
    bool start() {
        {
            // The pictures go in under the server state's mutex and before the session starts; the
            // inner block releases the mutex before ImageSession::start runs.
            std::lock_guard lock(peer.server.state().mutex);
            testserver::addVideoPictureLibrary(peer.server.state().slot<testserver::VideoLibrary>());
        }
        return ImageSession::start();
    }
};

void BM_WaterfallScrolledEndToEnd(benchmark::State& state) {
    Fixture f;
    // failBench returns nothing, so one statement both marks the run as failed and leaves the
    // function. Inside the timed loops the return is needed too, because SkipWithError does not
    // itself leave the loop body.
    if (!f.start()) return failBench(state, "the stand-in server did not start");
    nas::bench::GapStats stalls;
    qint64 ticks = 0;
    double relayoutMs = 0;
    for (auto _ : state) {
        const QString lib = QString::fromLatin1(testserver::kVideoPictureLibraryId);
        nas::test::runTask(f.peer.settings.store.setBool(QStringLiteral("video.image.") + lib + QStringLiteral(".folderMode"), false));
        nas::test::runTask(f.peer.settings.store.setBool(QStringLiteral("video.image.") + lib + QStringLiteral(".waterfall"), true));
        QWidget window;
        auto* page = new nas::VideoImageLibraryPage(*f.peer.session, f.peer.settings.store, lib, QStringLiteral("Pictures"), true, &window,
                                                    f.loader.get());
        page->resize(1280, 800);
        window.resize(1280, 800);
        window.show();
        // Both halves are needed: a page that stops loading with no items never meets the
        // condition, so it runs into the 30 s limit and fails here instead of being scrolled
        // empty.
        if (!nas::bench::waitUntil([&] { return !page->loading() && !page->items().empty(); }, 30s))
            return failBench(state, "the first page did not load");
        // Started only now, so that building the window and loading the first page do not count as
        // stalls.
        nas::bench::LoopProbe probe;
        QScrollBar* bar = page->canvas()->verticalScrollBar();
        // Down to the end, a screen at a time, loading every page on the way.
        while (page->nextCursor() || bar->value() < bar->maximum()) {
            // The maximum is read afresh on each pass because it can grow as items arrive. For the
            // same reason the loop tests both the cursor and the bar: reaching the bottom does not
            // mean the last page is in, nor the reverse.
            bar->setValue(std::min(bar->maximum(), bar->value() + 700));
            nas::bench::waitUntil([&] { return !page->loadingMore(); }, 30s);
            // waitUntil returns without running the event loop when its condition already holds,
            // so pending events are handled here in any case.
            QApplication::processEvents();
            // Without this exit, a failed page that left the cursor set would keep the loop going
            // for ever.
            if (page->error()) return failBench(state, "a further page failed");
        }
        if (page->items().size() != 1500u) return failBench(state, "the library did not load to its end");
        // And back up, thumbnails arriving as it goes.
        while (bar->value() > 0) {
            bar->setValue(std::max(0, bar->value() - 700));
            // The condition never holds, so this just runs the event loop for a while. waitUntil
            // looks at its clock every 20 ms, so a step lasts about 20 ms rather than 16.
            nas::bench::waitUntil([] { return false; }, 16ms);
        }
        QElapsedTimer clock;
        clock.start();
        page->canvas()->relayout();
        relayoutMs = std::max(relayoutMs, double(clock.nsecsElapsed()) / 1e6);
        stalls.merge(probe.stats());
        ticks += probe.ticks();
    }
    // With no ticks there is no measurement behind the stall figure, so the run fails instead of
    // reporting one.
    if (ticks == 0) return failBench(state, "the probe timer never ran");
    nas::bench::reportStall(state, "longest_stall_ms", stalls);
    state.counters["relayout_1500_ms"] = relayoutMs;
}
// The framework's time also covers building the window, loading and the deliberate waits, so the
// counters are the figures to read.
BENCHMARK(BM_WaterfallScrolledEndToEnd)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ViewerStepsToAHeldPicture(benchmark::State& state) {
    Fixture f;
    if (!f.start()) return failBench(state, "the stand-in server did not start");
    nas::VideoListOptions options;
    options.mediaType = QStringLiteral("image");
    options.sortBy = QStringLiteral("name");
    options.sortOrder = QStringLiteral("asc");
    const auto page = nas::test::runTask(f.peer.session->client().videoList(QString::fromLatin1(testserver::kVideoPictureLibraryId), 12, options));
    if (page.items.size() < 12) return failBench(state, "the picture library is missing");
    double worstMs = 0, firstMs = 0;
    int mostHeld = 0;
    for (auto _ : state) {
        QWidget window;
        window.resize(1600, 1000);
        QElapsedTimer first;
        first.start();
        auto* viewer = new nas::VideoMediaViewerPage(*f.peer.session, page.items, 0, &window);
        viewer->resize(1600, 1000);
        window.show();
        for (int step = 0; step < 10; ++step) {
            // The next picture is decoded before the step.
            const int next = (viewer->index() + 1) % viewer->count();
            // This wait stays outside the step's clock. From index 0, ten steps reach index 10 of
            // 12, so the remainder above does not wrap and each step goes to a picture not yet
            // visited.
            if (!nas::bench::waitUntil([&] { return viewer->currentShown() && viewer->pictureReady(next); }, 60s))
                return failBench(state, "the pictures did not arrive");
            // Taken after the first wait, so it covers building the viewer, showing the first
            // picture and getting the second one ready.
            if (step == 0) firstMs = std::max(firstMs, double(first.nsecsElapsed()) / 1e6);
            QElapsedTimer clock;
            clock.start();
            viewer->_go(1);
            // Asked straight after the step, with no event loop run by this code in between, so a
            // picture that still had to arrive through the loop counts as not held.
            const bool shown = viewer->currentShown();
            // repaint() paints at once, where update() would only queue the painting and leave its
            // cost out of the time.
            viewer->repaint();
            const double ms = double(clock.nsecsElapsed()) / 1e6;
            if (!shown) return failBench(state, "the next picture was not held");
            worstMs = std::max(worstMs, ms);
            mostHeld = std::max(mostHeld, viewer->heldPictures());
        }
    }
    state.counters["next_shown_worst_ms"] = worstMs;
    state.counters["first_full_picture_ms"] = firstMs;
    state.counters["most_held_decodes"] = mostHeld;
}
BENCHMARK(BM_ViewerStepsToAHeldPicture)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

// The windows above need a QApplication, which NAS_BENCHMARK_MAIN does not create.
NAS_BENCHMARK_WIDGETS_MAIN()
