// The main lists of the application window, scrolled as a user scrolls them: the window started the way `main` starts
// it, against the stand-in server program with large libraries (1,000 photos, films and songs by default, every song in
// one album), signed in, each list opened from its app's navigation and wheeled from its top to its end at a steady
// rate (wheel events posted to the window, which hands them to the widget under the pointer as it does a mouse's), every page loaded on the way.
//
// Rows:
// - BM_HomeIdle: the home page after the sign-in, settled and left alone: the UI thread's wake-ups a second
//   (`ui_wakeups_per_s`), every thread's sleeps a second (`process_wakeups_per_s`) and the idle CPU.
// - BM_WheelList/<list>: the photo timeline, the video library grid, the music songs, the album's track list.
//   `ui_cpu_pct` is the UI thread's share of the wall time while the list scrolls to its end; `over_frame` the busy
//   stretches of the UI thread (from a wake-up to the next sleep) of more than 16 ms of its processor time, and
//   `over_frame_per_s` those a second of the scroll (the list moves a screen at a time as fast as its pages come, so
//   a longer list takes longer and has more of them at the same cost a screen);
//   `longest_ms` the longest; `open_longest_ms` the longest while the list opened (its page's first open in the
//   process; for the album, the first album page); `rss_MB` the process's resident memory once the end is reached (plain, as a user's
//   system monitor shows it; `rss_trimmed_MB` once the allocator has given back what it held freed), `rows` the rows the list had then. The songs page shows a page of songs at a time
//   with a pager under it, so its end is its first page's end.
//
// Every figure is the UI thread's own processor time, not the wall clock: on a busy machine the scheduler alone makes
// gaps of tens of milliseconds. Run it under Xvfb (DISPLAY set, 1600x1000 or larger) for the platform the user has;
// offscreen otherwise. --benchmark_filter=<list> runs one list alone (its memory then is that list's alone).
//   NAS_WHEEL_ITEMS    photos, films and songs of the stand-in (default 1000; the full set is 1000, 10000, 100000)
//   NAS_WHEEL_HZ       wheel events a second (default 60)
//   NAS_WHEEL_NOTCHES  notches in each event (default: enough for a screen, which is the most a list moves for one)
//   NAS_WHEEL_IDLE_S   seconds the idle home page is watched (default 10)
//   NAS_WHEEL_SHOW_LIST  set: prints which list each row found and how far it scrolls
#include "features/feature_pages.h"
#include "features/music/shell/detail/album_detail/album_detail_page.h"
#include "features/music/shell/detail/music_detail_router.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/grid/nas_tile_grid.h"
#include "shell/app_nav_shell.h"
#include "shell/app_shell.h"
#include "support/bench_main.h"
#include "support/bench_peer.h"
#include "support/program_start.h"
#include "support/started_window.h"
#include "support/ui_turns.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QScrollBar>
#include <QTimer>
#include <QWindow>
#include <QWheelEvent>

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

using namespace std::chrono_literals;
using nas::bench::failBench;
using nas::bench::waitUntil;

int listItems() { return nas::bench::positiveSetting("NAS_WHEEL_ITEMS", 1000); }

nas::bench::StartedWindow& window() {
    static auto* instance = [] {
        auto* w = new nas::bench::StartedWindow;
        const QString items = QString::number(listItems());
        if (w->start({"--photos", items, "--large-video-library", items, "--music-tracks", items, "--music-albums", "1"})) {
            w->root->resize(1600, 1000);
            w->signIn();
        }
        return w;
    }();
    return *instance;
}

// Lets the event loop run for `span` with one timer for the whole wait (a polling wait would wake the loop itself).
void idleFor(std::chrono::milliseconds span) {
    QEventLoop loop;
    QTimer::singleShot(span, &loop, &QEventLoop::quit);
    loop.exec();
}

QString shownError(QWidget* page) {
    for (auto* state : page->findChildren<nas::ui::NasErrorState*>())
        if (state->isVisible()) return state->message();
    if (auto* host = nas::ui::NasSnackHost::of(page); host && host->isShowing() && host->currentOptions().error) return host->currentText();
    return {};
}

void BM_HomeIdle(benchmark::State& state) {
    auto& w = window();
    if (!w.failure.empty()) return failBench(state, w.failure.c_str());
    for (auto _ : state) {
        w.shell()->open(nas::AppPageTable::kHome);
        idleFor(5s);  // the home page's first loads end
        const auto span = std::chrono::seconds(nas::bench::positiveSetting("NAS_WHEEL_IDLE_S", 10));
        const double cpuBefore = nas::bench::processCpuSeconds();
        const qint64 sleepsBefore = nas::bench::processSleeps();
        nas::bench::UiTurns turns;
        if (!turns.measuring()) return failBench(state, "the UI thread's main loop is not glib's: nothing to measure by");
        QElapsedTimer wall;
        wall.start();
        idleFor(span);
        const double seconds = nas::bench::seconds(wall);
        state.counters["ui_wakeups_per_s"] = double(turns.figures().wakeups) / seconds;
        state.counters["ui_cpu_pct"] = 100 * double(turns.figures().busyNs) / 1e9 / seconds;
        state.counters["process_wakeups_per_s"] = double(nas::bench::processSleeps() - sleepsBefore) / seconds;
        state.counters["process_cpu_pct"] = 100 * (nas::bench::processCpuSeconds() - cpuBefore) / seconds;
        const QString error = shownError(w.shell()->pageFor(nas::AppPageTable::kHome));
        if (!error.isEmpty()) {
            std::fprintf(stderr, "home: %s\n", qPrintable(error));
            return failBench(state, "the home page shows an error");
        }
    }
}

