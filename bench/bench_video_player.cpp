// The video player page against the stand-in server on loopback:
// - the first frame drawn after the page is opened (direct file and transcode session; OpenGL, so run it under
//   xvfb-run -a), median and worst of 20;
// - the longest event-loop stall of the process's first open over the video home, as the application opens it;
// - the longest event-loop stall while the page takes 20 seeks, a quality switch, 5 far seeks that start new
//   sessions, and closes;
// - moving to the next playlist entry: the first engine is paused before the second opens, and gone after;
// - the same stalls for the picture surfaces alone (OpenGL on the UI thread, and libmpv's software renderer on a
//   thread of its own), playing the film from a local file;
// - the active cue text among 20,000 cues per position report, and a search per keystroke;
// - the peak memory of 10 minutes of playback next to the demuxer's cap.
#include "core/api_session.h"
#include "core/audio_focus.h"
#include "core/credential_store.h"
#include "core/player/mpv_handle_reaper.h"
#include "core/player/mpv_player.h"
#include "core/player/surface/mpv_threaded_video_surface.h"
#include "core/player/surface/mpv_video_surface.h"
#include "core/player/surface/video_surface_choice.h"
#include "features/video/player/cue_index.h"
#include "features/video/player/player_page.h"
#include "features/video/player/player_page_state.h"
#include "features/video/player_stand_in_args.h"
#include "features/video/shell/video_home_page.h"
#include "nas_core/i18n.h"
#include "nas_ui/images/nas_image_loader.h"
#include "shell/full_window_route.h"
#include "support/bench_main.h"
#include "support/bench_peer.h"
#include "support/loop_probe.h"
#include "support/program_start.h"
#include "support/run_task.h"
#include "support/temp_settings.h"
#include "testserver/data/media_clips.h"
#include "testserver/data/video_home_sources.h"
#include "testserver/test_server.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QOpenGLContext>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <random>
#include <type_traits>
#include <vector>

namespace {

using namespace std::chrono_literals;
using nas::bench::waitUntil;

// The stand-in server with a signed-in user, shared by every benchmark of the program.
struct Stage {
    testserver::TestServer server;
    nas::test::TempSettings settings;
    nas::MemoryCredentialStore keychain;
    std::unique_ptr<nas::ApiSession> session;
    nas::AudioFocus focus;
    qint64 nowMs = 1'000'000;  // the page's clock: far seeks are spaced by it
    bool ready = false;

    Stage() {
        if (!server.start()) return;
        server.createUser(QStringLiteral("bench"), QStringLiteral("bench-pass-1"), true);
        settings.loadFrom(R"({"guide.seen.v1":true})");
        session = std::make_unique<nas::ApiSession>(settings.store, keychain);
        session->configure(server.baseUrl());
        nas::test::runTask(session->login(QStringLiteral("bench"), QStringLiteral("bench-pass-1")));
        nas::I18n::instance().setLoader(nas::loadLocaleAsset);
        nas::test::runTask(nas::I18n::instance().load(QStringLiteral("en-US")));
        ready = true;
    }

    nas::PlayerEnvironment environment(bool picture) {
        nas::PlayerEnvironment env;
        env.engine = nas::PlayerEnvironment::applicationEngine();
        env.session = session.get();
        env.settings = &settings.store;
        env.focus = &focus;
        env.engine.videoOutput = picture ? QStringLiteral("libmpv") : QStringLiteral("null");
        env.engine.audioOutput = QStringLiteral("null");
        env.clockMs = [this] { return nowMs; };
        return env;
    }

