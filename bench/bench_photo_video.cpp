// The photo video page: from opening the page to the first video frame drawn, playing a photo library video from
// the stand-in server on loopback. The picture needs OpenGL: run under xvfb-run.
#include "core/player/mpv_handle_reaper.h"
#include "core/player/surface/video_surface_choice.h"
#include "features/photo/shared/photo_video_page.h"
#include "support/bench_main.h"
#include "support/signed_in_session.h"
#include "testserver/data/media_clips.h"
#include "testserver/data/photo_library.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QOpenGLContext>

namespace {

using namespace std::chrono_literals;
using nas::bench::failBench;

// Checks for clips and OpenGL before starting the server, so a machine lacking either fails with a
// message that names the cause.
void BM_PhotoVideoFirstFrame(benchmark::State& state) {
    if (!testserver::mediaClip("video.mp4")) return failBench(state, "no media clips: ffmpeg is missing (scripts/setup)");
    QOpenGLContext probe;
    if (!probe.create()) return failBench(state, "no OpenGL: run under xvfb-run");
    nas::bench::SignedInSession peer;
    if (!peer.start()) return failBench(state, "the stand-in server did not start");
    QString path;
    {
        std::lock_guard lock(peer.server.state().mutex);
        // Takes the first video in the library. The path is copied into a QString, so it stays
        // valid after the lock is released.
        for (const auto& e : peer.server.state().slot<testserver::PhotoLibrary>().items)
            if (e.mediaKind == "video") {
                path = QString::fromStdString(e.path);
                break;
            }
    }
    const nas::PhotoContext context(*peer.session);
    for (auto _ : state) {
        QElapsedTimer clock;
        // Started before the page is constructed, so building the player counts towards the first
        // frame.
        clock.start();
        nas::PhotoVideoPage::Options options;
        // mpv's null output plays to no device, so the run needs no sound card.
        options.player.audioOutput = QStringLiteral("null");
        QWidget window;
        auto* page = new nas::PhotoVideoPage(context, {context.media().file(path), QStringLiteral("clip.mp4"), std::nullopt}, options, &window);
        page->resize(960, 540);
        window.resize(960, 540);
        window.show();
        QWidget* surface = nas::findVideoSurface(page);
        if (!surface) return failBench(state, "the page has no video surface");
        QElapsedTimer limit;
        limit.start();
        while (nas::framesDrawnBy(surface) == 0) {
            if (limit.elapsed() > 30000) return failBench(state, "no frame was drawn");
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 1);
        }
        // Manual time is given in seconds: 250,000,000 ns become 0.25. Tearing down the window
        // comes after this and is left out.
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
    }
    // Gives the players' mpv handles up to 30 s to be destroyed before the benchmark returns.
    nas::waitForMpvHandlesDestroyed(30s);
}
BENCHMARK(BM_PhotoVideoFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

// Replaces any QT_QPA_PLATFORM already set: a non-empty DISPLAY selects xcb, an unset or empty one
// offscreen.
int main(int argc, char** argv) {
    // A real display when there is one (Xvfb), for the OpenGL frame.
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("DISPLAY") ? "offscreen" : "xcb");
    // Must come after qputenv, because Qt picks its platform plugin while the application object
    // is constructed.
    QApplication app(argc, argv);
    return nas::bench::runBenchmarks(argc, argv);
}
