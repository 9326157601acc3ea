// How soon playback starts from the stand-in server on loopback: from the open to the first advance of the
// position (audio and video, null outputs), and to the first video frame drawn (OpenGL: run under xvfb-run).
// Each iteration makes a new player, as a page does when it opens.
#include "core/player/mpv_handle_reaper.h"
#include "core/player/mpv_player.h"
#include "core/player/surface/mpv_video_surface.h"
#include "support/bench_main.h"
#include "testserver/data/media_clips.h"
#include "testserver/data/video_library.h"
#include "testserver/routes/signed_links.h"
#include "testserver/test_server.h"
#include "testserver/tokens.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QOpenGLContext>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Starts the server on the first call and hands the same one to every later caller in the process.
// It is never deleted, so its destructor does not run at exit. A failed start ends the process in
// qFatal, so callers always get a started server.
testserver::TestServer& server() {
    static testserver::TestServer* instance = [] {
        auto* s = new testserver::TestServer;
        if (!s->start()) qFatal("the stand-in server did not start");
        return s;
    }();
    return *instance;
}

QString songUrl() { return server().baseUrl() + QString::fromStdString(testserver::signedLink("/api/v1/music/stream/trk-3", 600)); }

// The lock is held until the return, so the id and the signature are taken from the library in one
// locked stretch. The library must hold at least one item, since front() is taken unchecked. The
// expiry, an hour ahead, goes into both the query and the signature, and the two must agree.
QString videoUrl() {
    std::lock_guard lock(server().state().mutex);
    auto& library = server().state().slot<testserver::VideoLibrary>();
    const std::string id = library.items.front()["id"];
    const std::int64_t expires = testserver::nowSeconds() + 3600;
    return server().baseUrl() + QString::fromStdString("/api/v1/video/stream?id=" + id + "&exp=" + std::to_string(expires) +
                                                        "&sig=" + library.streamSignature(id, expires));
}

nas::MpvPlayerOptions quiet(const char* video) {
    nas::MpvPlayerOptions options;
    options.videoOutput = QString::fromLatin1(video);
    options.audioOutput = QStringLiteral("null");
    return options;
}

// Tests the condition between rounds of event processing, so work queued to this thread can run
// while the benchmark waits. A condition that already holds returns true without handling an
// event; after 30 seconds without success the result is false.
template <class Done>
bool spinUntil(Done done) {
    QElapsedTimer limit;
    limit.start();
    while (!done()) {
        if (limit.elapsed() > 30000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 1);
    }
    return true;
}

bool clipsPresent(benchmark::State& state) {
    if (testserver::mediaClip("video.mp4")) return true;
    state.SkipWithError("no media clips: ffmpeg is missing (scripts/setup)");
    return false;
}

void BM_FirstPositionAdvance(benchmark::State& state, bool video) {
    if (!clipsPresent(state)) return;
    const QString url = video ? videoUrl() : songUrl();
    for (auto _ : state) {
        QElapsedTimer clock;
        // The clock starts before the player is built, so construction counts as part of the
        // start.
        clock.start();
        nas::MpvPlayer player(quiet("null"));
        player.open(url);
        if (!spinUntil([&] { return player.position() > 0; })) return state.SkipWithError("playback did not start");
        // Manual time is given in seconds: 250,000,000 ns becomes 0.25, reported as 250 ms. The
        // player is destroyed after this line, so its teardown is not counted.
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
    }
    nas::waitForMpvHandlesDestroyed(std::chrono::seconds(30));
}

void BM_FirstVideoFrame(benchmark::State& state) {
    if (!clipsPresent(state)) return;
    // Tried once up front, so that a display without OpenGL is skipped at once with a clear
    // message instead of waiting out the frame limit.
    QOpenGLContext probe;
    if (!probe.create()) return state.SkipWithError("no OpenGL: run under xvfb-run");
    const QString url = videoUrl();
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        nas::MpvPlayer player(quiet("libmpv"));
        // Declared after the player whose pointer it takes, so it is destroyed first.
        nas::MpvVideoSurface surface(&player);
        surface.resize(320, 180);
        surface.show();
        player.open(url);
        if (!spinUntil([&] { return surface.framesDrawn() > 0; })) return state.SkipWithError("no frame was drawn");
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
    }
    nas::waitForMpvHandlesDestroyed(std::chrono::seconds(30));
}

}  // namespace

BENCHMARK_CAPTURE(BM_FirstPositionAdvance, audio, false)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(BM_FirstPositionAdvance, video, true)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_FirstVideoFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char** argv) {
    // A real display when there is one (Xvfb), for the OpenGL frame; offscreen otherwise.
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("DISPLAY") ? "offscreen" : "xcb");
    // Qt picks its platform plugin while the application object is built, so the variable has to
    // be set before this line.
    QApplication app(argc, argv);
    return nas::bench::runBenchmarks(argc, argv);
}