    nas::PlayerPageArgs directArgs(const QString& itemId) { return nas::test::directPlayerArgs(*session, server.baseUrl(), itemId); }
    std::optional<nas::PlayerPageArgs> sessionArgs(const QString& itemId) {
        return nas::test::sessionPlayerArgs(*session, server.baseUrl(), itemId);
    }
};

Stage& stage() {
    static Stage* instance = new Stage;
    return *instance;
}

bool prepared(benchmark::State& state) {
    if (!testserver::mediaClip("film.mp4")) {
        nas::bench::failBench(state, "no media clips: ffmpeg is missing (scripts/setup)");
        return false;
    }
    if (!stage().ready) {
        nas::bench::failBench(state, "the stand-in server did not start");
        return false;
    }
    return true;
}

bool hasOpenGl() {
    QOpenGLContext probe;
    return probe.create();
}

bool playing(const nas::PlayerPage& page) {
    const nas::MpvPlayer* p = page.state().player();
    return p->isLoaded() && p->position() > 0.2;
}

// Reports the phase that ends (its longest stall and p99) and starts watching the next one.
void nextPhase(benchmark::State& state, const std::string& name, std::unique_ptr<nas::bench::LoopProbe>& probe) {
    nas::bench::reportStall(state, name, probe->stats());
    probe = std::make_unique<nas::bench::LoopProbe>();
}

void reportSamples(benchmark::State& state, std::vector<double> ms) {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["worst_ms"] = ms.back();
}

void BM_FirstFrame(benchmark::State& state, bool session) {
    if (!prepared(state)) return;
    if (!hasOpenGl()) return nas::bench::failBench(state, "no OpenGL: run under xvfb-run -a");
    Stage& s = stage();
    QWidget window;
    window.resize(1280, 720);
    window.show();
    std::vector<double> samples;
    for (auto _ : state) {
        // What the caller had before it opened the page is not counted.
        const std::optional<nas::PlayerPageArgs> made = session ? s.sessionArgs(QStringLiteral("m8")) : s.directArgs(QStringLiteral("m8"));
        if (!made) return nas::bench::failBench(state, "the session stayed pending");
        const nas::PlayerPageArgs& args = *made;
        QElapsedTimer clock;
        clock.start();
        auto* page = new nas::PlayerPage(args, s.environment(true), &window);
        page->setGeometry(window.rect());
        page->show();
        QWidget* surface = nas::findVideoSurface(page);
        if (!surface) return nas::bench::failBench(state, "the page has no video surface");
        if (!waitUntil([&] { return nas::framesDrawnBy(surface) > 0; }, 30s)) return nas::bench::failBench(state, "no frame was drawn");
        const double seconds = clock.nsecsElapsed() / 1e9;
        state.SetIterationTime(seconds);
        samples.push_back(seconds * 1000);
        delete page;
        nas::waitForMpvHandlesDestroyed(30s);
    }
    reportSamples(state, samples);
}

// The counters are the longest stall of each phase and its p99; the goal is a frame, 16 ms.
void BM_LoopStallsWhileSeekingSwitchingAndClosing(benchmark::State& state, bool picture) {
    if (!prepared(state)) return;
    if (picture && !hasOpenGl()) return nas::bench::failBench(state, "no OpenGL: run under xvfb-run -a");
    Stage& s = stage();
    QWidget window;
    window.resize(1280, 720);
    window.show();
    for (auto _ : state) {
        const nas::PlayerPageArgs args = s.directArgs(QStringLiteral("m8"));
        auto probe = std::make_unique<nas::bench::LoopProbe>();
        auto* page = new nas::PlayerPage(args, s.environment(picture), &window);
        page->setGeometry(window.rect());
        page->show();
        nas::PlayerPageState& p = page->state();
        if (!waitUntil([&] { return playing(*page); }, 30s)) return nas::bench::failBench(state, "the direct stream did not play");
        nextPhase(state, "open_ms", probe);
        std::mt19937 random(7);
        for (int i = 0; i < 20; ++i) {
            const qint64 target = std::uniform_int_distribution<qint64>(0, 110'000)(random);
            nas::test::runTask(p.seekTo(target));
            waitUntil([&] { return std::abs(p.absPositionMs() - target) < 1500; }, 3s);
        }
        nextPhase(state, "seeks_ms", probe);
        nas::test::runTask(p.switchQuality(QStringLiteral("480p_1m")));
        if (!waitUntil([&] { return p.transcoding() && playing(*page); }, 30s)) return nas::bench::failBench(state, "the switch did not play");
        nextPhase(state, "switch_ms", probe);
        for (const qint64 target : {100'000, 20'000, 80'000, 40'000, 60'000}) {
            s.nowMs += 2500;
            nas::test::runTask(p.seekTo(target));
            if (!waitUntil([&] { return !p.jumping() && playing(*page); }, 30s)) return nas::bench::failBench(state, "a far seek did not play");
        }
        nextPhase(state, "jumps_ms", probe);
        delete page;
        QElapsedTimer settle;
        settle.start();
        waitUntil([&] { return settle.elapsed() > 300; }, 1s);
        nextPhase(state, "close_ms", probe);
        nas::waitForMpvHandlesDestroyed(30s);
    }
}

// The process's first open of the player with its picture, the way the application opens it: over the video home,
// which was loaded and painted before, in a route of the window. The stall is the player's own, not that of the
// process's first page (its fonts and styles). Run it alone, first in its process.
void BM_FirstOpenOverTheVideoHome(benchmark::State& state) {
    if (!prepared(state)) return;
    Stage& s = stage();
    {
        std::lock_guard lock(s.server.state().mutex);
        testserver::addVideoHomeSources(s.server.state());
    }
    nas::ui::NasImageLoader images([&s] { return nas::ui::NasImageLoader::Session{QUrl(s.session->baseUrl()), s.session->authHeaders()}; },
                                   nas::ui::NasImageLoader::Options{});
    QWidget window;
    window.resize(1280, 720);
    window.show();
    auto* home = new nas::VideoHomePage(*s.session, {}, &window, &images);
    home->setGeometry(window.rect());
    bool built = false;
    QObject::connect(home, &nas::VideoHomePage::rowsBuilt, [&] { built = true; });
    home->show();
    if (!waitUntil([&] { return built; }, 30s)) return nas::bench::failBench(state, "the video home did not load");
    QElapsedTimer settle;
    settle.start();
    waitUntil([&] { return settle.elapsed() > 1000; }, 2s);  // its pictures come in and are painted
    for (auto _ : state) {
        auto probe = std::make_unique<nas::bench::LoopProbe>();
        auto* page = new nas::PlayerPage(s.directArgs(QStringLiteral("m8")), s.environment(true));
        nas::FullWindowRoute::open(home, page);
        if (!waitUntil([&] { return playing(*page); }, 30s)) return nas::bench::failBench(state, "the direct stream did not play");
        nextPhase(state, "open_ms", probe);
        delete page;
        nas::waitForMpvHandlesDestroyed(30s);
    }
}

// The longest stalls (and p99) while a surface opens the film, takes 20 seeks and closes, and the frames it showed.
// The surface opens in a window that is on screen and painted already, as a player page's window is.
template <class Surface>
void BM_SurfaceStalls(benchmark::State& state) {
    const std::string* film = testserver::mediaClip("film.mp4");
    if (!film) return nas::bench::failBench(state, "no media clips: ffmpeg is missing (scripts/setup)");
    if (std::is_same_v<Surface, nas::MpvVideoSurface> && !hasOpenGl()) return nas::bench::failBench(state, "no OpenGL: run under xvfb-run -a");
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("film.mp4")));
    if (!file.open(QIODevice::WriteOnly) || file.write(film->data(), qint64(film->size())) != qint64(film->size()))
        return nas::bench::failBench(state, "cannot write the film");
    file.close();
    QWidget window;
    window.resize(1280, 720);
    window.show();
    QElapsedTimer painted;
    painted.start();
    waitUntil([&] { return painted.elapsed() > 300; }, 1s);
    for (auto _ : state) {
        auto probe = std::make_unique<nas::bench::LoopProbe>();
        nas::MpvPlayerOptions options;
        options.videoOutput = QStringLiteral("libmpv");
        options.audioOutput = QStringLiteral("null");
        options.localFolders = {dir.path()};
        auto* player = new nas::MpvPlayer(options);
        auto* surface = new Surface(player, &window);
        surface->setGeometry(window.rect());
        surface->show();
        player->open(file.fileName());
        if (!waitUntil([&] { return surface->framesDrawn() > 0 && player->position() > 0.2; }, 30s))
            return nas::bench::failBench(state, "no frame was drawn");
        nextPhase(state, "open_ms", probe);
        const int framesBefore = surface->framesDrawn();
        QElapsedTimer seeking;
        seeking.start();
        std::mt19937 random(7);
        for (int i = 0; i < 20; ++i) {
            const double target = std::uniform_int_distribution<int>(0, 110)(random);
            player->seek(target);
            waitUntil([&] { return std::abs(player->position() - target) < 1.5; }, 3s);
        }
        waitUntil([&] { return seeking.elapsed() > 5000; }, 6s);  // at least 5 s of frames to count
        state.counters["frames_per_s"] = (surface->framesDrawn() - framesBefore) / nas::bench::seconds(seeking);
        nextPhase(state, "seeks_ms", probe);
        // As a page closes: its player first, then its surface.
        delete player;
        delete surface;
        QElapsedTimer settle;
        settle.start();
        waitUntil([&] { return settle.elapsed() > 300; }, 1s);
        nextPhase(state, "close_ms", probe);
        nas::waitForMpvHandlesDestroyed(30s);
    }
}

void BM_NextPlaylistEntry(benchmark::State& state) {
    if (!prepared(state)) return;
    Stage& s = stage();
    QWidget window;
    window.resize(1280, 720);
    window.show();
    auto* opener = new QWidget(&window);
    opener->setGeometry(window.rect());
    opener->show();
    for (auto _ : state) {
        auto* page = new nas::PlayerPage(s.directArgs(QStringLiteral("m8")), s.environment(false));
        nas::FullWindowRoute* route = nas::openFullWindowPage(opener, page);
        if (!waitUntil([&] { return playing(*page) && page->state().hasPlaylist(); }, 30s))
            return nas::bench::failBench(state, "the first entry did not play");
        QElapsedTimer clock;
        clock.start();
        qint64 pausedAt = -1, goneAt = -1, nextOpenAt = -1;
        int handlesAtNextOpen = 0;
        bool firstPausedAtNextOpen = false;
        nas::MpvPlayer* first = page->state().player();
        QObject::connect(first, &nas::MpvPlayer::pausedChanged, [&](bool paused) {
            if (paused && pausedAt < 0) pausedAt = clock.nsecsElapsed();
        });
        QObject::connect(page, &QObject::destroyed, [&] {
            firstPausedAtNextOpen = pausedAt >= 0;
            goneAt = clock.nsecsElapsed();
        });
        page->state().playAdjacent(+1);
        if (!waitUntil([&] { return route->page() != page; }, 30s)) return nas::bench::failBench(state, "the page was not replaced");
        auto* next = qobject_cast<nas::PlayerPage*>(route->page());
        QObject::connect(next->state().player(), &nas::MpvPlayer::fileStarted, [&] {
            if (nextOpenAt >= 0) return;
            nextOpenAt = clock.nsecsElapsed();
            handlesAtNextOpen = nas::liveMpvHandles();
        });
        if (!waitUntil([&] { return playing(*next); }, 30s)) return nas::bench::failBench(state, "the next entry did not play");
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        // 1 when the order held: the first engine paused, then its page went, then the second opened.
        state.counters["paused_before_next_opens"] = pausedAt >= 0 && nextOpenAt > pausedAt && firstPausedAtNextOpen;
        state.counters["first_page_gone_before_next_opens"] = goneAt >= 0 && nextOpenAt > goneAt;
        state.counters["engines_alive_at_next_open"] = handlesAtNextOpen;
        state.counters["next_first_position_ms"] = clock.nsecsElapsed() / 1e6;
        route->dismiss();
        nas::waitForMpvHandlesDestroyed(30s);
    }
}

std::vector<nas::VideoSubtitleCue> manyCues(int count) {
    std::vector<nas::VideoSubtitleCue> cues;
    cues.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const qint64 start = qint64(i) * 2000;
        // Every tenth line overlaps the next one, as karaoke and sign lines do.
        cues.push_back({start, start + (i % 10 == 0 ? 3500 : 1800), QStringLiteral("Line %1 of a rather long film, said by someone").arg(i)});
    }
    std::shuffle(cues.begin(), cues.end(), std::mt19937(3));
    return cues;
}

