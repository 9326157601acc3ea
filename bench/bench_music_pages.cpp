// The music pages' selection on a 10,000-song list: select all and clear (the goal is 16 ms or less each), and one
// toggle in a full selection.
// The songs page's rubber band over a 300-song page from the stand-in server in this process: a band drawn from
// below the last row up to the top edge, held there while the page scrolls itself to the top, with the real 30 ms
// auto-scroll and 60 ms hit-test timers. The slowest turn of the event loop meanwhile ("worst_turn_ms", goal 16 ms
// or less; "_cpu_ms" counts only this thread's CPU time) and the mean of one hit test over the 300 tiles
// ("hit_test_us", goal under 1 ms).
// The songs page's open at 1,000 / 10,000 / 100,000 songs (BM_SongsPageOpen): see there.
#include "features/music/shell/common/music_selection.h"
#include "features/music/shell/list/controller/music_list_controller.h"
#include "features/music/shell/list/view/music_list_grid.h"
#include "features/music/shell/list/view/music_list_page.h"
#include "nas_core/i18n.h"
#include "nas_ui/paint/text_label.h"
#include "support/bench_main.h"
#include "support/music_stage.h"
#include "support/program_start.h"
#include "support/slice_probe.h"
#include "support/run_task.h"
#include "testserver/data/music_compat_library.h"

#include <QElapsedTimer>
#include <QBoxLayout>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStackedLayout>

#include <ctime>
#include <vector>

namespace {

using nas::music::MusicListItem;
using nas::music::MusicSelection;

std::vector<MusicListItem> songs(int count) {
    std::vector<MusicListItem> rows(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        rows[std::size_t(i)].id = i + 1;
        rows[std::size_t(i)].isFavorite = i % 2 == 0;
    }
    return rows;
}

void BM_SelectAllThenClear(benchmark::State& state) {
    const auto rows = songs(int(state.range(0)));
    for (auto _ : state) {
        MusicSelection selection;
        selection.toggleSelectAll(rows);
        if (!selection.isAllSelected(rows)) return nas::bench::failBench(state, "select all left rows out");
        selection.toggleSelectAll(rows);
        benchmark::DoNotOptimize(selection.multiSelect());
    }
}
BENCHMARK(BM_SelectAllThenClear)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ToggleOneInAFullSelection(benchmark::State& state) {
    const auto rows = songs(int(state.range(0)));
    MusicSelection selection;
    selection.toggleSelectAll(rows);
    for (auto _ : state) {
        selection.toggle(5000);
        benchmark::DoNotOptimize(selection.isSelected(5000));
    }
}
BENCHMARK(BM_ToggleOneInAFullSelection)->Arg(10000)->Unit(benchmark::kMicrosecond);

double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

void sendMouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, target->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, {});
    QApplication::sendEvent(target, &event);
}

void BM_RubberBandAutoScroll300(benchmark::State& state) {
    auto& server = nas::bench::MusicStage::shared().server;
    {
        std::lock_guard lock(server.state().mutex);
        server.state().slot<testserver::MusicCompatLibrary>().bulkTracks = 300;
    }
    nas::music::MusicListPage page(false);
    page.resize(1400, 900);
    page.show();
    auto& c = page.controller();
    if (!nas::test::spinUntil([&] { return !c.loading() && c.rows().size() == 300; })) return nas::bench::failBench(state, "the 300-song page did not load");
    auto* grid = page.grid();
    QWidget* viewport = grid->viewport();
    QScrollBar* bar = grid->verticalScrollBar();
    double worst = 0, worstCpu = 0, hitMean = 0;
    std::size_t selected = 0;
    for (auto _ : state) {
        c.exitMultiSelectMode();
        bar->setValue(bar->maximum());
        QApplication::processEvents();
        // From the last column, below the last row, to the first column at the top edge: across every column.
        const QPoint from(int(grid->cellRect(grid->metrics().columns - 1).center().x()), viewport->height() - 4);
        const QPoint to(int(grid->cellRect(0).center().x()), 4);
        sendMouse(viewport, QEvent::MouseButtonPress, from, Qt::LeftButton);
        sendMouse(viewport, QEvent::MouseMove, to, Qt::LeftButton);
        QElapsedTimer all;
        all.start();
        while (bar->value() > 0 && all.elapsed() < 60000) {
            QElapsedTimer turn;
            turn.start();
            const double cpu = threadCpuMs();
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            worst = std::max(worst, turn.nsecsElapsed() / 1e6);
            worstCpu = std::max(worstCpu, threadCpuMs() - cpu);
        }
        if (bar->value() > 0) return nas::bench::failBench(state, "the band did not scroll the page to the top");
        // The hit test alone, with the band over the whole page now.
        constexpr int kTests = 200;
        QElapsedTimer hits;
        hits.start();
        for (int i = 0; i < kTests; ++i) benchmark::DoNotOptimize(grid->performHitTest());
        hitMean = hits.nsecsElapsed() / 1e3 / kTests;
        sendMouse(viewport, QEvent::MouseButtonRelease, to, Qt::NoButton);
        selected = std::size_t(c.selection().selectedIds().size());
        if (selected != 300) return nas::bench::failBench(state, "the band did not select every tile it crossed");
    }
    state.counters["worst_turn_ms"] = worst;
    state.counters["worst_turn_cpu_ms"] = worstCpu;
    state.counters["hit_test_us"] = hitMean;
    state.counters["selected"] = double(selected);
}
BENCHMARK(BM_RubberBandAutoScroll300)->Iterations(3)->Unit(benchmark::kMillisecond);

