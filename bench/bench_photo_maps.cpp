// The maps of the photo area against the stand-in server on loopback:
// - the map view with 10,000 markers and a 600-point line over a scripted 30 s tour (1,800 frames at 60 Hz) of pans
//   and fractional zooms: the longest frame, the tile cache against its cap, tiles asked per settled view against
//   the visible tiles plus one ring, and tiles cancelled when scrolled away;
// - clustering 150 markers;
// - the footprint map: first tile painted after the map is ready, markers drawn after the debounce fires;
// - the cluster sheet: the longest event-loop stall while a 120-photo page is merged, sorted and laid out.
#include "features/photo/maps/cluster_sheet.h"
#include "features/photo/maps/footprint_clusters.h"
#include "features/photo/maps/footprint_map_page.h"
#include "features/photo/maps/footprint_viewport.h"
#include "features/photo/maps/map_tile_servers.h"
#include "nas_ui/images/nas_image_loader.h"
#include "nas_ui/map/nas_map_view.h"
#include "support/bench_main.h"
#include "support/bench_peer.h"
#include "support/loop_probe.h"
#include "support/signed_in_session.h"
#include "testserver/data/photo_geo_dense.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>

#include <cmath>
#include <random>

namespace {

using namespace std::chrono_literals;
using nas::bench::failBench;

// Runs the event loop until `done` or the time is up; false on time out.
template <class F>
bool spinUntil(F done, std::chrono::milliseconds limit) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limit.count()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

nas::ui::NasImageLoader* tileLoaderOf(nas::ApiSession& session, std::unique_ptr<nas::ui::NasImageLoader>& owned) {
    return nas::map_tiles::tileLoaderFor(session, owned);
}

void BM_MapViewTour(benchmark::State& state) {
    nas::bench::SignedInSession peer;
    if (!peer.start()) return failBench(state, "the stand-in server did not start");
    double longestFrameMs = 0, totalFrameMs = 0;
    qint64 maxCacheBytes = 0, cancelled = 0, frames = 0, slowFrames = 0, maxInFlight = 0, maxVisible = 0, overAsked = 0;
    for (auto _ : state) {
        std::unique_ptr<nas::ui::NasImageLoader> owned;
        nas::ui::NasImageLoader* loader = tileLoaderOf(*peer.session, owned);
        QWidget window;
        window.resize(1280, 800);
        auto* view = new nas::ui::NasMapView({.center = {34.0, 108.0}, .zoom = 5, .minZoom = 2, .maxZoom = 18, .loader = loader}, &window);
        view->resize(1280, 800);
        view->setTileLayer(nas::map_tiles::proxyLayer(*peer.session, std::nullopt));
        std::mt19937 rng(7);
        std::uniform_real_distribution<double> lat(-60, 70), lng(-180, 180);
        std::vector<nas::ui::MapMarker> markers;
        for (int i = 0; i < 10000; ++i)
            markers.push_back({{lat(rng), lng(rng)}, {40, 40}, [](QPainter& p, const QRectF& r) { p.fillRect(r, QColor(30, 120, 200)); }, [] {}});
        view->setMarkers(std::move(markers));
        nas::ui::MapPolyline line{{}, 2.5, QColor(30, 90, 200, 190), 1, QColor(0, 0, 0, 66)};
        for (int i = 0; i < 600; ++i) line.points.push_back({20 + 15 * std::sin(i / 40.0), 90 + i * 0.08});
        view->setPolylines({line});
        window.show();
        if (!spinUntil([&] { return view->camera().viewport.width() > 0 && view->tiles().requested() > 0; }, 10s))
            return failBench(state, "the map never asked for tiles");

        const int cancelledBefore = view->tiles().cancelled();
        QElapsedTimer frame;
        for (int f = 0; f < 1800; ++f) {
            const auto cam = view->camera();
            const int phase = (f / 120) % 4;
            // Pans east and north, fractional zooms in and out, a second of each.
            if (phase == 0) view->moveTo({cam.center.first, cam.center.second + 0.02 * std::exp2(-cam.zoom + 8)}, cam.zoom);
            if (phase == 1) view->moveTo(cam.center, cam.zoom + 0.013);
            if (phase == 2) view->moveTo({cam.center.first + 0.01 * std::exp2(-cam.zoom + 8), cam.center.second}, cam.zoom);
            if (phase == 3) view->moveTo(cam.center, cam.zoom - 0.011);
            frame.start();
            view->repaint();
            const double ms = frame.nsecsElapsed() / 1e6;
            longestFrameMs = std::max(longestFrameMs, ms);
            totalFrameMs += ms;
            slowFrames += ms > 16;
            ++frames;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
            maxCacheBytes = std::max(maxCacheBytes, loader->cachedBytes());
            // What is being fetched never goes beyond the tiles of the view and one ring around them.
            const auto visible = view->tiles().visible(view->camera());
            const double side = visible.empty() ? 256 : visible.front().screen.width();
            const qint64 ring = qint64(std::ceil(1280 / side) + 3) * qint64(std::ceil(800 / side) + 3);
            maxInFlight = std::max<qint64>(maxInFlight, view->tiles().inFlight());
            maxVisible = std::max<qint64>(maxVisible, qint64(visible.size()));
            overAsked += view->tiles().inFlight() > ring;
            if (f % 120 == 119) spinUntil([&] { return view->tiles().inFlight() == 0; }, 5s);  // a settled view
        }
        cancelled += view->tiles().cancelled() - cancelledBefore;
    }
    state.counters["longest_frame_ms"] = longestFrameMs;
    state.counters["frames"] = double(frames);
    state.counters["tile_cache_max_mb"] = double(maxCacheBytes) / (1024.0 * 1024.0);
    state.counters["tile_cache_cap_mb"] = double(nas::ui::NasMapView::kTileCacheBytes) / (1024.0 * 1024.0);
    state.counters["mean_frame_ms"] = totalFrameMs / double(std::max<qint64>(1, frames));
    state.counters["frames_over_16ms"] = double(slowFrames);
    state.counters["tiles_in_flight_max"] = double(maxInFlight);
    state.counters["visible_tiles_max"] = double(maxVisible);
    state.counters["frames_asking_beyond_view_and_ring"] = double(overAsked);
    state.counters["tiles_cancelled"] = double(cancelled);
}
BENCHMARK(BM_MapViewTour)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Recluster150(benchmark::State& state) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> lat(25, 40), lng(100, 120);
    std::vector<nas::PhotoMapMarker> markers(150);
    for (size_t i = 0; i < markers.size(); ++i) {
        markers[i].id = QString::number(i);
        markers[i].latitude = lat(rng);
        markers[i].longitude = lng(rng);
        markers[i].photoCount = qint64(rng() % 500);
        markers[i].cellKey = QStringLiteral("k%1").arg(i);
    }
    for (auto _ : state) benchmark::DoNotOptimize(nas::footprint::recluster(markers, 6.5, 1));
}
BENCHMARK(BM_Recluster150)->Unit(benchmark::kMicrosecond);

