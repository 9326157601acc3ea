// A track list of 3,000 songs against the stand-in server on loopback, every song with a cover of its own (the
// goal for each step is 16 ms or less):
// - scrolling the whole list half a viewport at a time, each step painted and followed by the events that came
//   meanwhile (the covers that arrived are decoded off this thread and painted here): the slowest step is
//   "worst_step_ms" ("worst_step_cpu_ms" counts only this thread's CPU time, which a busy machine does not inflate);
// - scrolling 30 steps with a rest of 150 ms after each, so that the covers in view load, are decoded and painted
//   meanwhile: the longest the event loop went without serving a 1 ms timer is "worst_stall_ms";
// - the covers as the image loader holds them: a cover in view decoded at "cover_px" pixels square against the
//   "drawn_px" it is drawn at (46 logical pixels), and all covers held ("cover_bytes") against the loader's cap.
// The list and the covers are prepared answers of the stand-in, so that only the client's work is measured.
#include "features/music/shell/sub_list/controller/music_sub_list_controller.h"
#include "features/music/shell/sub_list/view/music_sub_list_row_facts.h"
#include "features/music/shell/sub_list/view/music_sub_list_rows.h"
#include "features/music/shell/sub_list/view/music_sub_list_scaffold.h"
#include "features/music/shell/sub_list/view/music_sub_list_table.h"
#include "nas_ui/images/nas_image_loader.h"
#include "support/bench_main.h"
#include "support/loop_probe.h"
#include "support/music_stage.h"
#include "support/run_task.h"
#include "testserver/data/media_files.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTimer>

#include <nlohmann/json.hpp>

#include <cmath>
#include <ctime>

