// The discover tabs with large lists and the detail page: 2,000 tracker results beside 2,000 excluded candidates
// shown and scrolled, a 5,000-row ledger loaded and scrolled (the slowest step of each is "worst_step_ms"), and a
// series' detail page with 40 cast photos from the stand-in server on loopback, up to the last photo.
#include "features/discover/core/compat/compat_api.h"
#include "features/discover/detail/media_detail_page.h"
#include "features/discover/discover_grid.h"
#include "features/discover/discover_image_box.h"
#include "features/discover/discover_images.h"
#include "features/discover/pt/pt_result_grid.h"
#include "features/discover/pt/pt_tab.h"
#include "features/discover/rss/ledger_list.h"
#include "features/discover/rss/rss_tab.h"
#include "nas_ui/images/nas_image_loader.h"

#include "support/bench_main.h"
#include "support/signed_in_session.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>

#include <algorithm>
#include <vector>

namespace {

using nas::Json;
using namespace nas::discover;

// Scrolls `bar` from top to bottom in steps, repainting `area` each time; adds each step's time in ms to `steps`.
void scrollSteps(QScrollBar* bar, QWidget* area, int step, std::vector<double>& steps) {
    // The maximum is read again at each step, so a list that grows while it scrolls is followed
    // further. With a maximum of 1000 and a step of 240 the stops are 0, 240, 480, 720 and 960;
    // with a maximum of 0 there is still one step.
    for (int value = 0; value <= bar->maximum(); value += step) {
        QElapsedTimer clock;
        clock.start();
        bar->setValue(value);
        // Paints at once, so the step's time includes drawing the rows that came into view.
        area->repaint();
        steps.push_back(clock.nsecsElapsed() / 1e6);
    }
}

// The slowest step, and the 99th percentile beside it: on a busy machine a single step can lose the processor.
void reportSteps(benchmark::State& state, std::vector<double> steps) {
    // The vector came by value, so sorting it leaves the caller's steps in their order.
    std::sort(steps.begin(), steps.end());
    state.counters["worst_step_ms"] = steps.empty() ? 0 : steps.back();
    // The index is rounded down: of 250 steps it takes 249 * 0.99 = 246.51, so index 246, where
    // the slowest is at 249. The check for an empty vector matters because size() - 1 would wrap
    // around.
    state.counters["p99_step_ms"] = steps.empty() ? 0 : steps[std::size_t(double(steps.size() - 1) * 0.99)];
}

// The rows are built once, before the timed loop. The sizes of the results lie above the signed
// 32-bit range, so they need 64-bit handling.
void BM_TrackerResults2000(benchmark::State& state) {
    Json results = Json::array(), excluded = Json::array();
    for (int i = 0; i < 2000; ++i) {
        results.push_back({{"candidate_id", i}, {"title", "Quiet.Harbor.2019.1080p.Release." + std::to_string(i)}, {"site_name", "Beacon"},
                           {"resolution", "1080p"}, {"size_bytes", 2147483648LL + i}, {"seeders", i % 40}, {"leechers", i % 7},
                           {"detail_url", "https://tracker-b.example/details.php?id=" + std::to_string(i)}});
        excluded.push_back({{"title", "Quiet.Harbor.CAM." + std::to_string(i)}, {"site_name", "Lantern"}, {"size_bytes", 734003200},
                            {"excluded_reason", "SIZE_EXCEEDED: 80 GB"}});
    }
    double showMs = 0;
    std::vector<double> steps;
    for (auto _ : state) {
        // A new controller and tab each iteration, so that the rows always go into an empty grid.
        // The tab is built on the controller and so is declared after it, which destroys it first.
        DiscoverController controller(std::make_shared<DiscoverApiService>());
        PtTab tab(controller);
        tab.resize(1200, 800);
        tab.show();
        // Handles the events of the first show before the clock starts, so that opening the empty
        // tab is not counted.
        QApplication::processEvents();
        QElapsedTimer clock;
        clock.start();
        controller.ptResults.set(results);
        controller.ptExcluded.set(excluded);
        // Lets updates queued by the two lists run before the repaint, so that they count in the
        // time to show.
        QApplication::processEvents();
        tab.results()->viewport()->repaint();
        // Keeps the slowest of the iterations, not their mean.
        showMs = std::max(showMs, clock.nsecsElapsed() / 1e6);
        scrollSteps(tab.results()->verticalScrollBar(), tab.results()->viewport(), 240, steps);
        // The grid's model must hold the 2,000 results alone; without this check, a grid that
        // stayed short would pass as a fast one.
        if (tab.results()->model()->rowCount() != 2000) state.SkipWithError("the results did not all arrive in the grid");
    }
    state.counters["show_ms"] = showMs;
    reportSteps(state, steps);
}

// Episode numbers repeat every 100 rows and only odd rows have a hash: row 1 has id 2, the title
// "Harbor.Glass.S01E1.1080p" and a hash, row 2 has an empty one.
void BM_Ledger5000(benchmark::State& state) {
    Json rows = Json::array();
    for (int i = 0; i < 5000; ++i)
        rows.push_back({{"id", i + 1}, {"title", "Harbor.Glass.S01E" + std::to_string(i % 100) + ".1080p"}, {"size_bytes", 734003200 + i},
                        {"download_task_id", "t-" + std::to_string(i)}, {"create_time", "2026-03-04 05:06:07"}, {"info_hash", i % 2 ? "abcdef0123" : ""}});
    double loadMs = 0;
    std::vector<double> steps;
    for (auto _ : state) {
        DiscoverController controller(std::make_shared<DiscoverApiService>());
        RssTab tab(controller);
        tab.resize(1200, 800);
        tab.show();
        QApplication::processEvents();
        QElapsedTimer clock;
        clock.start();
        // The clock covers handing over the rows, the events that follow and the first paint; the
        // scrolling is timed apart, step by step.
        controller.ledger.set(rows);
        QApplication::processEvents();
        tab.ledgerList()->viewport()->repaint();
        loadMs = std::max(loadMs, clock.nsecsElapsed() / 1e6);
        scrollSteps(tab.ledgerList()->verticalScrollBar(), tab.ledgerList()->viewport(), 240, steps);
    }
    state.counters["load_ms"] = loadMs;
    reportSteps(state, steps);
}

// Signs in on the first call and keeps the session until the program ends. A failed start ends the
// program through qFatal, so callers get a working session without a check.
nas::bench::SignedInSession& signedIn() {
    static nas::bench::SignedInSession* instance = [] {
        auto* s = new nas::bench::SignedInSession;
        if (!s->start()) qFatal("the stand-in server did not start or the sign-in failed");
        return s;
    }();
    return *instance;
}

void BM_DetailWith40CastPhotos(benchmark::State& state) {
    nas::ApiSession* session = signedIn().session.get();
    CompatApi::setClientSource([session] { return session->clientPtr(); });
    const QString base = session->baseUrl();
    const QMap<QString, QString> auth = session->authHeaders();
    for (auto _ : state) {
        // A fresh loader each round, so that no photo comes from the cache.
        nas::ui::NasImageLoader loader([base, auth] { return nas::ui::NasImageLoader::Session{QUrl(base), auth}; }, {});
        // The image source points at this round's loader, so it must be replaced or cleared before
        // the loader goes out of scope.
        setDiscoverImageSource([&loader, base] { return DiscoverImageSource{&loader, base}; });
        DiscoverController controller(std::make_shared<DiscoverApiService>());
        QElapsedTimer clock;
        clock.start();
        // Built after the clock starts, so the page's construction is part of the measured time.
        MediaDetailPage page(controller, QStringLiteral("tv"), 5000, Json{{"id", 5000}, {"media_type", "tv"}});
        page.resize(1200, 800);
        page.show();
        bool done = false;
        while (!done && clock.elapsed() < 10000) {
            // Handles events for at most about 5 ms at a time, so that the photos are looked at
            // again between batches.
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            const auto photos = page.findChildren<DiscoverImageBox*>(QStringLiteral("castPhoto"));
            // A failed photo counts as finished here, so that one failure ends the wait at once
            // and not after ten seconds. The check after the loop tells failures from loaded
            // photos.
            done = !page.loading() && photos.size() == 40 &&
                   std::all_of(photos.begin(), photos.end(), [](const DiscoverImageBox* b) { return b->loaded() || b->failed(); });
        }
        // The benchmark uses manual time, so each round must report its own, in seconds. It is set
        // before the check below, which is therefore not counted.
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        const auto photos = page.findChildren<DiscoverImageBox*>(QStringLiteral("castPhoto"));
        if (!done || std::any_of(photos.begin(), photos.end(), [](const DiscoverImageBox* b) { return !b->loaded(); })) {
            state.SkipWithError("the 40 cast photos did not all load from the stand-in");
            break;
        }
        // Cleared while the loader still exists; the page, the controller and the loader are then
        // destroyed in that order.
        setDiscoverImageSource({});
    }
    // Needed for the break above, which skips the clearing at the end of the round.
    setDiscoverImageSource({});
    // The client source holds a plain pointer to the session, so it is not left set after this
    // benchmark.
    CompatApi::setClientSource({});
}

}  // namespace

BENCHMARK(BM_TrackerResults2000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Ledger5000)->Unit(benchmark::kMillisecond)->Iterations(3);
// Only the time given to SetIterationTime counts, which leaves out making the loader and tearing
// down the page.
BENCHMARK(BM_DetailWith40CastPhotos)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

NAS_BENCHMARK_WIDGETS_MAIN()