// Opening the songs page over a library of 1,000, 10,000 and 100,000 songs (the stand-in's bulk tracks): the page
// built and shown, and its first page of songs loaded and painted. The most CPU the UI thread spent in one turn of
// the event loop meanwhile ("open_stall_cpu_ms", goal 16 ms) and the time until the rows are there ("open_ms").
// The page opens as the user meets it: in the program's window, already on screen with the page before it (the
// home page's greeting and a title, in the program's language when none was chosen) painted there, after what the
// program's own start does before its first window. BM_SongsPageFirstOpen is the first page of the music area built
// in this process (run it first, or alone); BM_SongsPageOpen opens the page again after one open that is not counted.
void openSongsPage(benchmark::State& state, int songs, int warmOpens) {
    nas::bench::prepareAsTheProgramStarts();
    nas::I18n::instance().setLoader(nas::loadLocaleAsset);
    nas::test::runTask(nas::I18n::instance().load(nas::kFallbackLocale));
    QWidget window;
    auto* stack = new QStackedLayout(&window);
    auto* before = new QWidget;
    auto* beforeColumn = new QVBoxLayout(before);
    beforeColumn->addWidget(nas::ui::makeLabel(nas::tr(QStringLiteral("home.greeting")), 26, QFont::Bold, nas::ui::NasTextColor::onSurface()));
    beforeColumn->addWidget(nas::ui::makeLabel(nas::tr(QStringLiteral("home.apps")), 13, QFont::Normal, nas::ui::NasTextColor::onSurface()));
    stack->addWidget(before);
    window.resize(1400, 900);
    window.show();
    nas::test::spinFor(std::chrono::milliseconds(100));
    auto& server = nas::bench::MusicStage::shared().server;
    {
        std::lock_guard lock(server.state().mutex);
        server.state().slot<testserver::MusicCompatLibrary>().bulkTracks = songs;
    }
    const std::size_t firstPage = std::min<std::size_t>(std::size_t(songs), nas::music::MusicListController::kPageSize);
    nas::bench::GapStats open;
    double openMs = 0;
    const auto openOnce = [&](bool counted) {
        nas::bench::SliceProbe probe;
        QElapsedTimer clock;
        clock.start();
        auto page = std::make_unique<nas::music::MusicListPage>(false);
        stack->addWidget(page.get());
        stack->setCurrentWidget(page.get());
        probe.note();
        auto& c = page->controller();
        if (!nas::test::spinUntil([&] { return !c.loading() && c.rows().size() == firstPage; }, std::chrono::seconds(60))) return false;
        page->repaint();
        probe.note();
        if (counted) openMs = std::max(openMs, double(clock.nsecsElapsed()) / 1e6);
        // What the first answer left for later turns (covers, the source panel) runs before the page closes.
        nas::test::spinFor(std::chrono::milliseconds(300));
        if (counted) open.merge(probe.stats());
        return true;
    };
    for (int i = 0; i < warmOpens; ++i)
        if (!openOnce(false)) return nas::bench::failBench(state, "the first page of songs did not load");
    for (auto _ : state)
        if (!openOnce(true)) return nas::bench::failBench(state, "the first page of songs did not load");
    nas::bench::reportStall(state, "open_stall_ms", open);
    state.counters["open_ms"] = openMs;
}

void BM_SongsPageFirstOpen(benchmark::State& state) { openSongsPage(state, 1000, 0); }
BENCHMARK(BM_SongsPageFirstOpen)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_SongsPageOpen(benchmark::State& state) { openSongsPage(state, int(state.range(0)), 1); }
BENCHMARK(BM_SongsPageOpen)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

NAS_BENCHMARK_WIDGETS_MAIN();