namespace {

using nas::bench::MusicStage;
using nas::music::MusicSubListController;

constexpr int kSongs = 3000;
constexpr int kPage = MusicSubListController::kPageSize;

double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Page `page` of the list, each song in a folder of its own and with a cover.
std::string listPage(int page) {
    nlohmann::ordered_json items = nlohmann::ordered_json::array();
    for (int i = (page - 1) * kPage; i < std::min(kSongs, page * kPage); ++i) {
        const std::string folder = "/bench/Shelf " + std::to_string(i / 20);
        const std::string name = "Song " + std::to_string(i) + ".flac";
        items.push_back({{"id", 500000 + i},         {"path", folder},          {"filename", name},
                         {"full_path", folder + "/" + name}, {"title", "Song " + std::to_string(i)},
                         {"artist", "Ferro Lumen"},  {"album", "Quiet Shelves"}, {"duration", 180 + i % 120},
                         {"has_inner_cover", 1},     {"sample_rate", 44100},    {"bit_depth", 16},
                         {"is_favorite", i % 7 == 0 ? 1 : 0}});
    }
    const int pages = (kSongs + kPage - 1) / kPage;
    return nlohmann::ordered_json{{"items", items},
                                  {"pagination", {{"total", kSongs}, {"page", page}, {"limit", kPage}, {"total_pages", pages}, {"has_next_page", page < pages}}}}
        .dump();
}

void BM_SubListScroll3000WithCovers(benchmark::State& state) {
    auto& server = MusicStage::shared().server;
    server.clearKnobs();
    for (int page = 1; page <= (kSongs + kPage - 1) / kPage; ++page)
        server.addKnob({.pathRegex = ".*/compat/list", .status = 200, .body = listPage(page), .times = 1});
    server.addKnob({.pathRegex = ".*/compat/cover.*", .status = 200, .body = testserver::makeJpeg(120, 120, QStringLiteral("cover"), 7),
                    .contentType = "image/jpeg"});
    auto& loader = nas::ui::NasImageLoader::shared();
    loader.clearCache();

    auto controller = std::make_shared<MusicSubListController>(nas::music::MusicSubListSortBy::filename, QStringLiteral("album"),
                                                               QStringLiteral("Quiet Shelves"), nas::music::MusicSubListOptions{.ignoreStoredSort = true});
    MusicSubListController& c = *controller;
    nas::music::MusicSubListScaffold view(controller, {});
    view.resize(1100, 900);
    view.show();
    auto* table = view.body()->table();
    if (!nas::test::spinUntil([&] { return !c.loading() && !c.rows().empty(); })) return nas::bench::failBench(state, "no songs");
    while (c.hasMore()) {
        nas::test::runTask(c.loadMore(false));
        if (c.loadMoreFailed()) return nas::bench::failBench(state, "a page failed");
    }
    QApplication::processEvents();
    if (table->model()->rowCount() != kSongs) return nas::bench::failBench(state, "not 3,000 songs");

    QScrollBar* bar = table->verticalScrollBar();
    double worst = 0, worstCpu = 0, worstPaint = 0, sum = 0;
    int steps = 0;
    for (auto _ : state) {
        bar->setValue(0);
        for (int value = 0; value <= bar->maximum(); value += table->viewport()->height() / 2) {
            QElapsedTimer step;
            step.start();
            const double cpu = threadCpuMs();
            bar->setValue(value);
            table->viewport()->repaint();
            worstPaint = std::max(worstPaint, step.nsecsElapsed() / 1e6);
            QApplication::processEvents();
            const double ms = step.nsecsElapsed() / 1e6;
            worst = std::max(worst, ms);
            worstCpu = std::max(worstCpu, threadCpuMs() - cpu);
            sum += ms;
            ++steps;
        }
    }
    // Scrolling with rests: the covers load while a timer measures how long the event loop is held.
    nas::bench::GapStats stalls;
    {
        bar->setValue(0);
        nas::bench::LoopProbe probe;
        for (int i = 0; i < 30; ++i) {
            bar->setValue(bar->value() + table->viewport()->height() / 2);
            nas::test::spinFor(std::chrono::milliseconds(150));
        }
        stalls = probe.stats();
    }
    const int covers = loader.networkRequests();
    if (covers == 0) return nas::bench::failBench(state, "no cover was asked for");
    const int side = int(std::ceil(nas::music::MusicSubListRowLayout::kCover * table->devicePixelRatioF()));
    const int last = table->visibleRows().second;
    const QString url = nas::music::MusicSubListRowFacts::coverUrl(c.rows()[std::size_t(last)], nas::music::MusicSubListTable::kCoverSize);
    QImage shown;
    nas::test::spinUntil([&] {
        shown = loader.cached(QUrl(url), side);
        return !shown.isNull();
    }, std::chrono::seconds(60));
    if (shown.isNull()) {
        qWarning() << "last" << last << "held" << table->heldThumbnails() << "loaded" << table->thumbnailLoaded(last) << "running" << loader.running()
                   << "queued" << loader.queued() << url;
        return nas::bench::failBench(state, "the cover in view was not loaded");
    }
    if (shown.width() > side || shown.height() > side) return nas::bench::failBench(state, "a cover was decoded larger than drawn");
    state.counters["worst_step_ms"] = worst;
    state.counters["worst_step_cpu_ms"] = worstCpu;
    nas::bench::reportStall(state, "worst_stall_ms", stalls);
    state.counters["worst_paint_ms"] = worstPaint;
    state.counters["mean_step_ms"] = steps ? sum / steps : 0;
    state.counters["rows"] = double(table->model()->rowCount());
    state.counters["covers_asked"] = covers;
    state.counters["cover_px"] = std::max(shown.width(), shown.height());
    state.counters["drawn_px"] = side;
    state.counters["cover_bytes"] = double(loader.cachedBytes());
    state.counters["cover_cap_bytes"] = double(nas::ui::NasImageLoader::Options{}.cacheBytes);
    server.clearKnobs();
}
BENCHMARK(BM_SubListScroll3000WithCovers)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace

NAS_BENCHMARK_WIDGETS_MAIN();