// The largest scrollable list shown in `page`: the one the user scrolls. Every main list is a tile grid (the photo
// page's year rail scrolls too, and shows before a large timeline's first page).
nas::ui::NasTileGrid* shownList(QWidget* page) {
    nas::ui::NasTileGrid* best = nullptr;
    const auto area = [](const QWidget* w) { return w->width() * w->height(); };
    for (auto* list : page->findChildren<nas::ui::NasTileGrid*>()) {
        // A page still being laid out gives its lists no height yet.
        if (!list->isVisible() || list->viewport()->height() < 100 || list->verticalScrollBar()->maximum() <= 0) continue;
        if (!best || area(list->viewport()) > area(best->viewport())) best = list;
    }
    return best;
}

// A main list: how to open it in the signed-in window, and where it shows (the app's page itself, or a page over it).
struct MainList {
    const char* name;
    QString app;
    std::function<void(QWidget* appPage)> open;
    std::function<QWidget*(QWidget* appPage)> shownIn = [](QWidget* appPage) { return appPage; };
};

void selectNav(QWidget* appPage, const QString& id) {
    if (auto* nav = appPage->findChild<nas::AppNavShell*>()) nav->select(id);
}

const MainList kLists[] = {
    {"photo_timeline", QStringLiteral("photo"), [](QWidget* p) { selectNav(p, QStringLiteral("timeline")); }},
    // The stand-in's --large-video-library.
    {"video_grid", QStringLiteral("video"), [](QWidget* p) { selectNav(p, QStringLiteral("lib:lib-huge")); }},
    {"music_songs", QStringLiteral("music"), [](QWidget* p) { selectNav(p, QStringLiteral("songs")); }},
    {"album_tracks", QStringLiteral("music"),
     [](QWidget* p) {
         // From the songs, once they are there (the area's start shows its last page and closes open details).
         selectNav(p, QStringLiteral("songs"));
         waitUntil([p] { return shownList(p) != nullptr; }, 60s);
         nas::music::MusicDetailRouter::instance()->open({nas::music::MusicDetailKind::album, QStringLiteral("Album 0"), {}, 0});
     },
     [](QWidget* appPage) -> QWidget* {
         // The page class declares no meta-object of its own, so it is told by its C++ type.
         for (auto* widget : appPage->findChildren<QWidget*>())
             if (dynamic_cast<nas::music::AlbumDetailPage*>(widget) && widget->isVisible()) return widget;
         return nullptr;
     }},
};

// The rows of the list's model, where it has one the benchmark can read.
int listRows(nas::ui::NasTileGrid* list) { return list->model() ? list->model()->rowCount() : -1; }

// Sends wheel events over the middle of `list` at a steady rate.
class SteadyWheel {
public:
    explicit SteadyWheel(QAbstractScrollArea* list) : _list(list) {
        const int notches = nas::bench::positiveSetting("NAS_WHEEL_NOTCHES", 0);
        const int lines = std::max(1, QApplication::wheelScrollLines() * list->verticalScrollBar()->singleStep());
        _delta = 120 * (notches > 0 ? notches : int(std::ceil(double(list->viewport()->height()) / lines)));
        _timer.setTimerType(Qt::PreciseTimer);
        _timer.setInterval(1000 / nas::bench::positiveSetting("NAS_WHEEL_HZ", 60));
        QObject::connect(&_timer, &QTimer::timeout, [this] { send(); });
        _timer.start();
    }

private:
    void send() {
        if (!_list) return;
        QWidget* top = _list->window();
        QWindow* handle = top->windowHandle();
        if (!handle) return;
        const QPoint local = _list->viewport()->mapTo(top, _list->viewport()->rect().center());
        // Posted to the window as the window system's wheel reaches it: the window finds the widget under the pointer.
        QCoreApplication::postEvent(handle, new QWheelEvent(QPointF(local), QPointF(top->mapToGlobal(local)), QPoint(), QPoint(0, -_delta),
                                                            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false));
    }

    QPointer<QAbstractScrollArea> _list;
    int _delta = 120;
    QTimer _timer;
};

