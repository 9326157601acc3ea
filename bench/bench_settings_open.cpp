// The settings page opened in a shown window against the stand-in server in this process, until what it loads is
// shown: the longest event-loop stall of its first open and of later opens on two sections (the server's settings,
// the server log), and the time to build the server section again and lay it out, as a language switch does. The
// process is prepared as the program's start prepares it, and the window is shown and painted before the page opens.
// The goal for the stall is a frame, 16 ms.
#include "core/appearance_settings.h"
#include "features/settings/settings_page.h"
#include "nas_core/i18n.h"
#include "support/bench_main.h"
#include "support/program_start.h"
#include "support/loop_probe.h"
#include "support/signed_in_session.h"

#include <QVBoxLayout>

#include <memory>
#include <optional>

namespace {

using namespace std::chrono_literals;

struct Stage {
    nas::bench::SignedInSession signedIn;
    std::unique_ptr<nas::AppSettings> appearance;
    std::unique_ptr<QWidget> window;
    bool ok = false;

    Stage() {
        nas::bench::prepareAsTheProgramStarts();
        if (!signedIn.start()) return;
        nas::I18n::instance().setLoader(nas::loadLocaleAsset);
        nas::test::runTask(nas::I18n::instance().load("en-US"));
        appearance = std::make_unique<nas::AppSettings>(signedIn.settings.store);
        window = std::make_unique<QWidget>();
        new QVBoxLayout(window.get());
        window->resize(1200, 800);
        window->show();
        // The window's own first paint is the window's, not the page's: it is over before the page opens.
        nas::test::spinFor(100ms);
        ok = true;
    }

    // A new page on `tab`, shown in the window, once what it loads is in and painted.
    nas::SettingsPage* open(const QString& tab) {
        nas::test::runTask(signedIn.settings.store.setString(QStringLiteral("ui.settings.tab"), tab));
        auto* page = new nas::SettingsPage(*signedIn.session, signedIn.settings.store, *appearance);
        window->layout()->addWidget(page);
        nas::test::spinUntil([page] { return !page->serverLoading() && !page->cacheLoading() && !page->logsLoading() && page->tlsInfo(); }, 20s);
        nas::test::spinFor(50ms);
        return page;
    }
    void close(nas::SettingsPage* page) {
        delete page;
        nas::test::spinFor(20ms);
    }
};

Stage& stage() {
    static Stage* s = new Stage;
    return *s;
}

void openSection(benchmark::State& state, const QString& tab) {
    if (!stage().ok) return nas::bench::failBench(state, "the stand-in server did not come up");
    // The program's first open pays for what Qt caches on first use (glyphs, shaped text, shadows); the sweep
    // opens the page once, after the other pages.
    std::optional<nas::bench::GapStats> first;
    nas::bench::GapStats later;
    for (auto _ : state) {
        nas::bench::LoopProbe probe;
        nas::SettingsPage* page = stage().open(tab);
        (first ? later : first.emplace()).merge(probe.stats());
        state.PauseTiming();
        stage().close(page);
        state.ResumeTiming();
    }
    if (first) nas::bench::reportStall(state, "first_stall_ms", *first);
    nas::bench::reportStall(state, "stall_ms", later);
}

void BM_OpenServerSection(benchmark::State& state) { openSection(state, QStringLiteral("server")); }
void BM_OpenLogSection(benchmark::State& state) { openSection(state, QStringLiteral("logs")); }

// The server section's cards built again from what was loaded, as a language switch does, and laid out.
void BM_RebuildServerSection(benchmark::State& state) {
    if (!stage().ok) return nas::bench::failBench(state, "the stand-in server did not come up");
    nas::SettingsPage* page = stage().open(QStringLiteral("server"));
    for (auto _ : state) {
        nas::I18nRevision::instance().increment();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
    stage().close(page);
}

}  // namespace

BENCHMARK(BM_OpenServerSection)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenLogSection)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildServerSection)->Unit(benchmark::kMillisecond);

NAS_BENCHMARK_WIDGETS_MAIN()
