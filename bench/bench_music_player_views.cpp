// The music area's player views over the stand-in server on loopback:
// - the stage with a 200-line word-timed lyric: one position tick (the lyric column follows and the stage
//   repaints what changed) takes "worst_tick_ms" at most (goal 8 ms) of wall time, "median_tick_ms" typically,
//   and "worst_tick_cpu_ms" of the UI thread's own processor time (the machine may be busy with other work);
//   the backdrop is blurred "blurs" times for one cover (goal 1, off the UI thread), and while the disc turns and the position ticks no event loop slice is longer
//   than "worst_slice_ms" (goal 16 ms);
// - the now-playing drawer over a queue of 10,000 songs: opening it ("open_ms", goal 100 ms: the list
//   built and first painted as it starts to slide in), and scrolling and jumping through it once in place
//   ("worst_step_ms", goal 16 ms; "worst_step_cpu_ms" of the UI thread's own processor time).
#include "features/music/player_views/lyric_block.h"
#include "features/music/player_views/now_playing_drawer.h"
#include "features/music/player_views/stage/stage_sheet.h"
#include "features/music/playback/playback_engine.h"
#include "features/music/shell/play_service/controller/music_play_service_controller.h"
#include "support/bench_main.h"
#include "support/music_stage.h"
#include "support/run_task.h"
#include "support/slice_probe.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QListView>
#include <QScrollBar>

#include <algorithm>
#include <ctime>

namespace {

using namespace nas::music;
using nas::bench::MusicStage;

// An engine that opens at once and reports what the benchmark emits.
class QuietEngine : public PlaybackEngine {
public:
    using PlaybackEngine::PlaybackEngine;
    QCoro::Task<void> open(QString, Micros) override { co_return; }
    void play() override { emit playingChanged(true); }
    void pause() override { emit playingChanged(false); }
    void seek(Micros) override {}
    void setRate(double) override {}
    void setVolume(double) override {}
    void setLoop(PlaybackLoop) override {}
};

struct Player {
    QuietEngine* engine = nullptr;
    std::unique_ptr<MusicPlayServiceController> service;

