// Every page of the application window once, started the way `main` starts it, against the stand-in server program
// with large libraries (10,000 photos, songs and films by default): one row per page with its time to first paint,
// the longest event-loop stall and the 99th percentile of the gaps while it opens and loads, then the CPU the idle
// client uses with that page shown (the whole process, and the UI thread alone) and its resident memory. Then the
// main list of each app that has one (the photo timeline, the music songs, the video library grid) is opened and
// scrolled from its top to its end a screen a frame, every page loaded on the way: its stall and memory. The last
// row is the home page again with every page opened and every list scrolled once: a minute of idle CPU and the
// memory of the whole client. A page that shows an error (an error state or an error snack) fails the run.
//
// Stalls are judged by the UI thread's own CPU in a gap (`*_cpu_ms`): on a busy machine the scheduler alone makes
// wall-clock gaps of tens of milliseconds. `repaint_ms` is what painting the whole window once more costs with the
// page shown (a warm paint, into an image).
//
// Run it under Xvfb (DISPLAY set) for the platform the user has; offscreen otherwise.
//   NAS_SWEEP_ITEMS      photos, songs and films of the stand-in (default 10000)
//   NAS_SWEEP_SETTLE_MS  how long each page is watched after its first paint (default 3000)
//   NAS_SWEEP_IDLE_S     idle seconds measured per page (default 10) and, times six, on the last row
#include "features/feature_pages.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/grid/nas_tile_grid.h"
#include "shell/app_nav_shell.h"
#include "shell/app_shell.h"
#include "support/bench_main.h"
#include "support/program_start.h"
#include "support/bench_peer.h"
#include "support/loop_probe.h"
#include "support/started_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QPainter>
#include <QScrollBar>

#include <malloc.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

using namespace std::chrono_literals;
using nas::bench::waitUntil;

int sweepItems() { return nas::bench::positiveSetting("NAS_SWEEP_ITEMS", 10000); }

using nas::bench::FirstPaintWatch;
using Sweep = nas::bench::StartedWindow;

Sweep& sweep() {
    static Sweep* instance = [] {
        auto* s = new Sweep;
        const QString items = QString::number(sweepItems());
        s->start({"--photos", items, "--large-video-library", items, "--music-tracks", items});
        return s;
    }();
    return *instance;
}

// The error a page shows, if any: a visible error state inside it, or an error snack over the window.
QString shownError(QWidget* page) {
    for (auto* state : page->findChildren<nas::ui::NasErrorState*>())
        if (state->isVisible()) return state->message();
    if (auto* host = nas::ui::NasSnackHost::of(page); host && host->isShowing() && host->currentOptions().error)
        return host->currentText();
    return {};
}

struct PageFigures {
    double firstPaintMs = 0;
    nas::bench::GapStats gaps;
};

// What painting the whole window again costs once the page is shown and everything on it has been painted once: the
// mean of a few paints into an image of the window's size.
double wholeWindowRepaintMs(QWidget* window) {
    QImage image(window->size() * window->devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(window->devicePixelRatioF());
    const auto paintOnce = [&] {
        QPainter painter(&image);
        window->render(&painter);
    };
    paintOnce();
    constexpr int kPaints = 10;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < kPaints; ++i) paintOnce();
    return double(clock.nsecsElapsed()) / 1e6 / kPaints;
}

// The whole client's CPU while idle, and the UI thread's own (`idle_ui_cpu_pct`).
void reportIdle(benchmark::State& state, std::chrono::seconds idle) {
    const double cpuBefore = nas::bench::processCpuSeconds();
    const qint64 uiCpuBefore = nas::bench::threadCpuNs();
    QElapsedTimer wall;
    wall.start();
    // One timer for the whole wait: a polling wait would wake the loop itself and count as the client's work.
    QEventLoop loop;
    QTimer::singleShot(idle, &loop, &QEventLoop::quit);
    loop.exec();
    state.counters["idle_cpu_pct"] = 100 * (nas::bench::processCpuSeconds() - cpuBefore) / nas::bench::seconds(wall);
    state.counters["idle_ui_cpu_pct"] = 100 * double(nas::bench::threadCpuNs() - uiCpuBefore) / 1e9 / nas::bench::seconds(wall);
    state.counters["rss_MB"] = double(nas::bench::statusBytes("VmRSS:")) / (1024.0 * 1024.0);
}

