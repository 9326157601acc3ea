// Photo intelligence: 12,000 people arriving in pages of 1,000 while the face grid scrolls end to end; the face
// manager with 10,000 faces; a cleanup preview of 150 groups of 12; ranking and drawing the relations graph.
// Stalls are the longest delay of a 1 ms timer on the event loop (a frame is 16 ms).
#include "features/photo/intelligence/face_relations_graph.h"
#include "features/photo/intelligence/photo_cleanup_page.h"
#include "features/photo/intelligence/photo_face_relations_page.h"
#include "features/photo/intelligence/photo_smart_page.h"
#include "features/photo/intelligence/smart_tiles.h"
#include "nas_ui/feedback/nas_titled_dialog.h"
#include "nas_ui/grid/nas_tile_grid.h"
#include "nas_ui/images/nas_image_loader.h"
#include "support/bench_main.h"
#include "support/bench_peer.h"
#include "support/loop_probe.h"
#include "support/signed_in_session.h"
#include "testserver/data/photo_face_data.h"
#include "testserver/data/photo_library.h"
#include "testserver/routes/photo_ai_state.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

namespace {

using namespace std::chrono_literals;
using nas::bench::failBench;

// Scrolls `scrollBar` from top to bottom in steps of a screen, letting the loop run between steps; stops early
// when the view is replaced meanwhile.
void scrollEndToEnd(QScrollBar* scrollBar) {
    // Processing events can delete the view together with its scroll bar; the QPointer then turns
    // null, and the loop and the check after it stop before touching it.
    QPointer<QScrollBar> bar(scrollBar);
    // The maximum is read again at each step, so a list that grows meanwhile is followed to its
    // new end. With a maximum of 2000 and a page step of 800 the values are 0, 800 and 1600, and
    // the last step after the loop goes to 2000.
    for (int value = 0; bar && value <= bar->maximum();) {
        bar->setValue(value);
        // At least one pixel, since a page step of 0 would keep the loop from ending.
        value += std::max(1, bar->pageStep());
        QApplication::processEvents();
    }
    if (!bar) return;
    bar->setValue(bar->maximum());
    QApplication::processEvents();
}

// Serves more people than the page keeps, and checks that the list ends at 10,000. One probe
// covers building the page, the arrival of the pages and both kinds of scrolling, so the longest
// stall may come from any of them.
void BM_SmartPeople12000(benchmark::State& state) {
    nas::bench::SignedInSession peer;
    if (!peer.start()) return failBench(state, "the stand-in server did not start");
    {
        std::lock_guard lock(peer.server.state().mutex);
        // 12,000 people; every 2,000th has 3,000 faces.
        testserver::addManyPeople(peer.server.state(), 12000, 2000, 3000);
    }
    nas::bench::GapStats stalls;
    qint64 ticks = 0;
    double firstTilesMs = 0;
    int held = 0, shown = 0;
    for (auto _ : state) {
        nas::ui::NasImageLoader loader([&] { return nas::ui::NasImageLoader::Session{QUrl(peer.session->baseUrl()), peer.session->authHeaders()}; }, {});
        QWidget window;
        window.resize(1280, 800);
        window.show();
        nas::bench::LoopProbe probe;
        auto* page = new nas::PhotoSmartPage(nas::PhotoContext(*peer.session, &loader), peer.settings.store, true, QStringLiteral("faces"), &window);
        page->resize(1280, 800);
        page->show();
        // The clock starts after the first 1,000 people are there, so the time to the first tiles
        // leaves out the request for them.
        if (!nas::bench::waitUntil([&] { return page->clusters().size() >= 1000; }, 60s)) return failBench(state, "no first page of people");
        QElapsedTimer clock;
        clock.start();
        const auto firstTiles = [&] {
            // Asked for anew on each call, because the page may have no grid yet.
            nas::ui::NasTileGrid* grid = page->grid();
            if (!grid) return false;
            const auto [first, last] = grid->visibleRows();
            return last > first && grid->thumbnailLoaded(first);
        };
        if (!nas::bench::waitUntil(firstTiles, 30s)) return failBench(state, "the first tiles were not painted");
        firstTilesMs += double(clock.elapsed());
        // Scroll while the other pages arrive, then once more over the whole list.
        while (page->loadsRunning() > 0) {
            // The grid is fetched again each round, as it can be missing or replaced while pages
            // arrive. The events processed after it let the loads advance even when there is
            // nothing to scroll.
            if (page->grid()) scrollEndToEnd(page->grid()->verticalScrollBar());
            QApplication::processEvents();
        }
        if (page->error()) {
            qWarning("smart page load failed: %s", qPrintable(*page->error()));
            return failBench(state, "the load failed");
        }
        if (page->clusters().size() != 10000u) return failBench(state, "the people list does not stop at 10,000");
        scrollEndToEnd(page->grid()->verticalScrollBar());
        // The highest number over all iterations, read after the full scroll, when the most rows
        // have passed through the view.
        held = std::max(held, page->grid()->heldThumbnails());
        shown = int(page->faceModel()->rowCount());
        stalls.merge(probe.stats());
        ticks += probe.ticks();
    }
    if (ticks == 0) return failBench(state, "the probe timer never ran");
    nas::bench::reportStall(state, "longest_stall_ms", stalls);
    state.counters["first_tiles_after_ms"] = firstTilesMs / double(state.iterations());
    state.counters["thumbnails_held_at_most"] = held;
    state.counters["people_shown"] = shown;
}
BENCHMARK(BM_SmartPeople12000)->Unit(benchmark::kMillisecond)->Iterations(2);

// Measures opening the face manager and scrolling through it. The people list is loaded before the
// probe starts, so its stalls do not count.
void BM_FaceManager10000(benchmark::State& state) {
    nas::bench::SignedInSession peer;
    if (!peer.start()) return failBench(state, "the stand-in server did not start");
    {
        std::lock_guard lock(peer.server.state().mutex);
        auto& ai = testserver::photo_ai::photoAi(peer.server.state());
        // The people the server starts with are removed, so that the first cluster on the page is
        // the one added below.
        ai.clusters.clear();
        ai.faces.clear();
        // One person, and every first person gets 10,000 faces: a single cluster holds them all.
        testserver::addManyPeople(peer.server.state(), 1, 1, 10000);
    }
    nas::bench::GapStats stalls;
    qint64 ticks = 0;
    for (auto _ : state) {
        nas::ui::NasImageLoader loader([&] { return nas::ui::NasImageLoader::Session{QUrl(peer.session->baseUrl()), peer.session->authHeaders()}; }, {});
        QWidget window;
        window.resize(1280, 800);
        window.show();
        auto* page = new nas::PhotoSmartPage(nas::PhotoContext(*peer.session, &loader), peer.settings.store, true, QStringLiteral("faces"), &window);
        page->resize(1280, 800);
        page->show();
        if (!nas::bench::waitUntil([&] { return page->loadsRunning() == 0 && !page->clusters().empty(); }, 60s)) return failBench(state, "no people");
        nas::bench::LoopProbe probe;
        // The task is kept in a variable while the dialog is open, and is run to its end once the
        // dialog has been closed.
        auto task = page->_manageFaces(page->clusters().front());
        nas::ui::NasTileGrid* grid = nullptr;
        // The assignment inside the condition is intended: it keeps the grid that was found for
        // use after the wait.
        if (!nas::bench::waitUntil([&] { return (grid = window.findChild<nas::ui::NasTileGrid*>("faceManagerGrid")) != nullptr; }, 60s))
            return failBench(state, "the face manager did not open");
        if (grid->model()->rowCount() != 10000) return failBench(state, "the face manager does not hold 10,000 faces");
        scrollEndToEnd(grid->verticalScrollBar());
        stalls.merge(probe.stats());
        ticks += probe.ticks();
        // The grid's top-level window is the dialog. It is rejected before the task is awaited, so
        // that the wait does not depend on a user closing it.
        if (auto* dialog = qobject_cast<QDialog*>(grid->window())) dialog->reject();
        nas::test::runTask(std::move(task), 60s);
    }
    if (ticks == 0) return failBench(state, "the probe timer never ran");
    nas::bench::reportStall(state, "longest_stall_ms", stalls);
}
BENCHMARK(BM_FaceManager10000)->Unit(benchmark::kMillisecond)->Iterations(2);

// Builds the preview answer as JSON text with duplicate groups only; the other two lists are there
// but empty. Ids are "group-item", the first item of a group is the one to keep and the last is
// marked absent. For 150 groups of 12 that makes 1,800 candidates and 11,000 wasted bytes a group.
std::string cleanupPreview(int groups, int items) {
    nas::Json list = nas::Json::array();
    for (int g = 0; g < groups; ++g) {
        nas::Json ids = nas::Json::array(), entries = nas::Json::array();
        for (int i = 0; i < items; ++i) {
            const std::string id = std::to_string(g) + "-" + std::to_string(i);
            ids.push_back(id);
            entries.push_back({{"id", id}, {"path", "/photos/g" + std::to_string(g) + "/" + std::to_string(i) + ".jpg"}, {"takenAt", 0}, {"size", 1000},
                               {"absent", i == items - 1}});
        }
        list.push_back({{"key", "md5:" + std::to_string(g)}, {"kind", "duplicate"}, {"count", items}, {"bytesEach", 1000}, {"wastedBytes", 1000 * (items - 1)},
                        {"keepId", std::to_string(g) + "-0"}, {"ids", ids}, {"items", entries}});
    }
    return nas::Json{{"duplicate", {{"groups", list}}}, {"nameDuplicate", {{"groups", nas::Json::array()}}}, {"similar", {{"groups", nas::Json::array()}}},
                     {"missingMd5", 0}, {"md5Candidates", groups * items}}
        .dump();
}

void BM_CleanupPreview150x12(benchmark::State& state) {
    nas::bench::SignedInSession peer;
    if (!peer.start()) return failBench(state, "the stand-in server did not start");
    // The preview request gets this fixed answer, so the text is built once, outside the measured
    // loop.
    peer.server.addKnob({.pathRegex = "/api/v1/photo/cleanup/preview", .method = "POST", .status = 200, .body = cleanupPreview(150, 12)});
    nas::bench::GapStats stalls;
    qint64 ticks = 0;
    double shownMs = 0;
    for (auto _ : state) {
        nas::ui::NasImageLoader loader([&] { return nas::ui::NasImageLoader::Session{QUrl(peer.session->baseUrl()), peer.session->authHeaders()}; }, {});
        QWidget window;
        window.resize(1280, 800);
        window.show();
        auto* page = new nas::PhotoCleanupPage(nas::PhotoContext(*peer.session, &loader), true, &window);
        page->resize(1280, 800);
        page->show();
        QApplication::processEvents();
        nas::bench::LoopProbe probe;
        QElapsedTimer clock;
        clock.start();
        auto task = page->_previewNow();
        // Both conditions are needed: the groups must be present and the run must have ended
        // before the list is read.
        if (!nas::bench::waitUntil([&] { return page->groups().has_value() && !page->previewRunning(); }, 60s)) return failBench(state, "no preview");
        shownMs += double(clock.elapsed());
        if (page->groups()->duplicate.size() != 150u) return failBench(state, "the preview does not hold 150 groups");
        auto* scroll = page->findChild<QScrollArea*>();
        if (!scroll) return failBench(state, "no list");
        scrollEndToEnd(scroll->verticalScrollBar());
        stalls.merge(probe.stats());
        ticks += probe.ticks();
        // Runs the task to its end while the page, the window and the loader still exist; they are
        // destroyed when the iteration ends.
        nas::test::runTask(std::move(task), 10s);
    }
    if (ticks == 0) return failBench(state, "the probe timer never ran");
    nas::bench::reportStall(state, "longest_stall_ms", stalls);
    state.counters["shown_after_ms"] = shownMs / double(state.iterations());
}
BENCHMARK(BM_CleanupPreview150x12)->Unit(benchmark::kMillisecond)->Iterations(2);

// 400 people, 4,000 pairs.
std::pair<std::vector<nas::RelationNode>, std::vector<nas::RelationEdge>> relationData() {
    std::vector<nas::RelationNode> nodes;
    std::vector<nas::RelationEdge> edges;
    for (int i = 0; i < 400; ++i) nodes.push_back({QStringLiteral("p%1").arg(i), QStringLiteral("Person %1").arg(i)});
    // The data is the same on every run. Edge 0 joins p0 and p13 with the number 0, edge 1 joins
    // p1 and p20 with 37. Edge 400 joins p0 and p13 again, with 40, so ranking also meets repeated
    // pairs. No one is joined to themselves: the two indexes differ by 6e + 13, which is odd and
    // so no multiple of 400.
    for (int e = 0; e < 4000; ++e)
        edges.push_back({QStringLiteral("p%1").arg(e % 400), QStringLiteral("p%1").arg((e * 7 + 13) % 400), qint64((e * 37) % 90)});
    return {nodes, edges};
}

void BM_RelationsRank400x4000(benchmark::State& state) {
    const auto [nodes, edges] = relationData();
    // DoNotOptimize keeps the compiler from dropping a result that nothing reads. The input is
    // built once before the loop and is not timed.
    for (auto _ : state) benchmark::DoNotOptimize(nas::RelationGraph::rank(nodes, edges));
}
BENCHMARK(BM_RelationsRank400x4000)->Unit(benchmark::kMillisecond);

// Ranks once before the loop, so only clearing the image and painting are timed.
void BM_RelationsPaint(benchmark::State& state) {
    const auto [nodes, edges] = relationData();
    const nas::RelationGraph graph = nas::RelationGraph::rank(nodes, edges);
    nas::RelationsDrawing drawing(graph, {});
    drawing.resize(1200, 360);
    // The same size as the drawing, so the whole graph is painted and nothing is cut off at the
    // edge.
    QImage image(1200, 360, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // Cleared each time, so that every iteration paints on the same empty image and not over
        // the last drawing.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        drawing.paintOn(painter);
    }
    // Counts the edges left in the ranked graph, which need not be the 4,000 that went in.
    state.counters["edges_drawn"] = double(graph.edges.size());
}
BENCHMARK(BM_RelationsPaint)->Unit(benchmark::kMillisecond);

}  // namespace

NAS_BENCHMARK_WIDGETS_MAIN()