    Player() {
        service = std::make_unique<MusicPlayServiceController>([this](QObject* owner) { return engine = new QuietEngine(owner); });
        service->setAudioCacheEnabled(false);
        service->onInit();
    }
    bool playQueue(int size) {
        std::vector<MusicListItem> queue;
        for (int i = 0; i < size; ++i) {
            MusicListItem e;
            e.id = 500000 + i;
            e.path = QStringLiteral("/music/bench");
            e.filename = QStringLiteral("Bench Song %1.mp3").arg(i);
            e.fullPath = e.path + QLatin1Char('/') + e.filename;
            e.artist = QStringLiteral("Bench Quartet");
            queue.push_back(e);
        }
        nas::test::runTask(service->playFromList(queue, queue[size_t(size / 2)]));
        if (!engine) return false;
        emit engine->durationChanged(std::chrono::minutes(20));
        emit engine->playingChanged(true);
        return true;
    }
};

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// One player for the program, as in the application.
Player& sharedPlayer() {
    static Player* player = new Player;
    return *player;
}

QString wordTimedLyric(int lines) {
    QString text;
    for (int i = 0; i < lines; ++i) {
        const int start = i * 5000;
        const auto stamp = [](int ms) {
            return QStringLiteral("%1:%2.%3").arg(ms / 60000, 2, 10, QLatin1Char('0')).arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
                .arg(ms % 1000, 3, 10, QLatin1Char('0'));
        };
        text += QStringLiteral("[%1]").arg(stamp(start).left(8));
        for (int w = 0; w < 6; ++w) text += QStringLiteral("<%1>word%2 ").arg(stamp(start + w * 700)).arg(w);
        text += QStringLiteral("<%1>\n[%2]translation of line %3\n").arg(stamp(start + 4500), stamp(start).left(8)).arg(i);
    }
    return text;
}

void BM_StageWordLyricTick(benchmark::State& state) {
    MusicStage::shared();
    Player& player = sharedPlayer();
    if (!player.playQueue(3)) return nas::bench::failBench(state, "the player did not start");
    MusicPlayCtrlFullScreenSheet sheet(*player.service, {});
    sheet.resize(1400, 900);
    sheet.show();
    const MusicListItem current = player.service->playlist()[size_t(player.service->currentIndex())];
    player.service->applyLyricOverride(current.playablePath(), wordTimedLyric(200));
    if (!nas::test::spinUntil([&] { return sheet.lyricBlock()->pane() == MusicPlayCtrlFullScreenLyricBlock::Pane::wordTimed; }))
        return nas::bench::failBench(state, "the word-timed lyric did not load");
    if (sheet.lyricBlock()->controller().lineCount() != 200) return nas::bench::failBench(state, "the lyric is not 200 lines");
    if (!nas::test::spinUntil([&] { return sheet.backdropBlurs() >= 1; })) return nas::bench::failBench(state, "no backdrop");
    double worstTick = 0, worstCpu = 0;
    nas::bench::GapStats slices;
    std::vector<double> ticks;
    qint64 position = 0;
    for (auto _ : state) {
        nas::bench::SliceProbe probe;
        for (int tick = 0; tick < 400; ++tick) {
            position += 250;
            QElapsedTimer clock;
            clock.start();
            const double cpu = threadCpuMs();
            emit player.engine->positionChanged(std::chrono::milliseconds(position));
            const double emitted = clock.nsecsElapsed() / 1e6;
            // What a tick leaves to paint (the lyric line, the times, the seek bar), painted at once.
            QApplication::processEvents();
            const double ms = clock.nsecsElapsed() / 1e6;
            worstCpu = std::max(worstCpu, threadCpuMs() - cpu);
            ticks.push_back(ms);
            if (std::getenv("BENCH_TRACE") && ms > 8) std::fprintf(stderr, "tick %d: %.1f ms, %.1f ms before painting (line %d)\n", tick, ms, emitted, sheet.lyricBlock()->controller().activeIndex());
            worstTick = std::max(worstTick, ms);
            probe.note();
            // Let the disc turn and the scroll animate between ticks (the loop sleeps until its next event).
            QEventLoop pause;
            QTimer::singleShot(4, &pause, &QEventLoop::quit);
            pause.exec();
        }
        slices.merge(probe.stats());
    }
    state.counters["worst_tick_ms"] = worstTick;
    std::sort(ticks.begin(), ticks.end());
    state.counters["median_tick_ms"] = ticks.empty() ? 0 : ticks[ticks.size() / 2];
    state.counters["worst_tick_cpu_ms"] = worstCpu;
    nas::bench::reportStall(state, "worst_slice_ms", slices);
    state.counters["blurs"] = sheet.backdropBlurs();
    state.counters["active_line"] = sheet.lyricBlock()->controller().activeIndex();
}
BENCHMARK(BM_StageWordLyricTick)->Iterations(2)->Unit(benchmark::kMillisecond);

void BM_NowPlayingDrawer10000(benchmark::State& state) {
    MusicStage::shared();
    Player& player = sharedPlayer();
    if (!player.playQueue(10000)) return nas::bench::failBench(state, "the player did not start");
    QWidget window;
    window.resize(1200, 800);
    window.show();
    double worstOpen = 0, worstStep = 0, worstStepCpu = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        auto shown = MusicPlayCtrlFullScreenPlaylistDrawer::show(&window, *player.service, {});
        auto* drawer = window.findChild<MusicPlayCtrlFullScreenPlaylistDrawer*>();
        if (!drawer) return nas::bench::failBench(state, "the drawer did not open");
        QApplication::processEvents();
        window.repaint();
        worstOpen = std::max(worstOpen, clock.nsecsElapsed() / 1e6);
        if (drawer->list()->model()->rowCount() != 10000) return nas::bench::failBench(state, "the list is not 10,000 rows");
        // Scrolling is measured once it has slid in.
        if (!nas::test::spinUntil([&] { return drawer->panel()->geometry().right() == window.width() - 1; }))
            return nas::bench::failBench(state, "the drawer did not slide in");
        QListView* list = drawer->list();
        QScrollBar* bar = list->verticalScrollBar();
        for (int step = 0; step < 60; ++step) {
            QElapsedTimer one;
            one.start();
            const double cpu = threadCpuMs();
            bar->setValue(bar->value() + list->viewport()->height() / 2);
            list->viewport()->repaint();
            worstStep = std::max(worstStep, one.nsecsElapsed() / 1e6);
            worstStepCpu = std::max(worstStepCpu, threadCpuMs() - cpu);
        }
        for (const int row : {0, 9999, 2500, 7500}) {
            QElapsedTimer one;
            one.start();
            const double cpu = threadCpuMs();
            list->scrollTo(list->model()->index(row, 0), QAbstractItemView::PositionAtCenter);
            list->viewport()->repaint();
            worstStep = std::max(worstStep, one.nsecsElapsed() / 1e6);
            worstStepCpu = std::max(worstStepCpu, threadCpuMs() - cpu);
        }
        drawer->close();
        nas::test::runTask(std::move(shown));
    }
    state.counters["open_ms"] = worstOpen;
    state.counters["worst_step_ms"] = worstStep;
    state.counters["worst_step_cpu_ms"] = worstStepCpu;
}
BENCHMARK(BM_NowPlayingDrawer10000)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

NAS_BENCHMARK_WIDGETS_MAIN()