bool checkNoError(benchmark::State& state, QWidget* page) {
    const QString error = shownError(page);
    if (error.isEmpty()) return true;
    std::fprintf(stderr, "page error: %s\n", qPrintable(error));
    nas::bench::failBench(state, "the page shows an error");
    return false;
}

// Opens the app `id` in the shell (home: signs in, which shows it) and watches it load.
void BM_OpenPage(benchmark::State& state, const QString& id) {
    Sweep& s = sweep();
    if (!s.failure.empty()) return nas::bench::failBench(state, s.failure.c_str());
    const auto settle = std::chrono::milliseconds(nas::bench::positiveSetting("NAS_SWEEP_SETTLE_MS", 3000));
    for (auto _ : state) {
        nas::bench::LoopProbe probe;
        FirstPaintWatch paint(nullptr);
        QWidget* page = nullptr;
        if (id == nas::AppPageTable::kHome) {
            paint.findPageWith([&s, id] { return s.shell() ? s.shell()->pageFor(id) : nullptr; });
            if (!s.signIn()) return nas::bench::failBench(state, s.failure.c_str());
        } else {
            if (!s.shell()) return nas::bench::failBench(state, "no signed-in window");
            s.shell()->open(id);
        }
        page = s.shell()->pageFor(id);
        if (!page) return nas::bench::failBench(state, "the shell built no page");
        if (id != nas::AppPageTable::kHome) paint.setPage(page);
        if (!waitUntil([&] { return paint.firstPaintMs().has_value(); }, 30s)) return nas::bench::failBench(state, "the page was never painted");
        waitUntil([] { return false; }, settle);
        state.counters["first_paint_ms"] = *paint.firstPaintMs();
        nas::bench::reportStall(state, "stall_ms", probe.stats());
        // After the stall is read: the paints below hold the event loop on purpose.
        state.counters["repaint_ms"] = wholeWindowRepaintMs(s.root);
        if (!checkNoError(state, page)) return;
    }
    reportIdle(state, std::chrono::seconds(nas::bench::positiveSetting("NAS_SWEEP_IDLE_S", 10)));
}

// The app's main list: the navigation entry that shows it. Every one of them is a tile grid.
struct MainList {
    QString app;
    QString navId;
};
const MainList kMainLists[] = {
    {QStringLiteral("photo"), QStringLiteral("timeline")},
    {QStringLiteral("music"), QStringLiteral("songs")},
    {QStringLiteral("video"), QStringLiteral("lib:lib-huge")},  // the stand-in's --large-video-library
};

// The largest tile grid shown in `page` that can be scrolled.
nas::ui::NasTileGrid* shownList(QWidget* page) {
    nas::ui::NasTileGrid* best = nullptr;
    for (auto* grid : page->findChildren<nas::ui::NasTileGrid*>()) {
        if (!grid->isVisible() || !grid->model() || grid->verticalScrollBar()->maximum() <= 0) continue;
        const auto area = [](const QWidget* w) { return w->width() * w->height(); };
        if (!best || area(grid->viewport()) > area(best->viewport())) best = grid;
    }
    return best;
}

// Scrolls `grid` down a screen a frame until its end stays its end: at the bottom, a further page has a few
// seconds to arrive and make the list longer.
bool scrollToTheEnd(nas::ui::NasTileGrid* grid, std::chrono::seconds limit) {
    QPointer<nas::ui::NasTileGrid> alive(grid);
    QElapsedTimer whole;
    whole.start();
    while (alive && whole.elapsed() < std::chrono::milliseconds(limit).count()) {
        QScrollBar* bar = grid->verticalScrollBar();
        bar->setValue(std::min(bar->maximum(), bar->value() + grid->viewport()->height()));
        waitUntil([] { return false; }, 16ms);
        if (bar->value() < bar->maximum()) continue;
        const int end = bar->maximum();
        if (!waitUntil([&] { return !alive || bar->maximum() > end; }, 5s)) return true;
    }
    return false;
}

