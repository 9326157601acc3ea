// The video home against the stand-in server in this process (its libraries, the offline one and the 1,500-picture
// library among them): the page loaded from its three answers on loopback and every row painted, and the rows built
// again from answers already held and painted (what follows the answers of every load). Goal: every row painted
// within 300 ms of the answers.
#include "features/video/cards/video_poster_card.h"
#include "features/video/shell/video_home_page.h"
#include "nas_ui/images/nas_image_loader.h"
#include "support/bench_main.h"
#include "support/bench_peer.h"
#include "support/loop_probe.h"
#include "support/image_session.h"
#include "testserver/data/video_home_sources.h"
#include "testserver/data/video_library.h"
#include "testserver/data/video_picture_library.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QScrollArea>
#include <QTimer>

#include <functional>

namespace {

using namespace std::chrono_literals;
using nas::bench::failBench;

struct Fixture : nas::bench::ImageSession {
    bool start() {
        if (!ImageSession::start()) return false;
        std::lock_guard lock(peer.server.state().mutex);
        testserver::addVideoPictureLibrary(peer.server.state().slot<testserver::VideoLibrary>());
        testserver::addVideoHomeSources(peer.server.state());
        return true;
    }
};

// Lays out what the rows added and paints the whole window at once.
void paintNow(QWidget& window) {
    QApplication::processEvents();
    window.repaint();
}

// Runs `begin` and the event loop until `home` has built all its rows (those below the first screen come over later
// turns); false when it did not within the limit.
bool runUntilRowsBuilt(nas::VideoHomePage* home, const std::function<void()>& begin) {
    QEventLoop loop;
    bool built = false;
    QObject::connect(home, &nas::VideoHomePage::rowsBuilt, &loop, [&] {
        built = true;
        loop.quit();
    });
    QTimer::singleShot(30s, &loop, &QEventLoop::quit);
    begin();
    if (!built) loop.exec();
    return built;
}

int rowsOf(const nas::VideoHomePage& home) { return int(home.findChildren<QScrollArea*>(QStringLiteral("videoHomeStrip")).size()); }

void BM_HomeRowsPainted(benchmark::State& state) {
    Fixture f;
    if (!f.start()) return failBench(state, "the stand-in server did not start");
    double loadedMs = 0, afterAnswersMs = 0, worstAfterAnswersMs = 0;
    nas::bench::GapStats stalls;
    qint64 ticks = 0;
    int rows = 0, cards = 0;
    for (auto _ : state) {
        f.loader->clearCache();
        QWidget window;
        window.resize(1280, 800);
        window.show();
        nas::bench::LoopProbe probe;
        QElapsedTimer clock;
        clock.start();
        auto* home = new nas::VideoHomePage(*f.peer.session, {}, &window, f.loader.get());
        home->resize(1280, 800);
        home->show();
        if (!runUntilRowsBuilt(home, [] {}) || home->error()) return failBench(state, "the home did not load");
        paintNow(window);
        loadedMs += double(clock.nsecsElapsed()) / 1e6;
        stalls.merge(probe.stats());
        ticks += probe.ticks();
        rows = rowsOf(*home);
        cards = int(home->findChildren<nas::VideoPosterCard*>().size());
        if (rows < 4) return failBench(state, "the home showed fewer rows than the stand-in has");

        // A narrower window builds every row again from the answers held (the recommendation cards change size).
        QElapsedTimer rebuild;
        rebuild.start();
        if (!runUntilRowsBuilt(home, [&] {
                window.resize(1000, 800);
                home->resize(1000, 800);
            }))
            return failBench(state, "the narrower home was not built again");
        paintNow(window);
        const double ms = double(rebuild.nsecsElapsed()) / 1e6;
        afterAnswersMs += ms;
        worstAfterAnswersMs = std::max(worstAfterAnswersMs, ms);
        if (rowsOf(*home) != rows) return failBench(state, "the rebuilt home lost rows");
    }
    if (ticks == 0) return failBench(state, "the probe timer never ran");
    const double runs = double(state.iterations());
    state.counters["loaded_and_painted_ms"] = loadedMs / runs;
    state.counters["rows_painted_after_answers_ms"] = afterAnswersMs / runs;
    state.counters["worst_after_answers_ms"] = worstAfterAnswersMs;
    nas::bench::reportStall(state, "longest_stall_ms", stalls);
    state.counters["rows"] = rows;
    state.counters["poster_cards"] = cards;
}
BENCHMARK(BM_HomeRowsPainted)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

NAS_BENCHMARK_WIDGETS_MAIN()
