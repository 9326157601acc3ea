// One refresh of the system monitor with 128 processor cores: reading the status and repainting the page.
#include "core/api_session.h"
#include "core/credential_store.h"
#include "features/monitor/monitor_page.h"
#include "support/bench_main.h"
#include "support/temp_settings.h"

#include <QVBoxLayout>

namespace {

// Core i reads ((i * 7 + round * 13) % 1000) / 10 percent, so values stay within 0.0 to 99.9. Core
// 0 shows 1.3 in round 1 and 2.6 in round 2; with 128 cores neither round wraps, so every core
// changes between the two.
nas::Json statusWith(int cores, int round) {
    nas::Json perCore = nas::Json::array();
    for (int i = 0; i < cores; ++i) perCore.push_back(double((i * 7 + round * 13) % 1000) / 10);
    return {{"cpu", {{"usagePercent", 42.5 + round % 10}, {"cores", cores}, {"loadavg", {3.2, 2.9, 2.5}}, {"perCore", perCore}}},
            {"gpu", {{"usagePercent", 12.0}, {"name", "Example Graphics 9"}, {"memUsed", 2147483648LL}, {"memTotal", 8589934592LL},
                     {"driverVersion", "550.1"}}},
            {"mem", {{"used", 6442450944LL + round}, {"total", 17179869184LL}, {"free", 10737418240LL}}},
            {"disk", {{"used", 1700000000000LL}, {"total", 4000000000000LL}, {"free", 2300000000000LL}}},
            {"uptimeSec", 90000 + round},
            {"platform", "linux"},
            {"arch", "x86_64"}};
}

void BM_MonitorRefresh128Cores(benchmark::State& state) {
    nas::test::TempSettings settings;
    nas::MemoryCredentialStore keychain;
    nas::ApiSession session(settings.store, keychain);
    session.configure(QStringLiteral("http://127.0.0.1:1"));  // nothing listens: the page's own polls fail at once
    // Declared after the session, so the window, and the page that the layout makes its child, are
    // destroyed while the session still exists.
    QWidget window;
    auto* page = new nas::MonitorPage(session, std::chrono::hours(1));
    (new QVBoxLayout(&window))->addWidget(page);
    window.resize(1200, 900);
    window.show();
    // Both statuses are built ahead of the loop, which keeps the JSON building out of the measured
    // time.
    const nas::Json statuses[2] = {statusWith(int(state.range(0)), 1), statusWith(int(state.range(0)), 2)};
    page->showStatus(statuses[0]);
    window.repaint();
    int round = 0;
    for (auto _ : state) {
        // The first status is already on screen, so the pre-increment starts with index 1 and then
        // alternates; no iteration shows the same data twice running.
        page->showStatus(statuses[++round % 2]);
        window.repaint();
    }
}

}  // namespace

BENCHMARK(BM_MonitorRefresh128Cores)->Arg(128)->Unit(benchmark::kMillisecond);

NAS_BENCHMARK_WIDGETS_MAIN()