void BM_ScrollMainList(benchmark::State& state, const MainList& list) {
    Sweep& s = sweep();
    if (!s.failure.empty()) return nas::bench::failBench(state, s.failure.c_str());
    if (!s.shell()) return nas::bench::failBench(state, "no signed-in window");
    for (auto _ : state) {
        s.shell()->open(list.app);
        QWidget* page = s.shell()->pageFor(list.app);
        auto* nav = page ? page->findChild<nas::AppNavShell*>() : nullptr;
        if (!nav) return nas::bench::failBench(state, "the app has no navigation");
        nas::bench::LoopProbe openProbe;
        nav->select(list.navId);
        nas::ui::NasTileGrid* grid = nullptr;
        if (!waitUntil([&] { return (grid = shownList(page)) != nullptr; }, 60s)) return nas::bench::failBench(state, "the list did not show");
        waitUntil([] { return false; }, 1s);
        nas::bench::reportStall(state, "open_stall_ms", openProbe.stats());
        malloc_trim(0);
        const qint64 rssBefore = nas::bench::statusBytes("VmRSS:");
        const int rowsBefore = grid->model()->rowCount();
        nas::bench::LoopProbe probe;
        QElapsedTimer clock;
        clock.start();
        if (!scrollToTheEnd(grid, 10min)) return nas::bench::failBench(state, "the list did not reach its end");
        state.counters["scroll_s"] = nas::bench::seconds(clock);
        nas::bench::reportStall(state, "scroll_stall_ms", probe.stats());
        if (!checkNoError(state, page)) return;
        const int rows = grid->model()->rowCount();
        waitUntil([] { return false; }, 1s);
        malloc_trim(0);
        const qint64 growth = nas::bench::statusBytes("VmRSS:") - rssBefore;
        state.counters["rows"] = rows;
        state.counters["rss_growth_MB"] = double(growth) / (1024.0 * 1024.0);
        state.counters["rss_growth_per_row_B"] = rows > rowsBefore ? double(growth) / (rows - rowsBefore) : 0;
        state.counters["rss_MB"] = double(nas::bench::statusBytes("VmRSS:")) / (1024.0 * 1024.0);
    }
}

// Home again after every page: the whole client idle, and its memory.
void BM_IdleHomeAfterAllPages(benchmark::State& state) {
    Sweep& s = sweep();
    if (!s.failure.empty()) return nas::bench::failBench(state, s.failure.c_str());
    if (!s.shell()) return nas::bench::failBench(state, "no signed-in window");
    for (auto _ : state) {
        s.shell()->open(nas::AppPageTable::kHome);
        waitUntil([] { return false; }, 2s);
        if (!checkNoError(state, s.shell()->pageFor(nas::AppPageTable::kHome))) return;
    }
    reportIdle(state, std::chrono::seconds(6 * nas::bench::positiveSetting("NAS_SWEEP_IDLE_S", 10)));
    state.counters["pages_opened"] = double(nas::AppShell::shellIds().size());
}

}  // namespace

int main(int argc, char** argv) {
    if (!nas::bench::useFreshHome()) return 1;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VidiZovOs"));
    nas::bench::prepareAsTheProgramStarts();
    // The page table is filled by start-up; the rows are the shell's own list of pages, home first.
    nas::registerFeaturePages();
    for (const QString& id : nas::AppShell::shellIds()) {
        benchmark::RegisterBenchmark(("BM_OpenPage/" + id).toStdString().c_str(), [id](benchmark::State& state) { BM_OpenPage(state, id); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    }
    for (const MainList& list : kMainLists) {
        if (!nas::AppShell::shellIds().contains(list.app)) continue;
        benchmark::RegisterBenchmark(("BM_ScrollMainList/" + list.app).toStdString().c_str(),
                                     [&list](benchmark::State& state) { BM_ScrollMainList(state, list); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    }
    benchmark::RegisterBenchmark("BM_IdleHomeAfterAllPages", BM_IdleHomeAfterAllPages)->Unit(benchmark::kMillisecond)->Iterations(1);
    const int status = nas::bench::runBenchmarks(argc, argv);
    Sweep* s = &sweep();
    delete s->root.data();
    // The stand-in server program ends with its peer: left running, every run kept one more.
    delete s;
    return status;
}