void BM_FootprintFirstTilesAndMarkers(benchmark::State& state) {
    nas::bench::SignedInSession peer;
    if (!peer.start()) return failBench(state, "the stand-in server did not start");
    {
        std::lock_guard lock(peer.server.state().mutex);
        peer.server.state().slot<testserver::PhotoLibrary>() = testserver::denseGeoLibrary(4000);
    }
    double tilesMs = 0, markersMs = 0;
    for (auto _ : state) {
        nas::ui::NasMapView::sharedTileLoader().clearCache();
        std::unique_ptr<nas::ui::NasImageLoader> owned;
        nas::ui::NasImageLoader loader([&] { return nas::ui::NasImageLoader::Session{QUrl(peer.session->baseUrl()), peer.session->authHeaders()}; }, {});
        QWidget window;
        window.resize(1280, 800);
        auto* page = new nas::FootprintMapPage(nas::PhotoContext(*peer.session, &loader), true, &window);
        page->resize(1280, 800);
        window.show();
        // The map is created when the tile servers are known and is ready on its first shown turn of the loop:
        // timing from its creation bounds the time from ready from above.
        if (!spinUntil([&] { return page->mapView() != nullptr; }, 10s)) return failBench(state, "the tile servers were not read");
        QElapsedTimer clock;
        clock.start();
        const auto firstTile = [&] {
            for (const auto& t : page->mapView()->tiles().visible(page->mapView()->camera()))
                if (!page->mapView()->tiles().image(t.z, t.x, t.y).isNull()) return true;
            return false;
        };
        if (!spinUntil(firstTile, 10s)) return failBench(state, "no tile arrived");
        page->mapView()->repaint();
        tilesMs += clock.nsecsElapsed() / 1e6;

        // A new view, as the debounce would ask it: from the call until its markers are on screen.
        if (!spinUntil([&] { return !page->markers().empty(); }, 10s)) return failBench(state, "the first markers never came");
        const auto camera = nas::ui::MapCamera{{30.5, 114.0}, 6.5, QSizeF(1280, 800)};
        clock.restart();
        auto task = page->fetchBounds(camera.bounds(), camera.zoom);
        const int seq = page->seq();
        const auto drawn = [&] { return page->seq() == seq && page->lastKey().endsWith(",7") && !page->clusters().empty() && page->clusters().front().marker.longitude > 100; };
        if (!spinUntil(drawn, 10s)) return failBench(state, "the markers of the new view never came");
        page->mapView()->repaint();
        markersMs += clock.nsecsElapsed() / 1e6;
        delete page;
    }
    state.counters["first_tile_after_map_shown_ms"] = tilesMs / double(state.iterations());
    state.counters["markers_after_debounce_ms"] = markersMs / double(state.iterations());
}
BENCHMARK(BM_FootprintFirstTilesAndMarkers)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ClusterSheetPage(benchmark::State& state) {
    nas::bench::SignedInSession peer;
    if (!peer.start()) return failBench(state, "the stand-in server did not start");
    {
        std::lock_guard lock(peer.server.state().mutex);
        peer.server.state().slot<testserver::PhotoLibrary>() = testserver::denseGeoLibrary(4000);
    }
    // A coarse cell over eastern China holds well over one page of photos.
    QStringList keys;
    for (const char* k : {"ws", "wt", "wx", "wm", "wq", "ww", "wk", "we"}) keys << QLatin1String(k);
    nas::bench::GapStats stalls;
    qint64 ticks = 0;
    size_t shown = 0;
    for (auto _ : state) {
        nas::ui::NasImageLoader loader([&] { return nas::ui::NasImageLoader::Session{QUrl(peer.session->baseUrl()), peer.session->authHeaders()}; }, {});
        QWidget window;
        window.resize(1280, 800);
        window.show();
        auto* sheet = nas::openClusterSheet(&window, nas::PhotoContext(*peer.session, &loader), {keys, 2, 500, QStringLiteral("East")});
        if (!spinUntil([&] { return !sheet->loading(); }, 10s) || sheet->photos().empty()) return failBench(state, "the first page never came");
        if (!sheet->cursor()) return failBench(state, "the cells hold no second page");
        QCoreApplication::processEvents();
        nas::bench::LoopProbe probe;
        auto more = sheet->load(true);
        if (!spinUntil([&] { return !sheet->loading(); }, 10s)) return failBench(state, "the next page never came");
        shown = sheet->photos().size();
        QCoreApplication::processEvents();
        stalls.merge(probe.stats());
        ticks += probe.ticks();
        sheet->close();
        QCoreApplication::processEvents();
    }
    if (ticks == 0) return failBench(state, "the probe timer never ran");
    nas::bench::reportStall(state, "longest_stall_ms", stalls);
    state.counters["photos_after_two_pages"] = double(shown);
}
BENCHMARK(BM_ClusterSheetPage)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

NAS_BENCHMARK_WIDGETS_MAIN()
