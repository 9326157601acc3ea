// The browse grid: scrolling a 2,000-card grid one step at a time (the slowest step is reported as
// "worst_step_ms"), and a reset of the browse list (two pages side by side from the stand-in server on loopback)
// up to the first paint of the grid.
#include "features/discover/core/compat/compat_api.h"
#include "features/discover/discover_browse_tab.h"
#include "features/discover/discover_grid.h"
#include "nas_core/api/client.h"
#include "core/http_transport.h"
#include "testserver/test_server.h"

#include "support/bench_main.h"
#include "support/gap_stats.h"
#include "support/run_task.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>

#include <algorithm>
#include <vector>

namespace {

using nas::Json;
using namespace nas::discover;

Json cards(int count) {
    Json rows = Json::array();
    for (int i = 0; i < count; ++i)
        rows.push_back(CompatApi::_card(Json{{"id", 5000 + i}, {"mediaType", i % 2 ? "tv" : "movie"}, {"title", "Title " + std::to_string(i)},
                                             {"year", 2000 + i % 25}, {"rating", 6.5 + (i % 30) / 10.0}}));
    return rows;
}

void BM_GridScroll2000(benchmark::State& state) {
    DiscoverController controller(std::make_shared<DiscoverApiService>());
    controller.items.set(cards(2000));
    controller.totalPages.set(1);
    DiscoverTab tab(controller);
    tab.resize(1200, 800);
    tab.show();
    QApplication::processEvents();
    QScrollBar* bar = tab.grid()->verticalScrollBar();
    // Each step holds the event loop for its whole length: the steps are the stalls.
    nas::bench::GapStats steps;
    for (auto _ : state) {
        for (int value = 0; value <= bar->maximum(); value += 240) {
            QElapsedTimer step;
            step.start();
            const qint64 cpuBefore = nas::bench::threadCpuNs();
            bar->setValue(value);
            tab.grid()->viewport()->repaint();
            steps.add(step.nsecsElapsed(), nas::bench::threadCpuNs() - cpuBefore);
        }
    }
    // The worst step, and the 99th percentile beside it: on a busy machine a single step can lose the processor
    // (its processor time beside it tells).
    nas::bench::reportStall(state, "worst_step_ms", steps);
    state.counters["cards"] = double(controller.items().size());
}

testserver::TestServer& server() {
    static testserver::TestServer* instance = [] {
        auto* s = new testserver::TestServer;
        if (!s->start()) qFatal("the stand-in server did not start");
        s->createUser(QStringLiteral("bench"), QStringLiteral("bench-pass-1"), true);
        return s;
    }();
    return *instance;
}

void BM_ResetToFirstPaint(benchmark::State& state) {
    const QString token = server().tokenFor(QStringLiteral("bench"));
    auto client = std::make_shared<const nas::ApiClient>(server().baseUrl(), nas::HttpTransport::create(std::chrono::seconds(10)),
                                                         [token]() -> QCoro::Task<std::optional<QString>> { co_return token; });
    CompatApi::setClientSource([client] { return client; });
    for (auto _ : state) {
        DiscoverController controller(std::make_shared<DiscoverApiService>());
        DiscoverTab tab(controller);
        tab.resize(1200, 800);
        tab.show();
        QElapsedTimer clock;
        clock.start();
        nas::test::runTask(controller.loadBrowse(true));
        tab.grid()->viewport()->repaint();
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        if (controller.items().empty()) {
            state.SkipWithError("the stand-in answered no rows");
            break;
        }
    }
    CompatApi::setClientSource({});
}

}  // namespace

BENCHMARK(BM_GridScroll2000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ResetToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

NAS_BENCHMARK_WIDGETS_MAIN()