void BM_WheelList(benchmark::State& state, const MainList& list) {
    auto& w = window();
    if (!w.failure.empty()) return failBench(state, w.failure.c_str());
    for (auto _ : state) {
        w.shell()->open(list.app);
        QWidget* page = w.shell()->pageFor(list.app);
        if (!page) return failBench(state, "the shell built no page");
        // Opening: the longest stretch from the choice to a second after the list is there (the first open of the
        // page in this process, and for the album the first album page).
        nas::ui::NasTileGrid* shown = nullptr;
        const auto findList = [&] {
            QWidget* where = list.shownIn(page);
            return where ? shownList(where) : nullptr;
        };
        {
            nas::bench::UiTurns opening;
            list.open(page);
            if (!waitUntil([&] { return (shown = findList()) != nullptr; }, 60s)) return failBench(state, "the list did not show");
            idleFor(1s);
            state.counters["open_longest_ms"] = double(opening.figures().longestStretchNs) / 1e6;
        }
        shown = findList();
        if (!shown) return failBench(state, "the list went away");
        QPointer<nas::ui::NasTileGrid> alive(shown);
        QScrollBar* bar = shown->verticalScrollBar();

        // Wheels until the end stays the end: at the bottom, a further page has a few seconds to make the list longer.
        // The figures are those of the moment the last end was reached.
        nas::bench::UiTurns turns;
        if (!turns.measuring()) return failBench(state, "the UI thread's main loop is not glib's: nothing to measure by");
        if (qEnvironmentVariableIsSet("NAS_WHEEL_SHOW_LIST"))
            std::fprintf(stderr, "%s: %s %dx%d, at %d, scrolls to %d\n", list.name, shown->metaObject()->className(), shown->viewport()->width(), bar->value(),
                         shown->viewport()->height(), bar->maximum());
        QElapsedTimer wall;
        wall.start();
        nas::bench::UiTurns::Figures atEnd;
        double secondsAtEnd = 0;
        int endReached = -1;
        {
            SteadyWheel wheel(shown);
            QElapsedTimer atBottom;
            QElapsedTimer still;  // since the list last moved
            still.start();
            int lastValue = bar->value();
            const bool ended = waitUntil(
                [&] {
                    if (!alive || still.elapsed() > 20000) return true;
                    if (bar->value() != lastValue) {
                        lastValue = bar->value();
                        still.restart();
                    }
                    if (bar->value() < bar->maximum()) return false;
                    if (bar->maximum() != endReached) {
                        endReached = bar->maximum();
                        atEnd = turns.figures();
                        secondsAtEnd = nas::bench::seconds(wall);
                        atBottom.start();
                    }
                    return atBottom.elapsed() > 5000;
                },
                30min);
            if (!ended || !alive || still.elapsed() > 20000) {
                if (alive)
                    std::fprintf(stderr, "%s: stopped at %d of %d after %.1f s, %d rows\n", list.name, bar->value(), bar->maximum(),
                                 nas::bench::seconds(wall), listRows(shown));
                return failBench(state, "the list did not reach its end");
            }
        }
        state.counters["scroll_s"] = secondsAtEnd;
        state.counters["ui_cpu_pct"] = 100 * double(atEnd.busyNs) / 1e9 / secondsAtEnd;
        state.counters["over_frame"] = double(atEnd.stretchesOverFrame);
        state.counters["over_frame_per_s"] = double(atEnd.stretchesOverFrame) / secondsAtEnd;
        state.counters["longest_ms"] = double(atEnd.longestStretchNs) / 1e6;
        state.counters["rows"] = listRows(shown);
        state.counters["rss_MB"] = double(nas::bench::statusBytes("VmRSS:")) / (1024.0 * 1024.0);
        state.counters["peak_rss_MB"] = double(nas::bench::statusBytes("VmHWM:")) / (1024.0 * 1024.0);
        // What of that is memory freed but still held by the allocator (given back here, as glibc does only at times).
        malloc_trim(0);
        state.counters["rss_trimmed_MB"] = double(nas::bench::statusBytes("VmRSS:")) / (1024.0 * 1024.0);
        const QString error = shownError(page);
        if (!error.isEmpty()) {
            std::fprintf(stderr, "%s: %s\n", list.name, qPrintable(error));
            return failBench(state, "the page shows an error");
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (!nas::bench::useFreshHome()) return 1;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VidiZovOs"));
    nas::bench::prepareAsTheProgramStarts();
    nas::registerFeaturePages();
    benchmark::RegisterBenchmark("BM_HomeIdle", BM_HomeIdle)->Unit(benchmark::kMillisecond)->Iterations(1);
    for (const MainList& list : kLists) {
        if (!nas::AppShell::shellIds().contains(list.app)) continue;
        benchmark::RegisterBenchmark((std::string("BM_WheelList/") + list.name).c_str(), [&list](benchmark::State& state) { BM_WheelList(state, list); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    }
    const int status = nas::bench::runBenchmarks(argc, argv);
    auto* w = &window();
    delete w->root.data();
    // The stand-in server program ends with its peer.
    delete w;
    return status;
}
