// The performer catalogue and the video task panel: the filtered and sorted performer list over 500 performers
// (goal under 2 ms; a redraw with an unchanged key under 0.05 ms), reading 2,000 server tasks (goal under 5 ms),
// showing and scrolling a performer's 2,000 works against the stand-in server in this process (longest event-loop
// stall; a frame is 16 ms), and the task poll against answers that take 3 s over a 60 s run (requests in flight
// at once, counted from the arrivals at the server).
#include "features/video/jp/video_jp_actor_page.h"
#include "features/video/jp/video_jp_actor_rules.h"
#include "features/video/settings/video_app_settings_page.h"
#include "features/video/settings/video_task_rules.h"
#include "nas_core/detached_task.h"
#include "nas_ui/grid/nas_tile_grid.h"
#include "support/bench_main.h"
#include "support/bench_peer.h"
#include "support/loop_probe.h"
#include "support/signed_in_session.h"
#include "testserver/data/video_library.h"

#include <QElapsedTimer>
#include <QScrollBar>

#include <algorithm>

namespace {

using namespace std::chrono_literals;
using nas::bench::failBench;
using nas::Json;

// For 500 performers the factor 7919 shares no divisor with the count, so the names are a shuffled
// set without duplicates: indices 0, 1 and 2 give 0, 419 and 338. Every third unwatchedCount and
// every hot value is a number written as a string, so reading the list has to cope with both
// forms.
Json performers(int count) {
    Json items = Json::array();
    for (int i = 0; i < count; ++i)
        items.push_back({{"name", "Performer " + std::to_string((i * 7919) % count)},
                         {"favorite", i % 11 == 0},
                         {"unwatchedCount", i % 3 ? Json(i % 17) : Json(std::to_string(i % 5))},
                         {"latestCreateTime", 1765000000 - (i * 37) % 900},
                         {"hot", std::to_string((i * 13) % 400)},
                         {"count", i % 50}});
    return Json{{"items", items}};
}

void BM_VisibleActors500(benchmark::State& state) {
    nas::VideoJpActorList list;
    list.setAnswer(performers(500));
    for (auto _ : state) {
        list.bumpRevision();  // a new key: filter and sort again
        benchmark::DoNotOptimize(list._visibleActors().size());
    }
}
BENCHMARK(BM_VisibleActors500)->Unit(benchmark::kMillisecond);

void BM_VisibleActorsUnchangedKey(benchmark::State& state) {
    nas::VideoJpActorList list;
    list.setAnswer(performers(500));
    // Fills the result for the current key before timing starts. Without this call the first
    // iteration would include the filtering and sorting that BM_VisibleActors500 measures.
    list._visibleActors();
    for (auto _ : state) benchmark::DoNotOptimize(list._visibleActors().size());
}
BENCHMARK(BM_VisibleActorsUnchangedKey)->Unit(benchmark::kMicrosecond);

void BM_ParseTasks2000(benchmark::State& state) {
    Json items = Json::array();
    const char* types[] = {"video.scan", "video.scrape.batch", "video.subtitle.fetch", "photo.scan"};
    for (int i = 0; i < 2000; ++i) {
        Json payload{{"libraryId", "lib-" + std::to_string(i % 12)}};
        // Odd entries carry their payload as a JSON string and even ones as an object, so both
        // forms are read. As the types repeat every four entries, "video.scrape.batch" and
        // "photo.scan" get the string and the other two the object.
        items.push_back({{"type", types[i % 4]}, {"state", i % 5 ? "done" : "running"}, {"progress", i % 100}, {"done_count", i % 40},
                         {"total_count", 40}, {"error", nullptr}, {"payload", i % 2 ? Json(payload.dump()) : payload}});
    }
    const Json answer{{"items", items}};
    for (auto _ : state) benchmark::DoNotOptimize(nas::_parseTasks(answer).size());
}
BENCHMARK(BM_ParseTasks2000)->Unit(benchmark::kMillisecond);

// Uses two probes, so stalls while the works load and first appear are reported apart from those
// while scrolling.
void BM_WorksGrid2000(benchmark::State& state) {
    nas::bench::SignedInSession peer;
    if (!peer.start()) return failBench(state, "the stand-in server did not start");
    nas::bench::GapStats showStalls, scrollStalls;
    qint64 ticks = 0;
    for (auto _ : state) {
        QWidget window;
        window.resize(1280, 800);
        auto* page = new nas::VideoJpActorPage(*peer.session, peer.settings.store, true, QStringLiteral("lib-jp"),
                                               QString::fromUtf8(testserver::VideoLibrary::kBigPerformer), &window);
        page->resize(1280, 800);
        window.show();
        nas::bench::LoopProbe showing;
        // Waits for exactly 2,000 works, so a partly filled list is never measured; any other
        // number ends in failure after 60 s.
        if (!nas::bench::waitUntil([&] { return page->selected() && !page->worksLoading() && page->works().size() == 2000; }, 60s))
            return failBench(state, "the works did not load");
        nas::ui::NasTileGrid* grid = page->findChild<nas::ui::NasTileGrid*>(QStringLiteral("videoJpWorksGrid"));
        if (!grid) return failBench(state, "the works grid is not shown");
        // The condition is never true, so this simply runs the event loop for 200 ms; layout and
        // painting that follow the load still fall into the show phase.
        nas::bench::waitUntil([] { return false; }, 200ms);
        showStalls.merge(showing.stats());
        nas::bench::LoopProbe scrolling;
        QScrollBar* bar = grid->verticalScrollBar();
        // The maximum is read again at each step, so the loop follows a range that changes during
        // the scroll. With a maximum of 1000 the positions are 0, 400 and 800.
        for (int value = 0; value <= bar->maximum(); value += 400) {
            bar->setValue(value);
            // Gives the event loop about one frame per step to paint and load; without it all the
            // moves would run in a single turn.
            nas::bench::waitUntil([] { return false; }, 16ms);
        }
        scrollStalls.merge(scrolling.stats());
        // The first probe is still alive while the grid scrolls, so this sum is fit only for the
        // check against zero below.
        ticks += showing.ticks() + scrolling.ticks();
    }
    if (ticks == 0) return failBench(state, "the probe timer never ran");
    nas::bench::reportStall(state, "show_longest_stall_ms", showStalls);
    nas::bench::reportStall(state, "scroll_longest_stall_ms", scrollStalls);
}
BENCHMARK(BM_WorksGrid2000)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_TaskPollAgainstSlowAnswers(benchmark::State& state) {
    nas::bench::SignedInSession peer;
    if (!peer.start()) return failBench(state, "the stand-in server did not start");
    // A positive VIDEO_POLL_RUN_MS replaces the 60 s; an unset, non-numeric, zero or negative
    // value leaves the default.
    const auto run = std::chrono::milliseconds(qEnvironmentVariableIntValue("VIDEO_POLL_RUN_MS") > 0 ? qEnvironmentVariableIntValue("VIDEO_POLL_RUN_MS") : 60000);
    constexpr qint64 kAnswerMs = 3000;
    int mostInFlight = 0;
    size_t polls = 0;
    for (auto _ : state) {
        peer.server.clearKnobs();
        // The pattern is anchored at both ends, so only the task list itself is delayed and other
        // requests answer at their usual speed.
        peer.server.addKnob({.pathRegex = "^/api/v1/tasks$", .latencyMs = int(kAnswerMs)});
        QWidget window;
        window.resize(1280, 800);
        new nas::VideoAppSettingsPage(*peer.session, &window);
        window.show();
        // Empties the request log so that it matches seen, which starts at 0, and earlier requests
        // are not counted as polls.
        peer.server.clearRequests();
        QElapsedTimer clock;
        clock.start();
        std::vector<qint64> arrivals;
        size_t seen = 0;
        while (clock.elapsed() < run.count()) {
            nas::bench::waitUntil([] { return false; }, 20ms);
            const auto requests = peer.server.requests();
            // Only entries added since the last look are examined. Each is stamped when it is
            // noticed, not when it arrived, so a time can be late by about the 20 ms between
            // looks.
            for (size_t i = seen; i < requests.size(); ++i)
                if (requests[i].target == "/api/v1/tasks") arrivals.push_back(clock.elapsed());
            seen = requests.size();
        }
        // A request is in flight for the answer's delay after it arrives.
        for (size_t i = 0; i < arrivals.size(); ++i) {
            // Starts at 1 for the request itself, then adds each earlier one that arrived less
            // than 2,950 ms before. Arrivals at 0, 1000 and 3100 give 1, 2 and 2. The 50 ms margin
            // keeps a request sent right after an answer from counting as an overlap because of
            // the coarse stamps.
            int inFlight = 1;
            for (size_t j = 0; j < i; ++j)
                if (arrivals[i] - arrivals[j] < kAnswerMs - 50) ++inFlight;
            mostInFlight = std::max(mostInFlight, inFlight);
        }
        polls += arrivals.size();
    }
    // With no arrivals the in-flight figure would be 0 and look like a good result, so the run
    // fails.
    if (polls == 0) return failBench(state, "no task request arrived");
    state.counters["most_task_requests_in_flight"] = mostInFlight;
    state.counters["task_requests_per_run"] = double(polls) / double(state.iterations());
}
BENCHMARK(BM_TaskPollAgainstSlowAnswers)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

NAS_BENCHMARK_WIDGETS_MAIN()