void BM_ActiveCueText(benchmark::State& state) {
    const nas::CueIndex index(manyCues(int(state.range(0))));
    std::mt19937 random(5);
    std::uniform_int_distribution<qint64> at(0, state.range(0) * 2000);
    for (auto _ : state) benchmark::DoNotOptimize(index.activeText(at(random)));
}

void BM_CueSearchPerKeystroke(benchmark::State& state) {
    const nas::CueIndex index(manyCues(int(state.range(0))));
    const QString typed = QStringLiteral("line 1234 of");
    int length = 0;
    for (auto _ : state) {
        length = length % typed.size() + 1;
        benchmark::DoNotOptimize(index.search(typed.left(length)));
    }
}

void BM_PeakMemoryOfTenMinutes(benchmark::State& state) {
    if (!prepared(state)) return;
    Stage& s = stage();
    const nas::PlayerEnvironment env = s.environment(false);
    for (auto _ : state) {
        const nas::PlayerPageArgs args = s.directArgs(QStringLiteral("m8"));
        nas::bench::resetPeak();
        const qint64 before = nas::bench::statusBytes("VmRSS:");
        QWidget window;
        window.resize(640, 360);
        window.show();
        auto* page = new nas::PlayerPage(args, env, &window);
        page->setGeometry(window.rect());
        page->show();
        nas::PlayerPageState& p = page->state();
        if (!waitUntil([&] { return playing(*page); }, 30s)) return nas::bench::failBench(state, "the stream did not play");
        // Ten minutes of the 2-minute film, looped, played fast.
        nas::test::runTask(p.setLoop(nas::PlayerLoopMode::single));
        nas::test::runTask(p.setRate(16));
        double played = 0, last = p.player()->position();
        QObject::connect(p.player(), &nas::MpvPlayer::positionChanged, [&](double now) {
            if (now > last) played += now - last;
            last = now;
        });
        if (!waitUntil([&] { return played >= 600; }, 300s)) return nas::bench::failBench(state, "ten minutes did not play");
        const qint64 peak = nas::bench::statusBytes("VmHWM:");
        nas::test::runTask(p.setRate(1));
        delete page;
        nas::waitForMpvHandlesDestroyed(30s);
        state.counters["played_s"] = played;
        state.counters["peak_growth_MB"] = double(peak - before) / (1024.0 * 1024.0);
        state.counters["demuxer_cap_MB"] = double(env.engine.demuxerCacheBytes + env.engine.demuxerBackBytes) / (1024.0 * 1024.0);
    }
}

}  // namespace

BENCHMARK(BM_FirstOpenOverTheVideoHome)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_FirstFrame, direct_mp4, false)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(BM_FirstFrame, session_stream, true)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(BM_LoopStallsWhileSeekingSwitchingAndClosing, picture, true)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_LoopStallsWhileSeekingSwitchingAndClosing, no_picture, false)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_TEMPLATE(BM_SurfaceStalls, nas::MpvVideoSurface)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_TEMPLATE(BM_SurfaceStalls, nas::MpvThreadedVideoSurface)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_NextPlaylistEntry)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ActiveCueText)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CueSearchPerKeystroke)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakMemoryOfTenMinutes)->Unit(benchmark::kSecond)->Iterations(1);

int main(int argc, char** argv) {
    // A real display when there is one (Xvfb), for the OpenGL picture; offscreen otherwise.
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("DISPLAY") ? "offscreen" : "xcb");
    QApplication app(argc, argv);
    nas::bench::prepareAsTheProgramStarts();
    const int status = nas::bench::runBenchmarks(argc, argv);
    nas::waitForMpvHandlesDestroyed(30s);
    return status;
}
