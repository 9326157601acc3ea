// The photo viewer: how soon a neighbour that was loaded ahead is on screen after the arrow key, the longest
// event-loop stall while a 24 MP original arrives and is decoded, and the loader's memory while paging through
// forty previews, against its byte budget.
#include "features/photo/shared/photo_viewer_page.h"
#include "features/photo/shared/photo_viewer_stage.h"
#include "nas_ui/images/nas_image_loader.h"
#include "support/bench_main.h"
#include "support/bench_peer.h"
#include "support/loop_probe.h"
#include "support/signed_in_session.h"
#include "testserver/data/photo_library.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>

#include <benchmark/benchmark.h>

namespace {

using namespace std::chrono_literals;
using nas::bench::failBench;

nas::bench::SignedInSession& peer() {
    static auto* p = [] {
        auto* s = new nas::bench::SignedInSession;
        if (!s->start()) qFatal("the stand-in server did not start");
        // One 24 MP original (6000 x 4000) at the front of the library.
        std::lock_guard lock(s->server.state().mutex);
        auto& library = s->server.state().slot<testserver::PhotoLibrary>();
        library.items.front().width = 6000;
        library.items.front().height = 4000;
        return s;
    }();
    return *p;
}

std::vector<nas::PhotoItem> libraryItems(int n) {
    std::lock_guard lock(peer().server.state().mutex);
    auto& library = peer().server.state().slot<testserver::PhotoLibrary>();
    std::vector<nas::PhotoItem> out;
    for (const auto& e : library.items) {
        if (int(out.size()) == n) break;
        if (e.mediaKind == "image" && e.liveKind.empty()) out.push_back(nas::PhotoItem::fromJson(testserver::PhotoLibrary::itemJson(e)));
    }
    return out;
}

nas::ui::NasImageLoader makeLoader() {
    return nas::ui::NasImageLoader([] { return nas::ui::NasImageLoader::Session{QUrl(peer().session->baseUrl()), peer().session->authHeaders()}; }, {});
}

struct Shown {
    QWidget window;
    nas::PhotoViewerPage* page;
    Shown(nas::ui::NasImageLoader& loader, std::vector<nas::PhotoItem> items, int index) {
        page = new nas::PhotoViewerPage(nas::PhotoContext(*peer().session, &loader), {.items = std::move(items), .initialIndex = index});
        page->setParent(&window);
        window.resize(1280, 800);
        page->resize(1280, 800);
        window.show();
    }
    bool loaded() const { return page->stage()->state() == nas::PhotoViewerStage::State::loaded; }
};

// From the key press to the next page painted, the page having loaded it ahead (walking forward through the list).
void BM_ViewerCachedNeighbourOnScreen(benchmark::State& state) {
    auto loader = makeLoader();
    const auto items = libraryItems(int(state.max_iterations) + 2);
    Shown shown(loader, items, 0);
    const nas::MediaUrls media = nas::PhotoContext(*peer().session, &loader).media();
    const auto cached = [&](int i) { return !loader.cached(QUrl(media.thumbnail(items[size_t(i)].path, 1600)), 1600).isNull(); };
    if (!nas::bench::waitUntil([&] { return shown.loaded(); }, 30s)) return failBench(state, "the first picture did not load");
    for (auto _ : state) {
        const int next = shown.page->index() + 1;
        // Someone looks at a picture for a moment: the next one loads ahead meanwhile.
        if (!nas::bench::waitUntil([&] { return cached(next); }, 30s)) return failBench(state, "the neighbour did not load ahead");
        QElapsedTimer clock;
        clock.start();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
        QApplication::sendEvent(shown.page, &press);
        const bool onScreen = shown.loaded();
        shown.window.repaint();
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        if (!onScreen || shown.page->index() != next) return failBench(state, "the neighbour was not on screen with its page");
    }
}

// The longest lateness of a 1 ms timer while the 24 MP original is fetched and decoded (a frame is 16 ms).
void BM_ViewerOriginalDecodeStall(benchmark::State& state) {
    const auto items = libraryItems(2);
    nas::bench::GapStats stalls;
    qint64 ticks = 0;
    QSize decoded;
    for (auto _ : state) {
        auto loader = makeLoader();
        Shown shown(loader, items, 0);
        if (!nas::bench::waitUntil([&] { return shown.loaded(); }, 30s)) return failBench(state, "the preview did not load");
        nas::bench::LoopProbe probe;
        shown.page->toggleOriginal();
        const QUrl original(nas::PhotoContext(*peer().session, &loader).media().file(items[0].path));
        if (!nas::bench::waitUntil([&] { return shown.loaded() && shown.page->stage()->loadedUrl() == original; }, 120s))
            return failBench(state, "the original did not load");
        stalls.merge(probe.stats());
        ticks += probe.ticks();
        decoded = shown.page->stage()->image().size();
    }
    if (ticks == 0) return failBench(state, "the probe timer never ran");
    nas::bench::reportStall(state, "longest_stall_ms", stalls);
    state.counters["probe_ticks"] = double(ticks);
    state.counters["decoded_MP"] = double(decoded.width()) * decoded.height() / 1e6;
}

// Forty previews decoded at 1600 px: what the loader keeps stays within its budget.
void BM_ViewerPagingMemory(benchmark::State& state) {
    const auto items = libraryItems(40);
    for (auto _ : state) {
        auto loader = makeLoader();
        const qint64 before = nas::bench::statusBytes("VmRSS:");
        Shown shown(loader, items, 0);
        for (int i = 0; i < int(items.size()); ++i) {
            shown.page->go(i);
            if (!nas::bench::waitUntil([&] { return shown.loaded(); }, 30s)) return failBench(state, "a preview did not load");
        }
        state.counters["cache_MiB"] = double(loader.cachedBytes()) / (1 << 20);
        state.counters["cache_cap_MiB"] = double(nas::ui::NasImageLoader::Options{}.cacheBytes) / (1 << 20);
        state.counters["rss_growth_MiB"] = double(nas::bench::statusBytes("VmRSS:") - before) / (1 << 20);
        if (loader.cachedBytes() > nas::ui::NasImageLoader::Options{}.cacheBytes) return failBench(state, "the cache outgrew its budget");
    }
}

}  // namespace

BENCHMARK(BM_ViewerCachedNeighbourOnScreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ViewerOriginalDecodeStall)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ViewerPagingMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

NAS_BENCHMARK_WIDGETS_MAIN()
