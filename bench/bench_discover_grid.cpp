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
    std::vector<double> stepsMs;
    for (auto _ : state) {
        for (int value = 0; value <= bar->maximum(); value += 240) {
            QElapsedTimer step;
            step.start();
            bar->setValue(value);
            tab.grid()->viewport()->repaint();
            stepsMs.push_back(step.nsecsElapsed() / 1e6);
        }
    }
    // The worst step, and the 99th percentile beside it: on a busy machine a single step can lose the processor.
    std::sort(stepsMs.begin(), stepsMs.end());
    state.counters["worst_step_ms"] = stepsMs.empty() ? 0 : stepsMs.back();
    state.counters["p99_step_ms"] = stepsMs.empty() ? 0 : stepsMs[std::size_t(double(stepsMs.size() - 1) * 0.99)];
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
