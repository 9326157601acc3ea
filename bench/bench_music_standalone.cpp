// The standalone music page and its player against the stand-in server in this process:
// - first audio from an offline copy: from a card's tap to the player's position moving (libmpv, no sound
//   output); median and p95 of 20 runs;
// - a grid of 10,000 loaded tracks scrolled from top to bottom in 300 steps: the longest event-loop slice, and
//   the decoded covers held against the image loader's byte cap;
// - the queue sheet over a queue of 10,000 tracks: opening it (built and painted), then scrolling, jumping,
//   removing and moving rows: the longest slice of each.
#include "core/audio_focus.h"
#include "core/player/mpv_player.h"
#include "features/music/standalone/music_cache.h"
#include "features/music/standalone/music_page.h"
#include "features/music/standalone/music_playback_service.h"
#include "features/music/standalone/music_queue_sheet.h"
#include "features/music/standalone/music_track_grid.h"
#include "nas_core/api/client.h"
#include "nas_ui/images/nas_image_loader.h"
#include "support/bench_main.h"
#include "support/scripted_audio_player.h"
#include "support/signed_in_session.h"
#include "support/slice_probe.h"

#include <QElapsedTimer>
#include <QScrollBar>
#include <QTemporaryDir>

#include <algorithm>

namespace {

using namespace std::chrono_literals;
using nas::music::MusicPlaybackService;

// The session is built on the first call and shared by the benchmarks here, so the server starts
// once. It sits behind a static pointer that nothing deletes: its destructor does not run at exit,
// when the application object may already be gone.
nas::bench::SignedInSession& stage() {
    static auto* s = [] {
        auto* made = new nas::bench::SignedInSession;
        if (!made->start()) qFatal("the stand-in server did not start");
        return made;
    }();
    return *s;
}

double percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(p * double(values.size() - 1) + 0.5))];
}

std::unique_ptr<nas::ui::NasImageLoader> makeImages() {
    nas::ApiSession* session = stage().session.get();
    // The loader gets a function and not a fixed value, so the address and the headers are read
    // from the session at each call. The session pointer stays valid because the stage is never
    // destroyed.
    return std::make_unique<nas::ui::NasImageLoader>(
        [session] { return nas::ui::NasImageLoader::Session{QUrl(session->baseUrl()), session->authHeaders()}; }, nas::ui::NasImageLoader::Options{});
}

// `count` tracks made of the stand-in's own, so that every cover exists.
std::vector<nas::MusicTrack> manyTracks(int count) {
    const auto library = nas::test::runTask(stage().session->client().musicList(QStringLiteral("asc"), QStringLiteral("title"))).items;
    std::vector<nas::MusicTrack> out;
    out.reserve(std::size_t(count));
    // The library is repeated in order until `count` is reached, so the same track turns up many
    // times: with a library of 12, entry 12 is entry 0 again. The library must not be empty, or
    // the modulo divides by zero.
    for (int i = 0; i < count; ++i) out.push_back(library[std::size_t(i) % library.size()]);
    return out;
}

// Playback is set up once, one track is copied to disk outside the clock, and then the same card
// is tapped 20 times. Only the span from the tap to a moving position is timed; clearing the queue
// and closing windows happen between the measurements.
void BM_MusicStandaloneFirstAudioFromACopy(benchmark::State& state) {
    nas::initPlayback();
    QTemporaryDir copies;
    nas::music::MusicCache cache(copies.path());
    nas::AudioFocus focus;
    // The service is given plain pointers to the cache and the focus, which are therefore declared
    // before it and destroyed after it. The player is allowed the directory of the copies, the
    // same one the cache writes to.
    MusicPlaybackService service({.session = stage().session.get(), .settings = &stage().settings.store, .cache = &cache, .focus = &focus,
                                  .makePlayer = [&copies] { return nas::makeMpvAudioPlayer(QStringLiteral("null"), {copies.path()}); }});
    auto images = makeImages();
    auto* page = new nas::music::MusicPage({.session = *stage().session, .player = service, .listenScan = [](auto) { return [] {}; },
                                            .images = images.get()});
    page->resize(1000, 700);
    page->show();
    if (!nas::test::spinUntil([&] { return !page->loading(); }, 10s) || page->tracks().empty()) {
        nas::bench::failBench(state, "the page did not load");
        return;
    }
    // The copied track must be the one at index 0, because the runs below tap card 0.
    const nas::MusicTrack first = page->tracks().front();
    try {
        nas::test::runTask(service.cacheTrack(first));
    } catch (...) {
        nas::bench::failBench(state, "the offline copy failed");
        return;
    }
    std::vector<double> ms;
    for (auto _ : state) {
        for (int run = 0; run < 20; ++run) {
            // Lyrics of the previous run may still be loading; waiting for them here keeps that
            // work out of the next measurement. There is no track before the first run, so nothing
            // is waited for then.
            if (service.track()) nas::test::spinUntil([&] { return !service.lyricsLoading(); }, 5s);
            service.clearQueue();
            QElapsedTimer clock;
            clock.start();
            // The signal is emitted directly, so the time covers what follows a tap and not the
            // handling of mouse events.
            emit page->grid()->tapped(0);
            // A position above 0 is required as well as the playing state, since playing alone
            // does not show that the audio has advanced.
            if (!nas::test::spinUntil([&] { return service.track() && service.playing() && service.positionMs() > 0; }, 10s)) {
                nas::bench::failBench(state, "the copy did not start playing");
                return;
            }
            ms.push_back(double(clock.nsecsElapsed()) / 1e6);
            // Player windows are closed after each run, outside the clock, so that 20 of them do
            // not pile up and slow the later runs.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("musicPlayerPage")) w->close();
        }
    }
    state.counters["median_ms"] = percentile(ms, 0.5);
    state.counters["p95_ms"] = percentile(ms, 0.95);
    nas::test::spinUntil([&] { return !service.lyricsLoading(); }, 5s);
    service.clearQueue();
    // The page refers to the service and the images, so it is deleted by hand before those locals
    // go out of scope.
    delete page;
}
// One iteration is enough because the loop body makes the 20 runs itself. The results to read are
// the counters; the library's own time also contains the work between runs.
BENCHMARK(BM_MusicStandaloneFirstAudioFromACopy)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_MusicStandaloneGridScroll10k(benchmark::State& state) {
    auto images = makeImages();
    const auto tracks = manyTracks(10'000);
    nas::music::MusicTrackGridSliver grid(*stage().session, *images, {});
    grid.resize(1200, 800);
    grid.show();
    grid.setTracks(tracks);
    // The first layout and paint settle here, so that they do not count towards the first scroll
    // step.
    nas::test::spinFor(100ms);
    nas::bench::GapStats slices;
    int held = 0;
    std::vector<double> steps;
    for (auto _ : state) {
        nas::bench::SliceProbe probe;
        QScrollBar* bar = grid.verticalScrollBar();
        // Both ends are included, which makes 301 positions: step 0 is the top and step 300 is
        // exactly the maximum.
        for (int step = 0; step <= 300; ++step) {
            QElapsedTimer clock;
            clock.start();
            // The product is taken in 64 bits: a maximum of 8,000,000 times 300 is 2.4 billion,
            // more than an int holds.
            bar->setValue(int(qint64(bar->maximum()) * step / 300));
            // repaint() paints at once, inside the clock, where update() would leave the painting
            // to a later event.
            grid.viewport()->repaint();
            steps.push_back(double(clock.nsecsElapsed()) / 1e6);
            probe.note();
            nas::test::spinFor(2ms);  // covers of the cells in view arrive meanwhile
            held = std::max(held, grid.heldThumbnails());
        }
        // Covers that arrive after the last step are still handled while the probe is alive, so
        // their slices count too.
        nas::test::spinFor(300ms);
        slices.merge(probe.stats());
    }
    state.counters["step_median_ms"] = percentile(steps, 0.5);
    state.counters["step_p95_ms"] = percentile(steps, 0.95);
    state.counters["step_max_ms"] = percentile(steps, 1.0);
    // This is the index of the slowest step, from 0 to 300 in a single iteration, which tells
    // where in the list it happened.
    state.counters["step_max_at"] = double(std::max_element(steps.begin(), steps.end()) - steps.begin());
    state.counters["tracks"] = double(tracks.size());
    nas::bench::reportStall(state, "longest_slice_ms", slices);
    state.counters["held_covers_max"] = held;
    state.counters["cover_cache_mib"] = double(images->cachedBytes()) / (1024.0 * 1024.0);
    // The cap is read from default options, the same ones makeImages() gives the loader, so the
    // two cover figures can be compared.
    state.counters["cover_cap_mib"] = double(nas::ui::NasImageLoader::Options{}.cacheBytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_MusicStandaloneGridScroll10k)->Iterations(1)->Unit(benchmark::kMillisecond);

// A scripted player stands in for libmpv, so the figures show the sheet's and the service's work
// on a long queue without any decoding.
void BM_MusicQueueSheet10k(benchmark::State& state) {
    QTemporaryDir copies;
    nas::music::MusicCache cache(copies.path());
    nas::AudioFocus focus;
    MusicPlaybackService service({.session = stage().session.get(), .settings = &stage().settings.store, .cache = &cache, .focus = &focus,
                                  .makePlayer = [] { return std::make_unique<nas::test::ScriptedAudioPlayer>(); }});
    nas::test::runTask(service.playQueue(manyTracks(10'000), 0));
    QWidget owner;
    owner.resize(1000, 900);
    owner.show();
    double openMs = 0, scrollMs = 0, jumpMs = 0, removeMs = 0, moveMs = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        // Construction, show and a forced paint all fall within the clock, so the opening time
        // includes the first visible frame.
        auto* sheet = new nas::music::MusicQueueSheet(service, &owner);
        sheet->show();
        sheet->repaint();
        openMs = double(clock.nsecsElapsed()) / 1e6;
        nas::music::MusicQueueList* list = sheet->list();
        nas::bench::SliceProbe probe;
        for (int step = 0; step <= 200; ++step) {
            list->verticalScrollBar()->setValue(int(qint64(list->verticalScrollBar()->maximum()) * step / 200));
            list->viewport()->repaint();
            probe.note();
            QCoreApplication::processEvents();
        }
        scrollMs = probe.longestMs();
        // Each action gets a probe of its own, so that a slow one does not hide in the figure of
        // another. The paint is forced before the slice is noted, and the 20 ms afterwards let
        // work that the action postponed show up as well.
        const auto measure = [&](auto action) {
            nas::bench::SliceProbe one;
            action();
            list->viewport()->repaint();
            one.note();
            nas::test::spinFor(20ms);
            return one.longestMs();
        };
        // The order matters for the positions: after the jump to 5,000, the removal at 4,000 and
        // the move to 10 both touch rows ahead of the current track. The removal leaves 9,999
        // tracks, so 9,000 is still a valid position.
        jumpMs = measure([&] { nas::test::runTask(service.jumpTo(5'000)); });
        removeMs = measure([&] { nas::test::runTask(service.removeAt(4'000)); });
        moveMs = measure([&] { nas::test::runTask(service.moveTo(9'000, 10)); });
        sheet->close();
    }
    state.counters["open_ms"] = openMs;
    state.counters["scroll_longest_slice_ms"] = scrollMs;
    state.counters["jump_slice_ms"] = jumpMs;
    state.counters["remove_slice_ms"] = removeMs;
    state.counters["move_slice_ms"] = moveMs;
    // A lyrics request may still be running; it gets up to 5 s to end before the service is
    // destroyed.
    nas::test::spinUntil([&] { return !service.lyricsLoading(); }, 5s);
}
BENCHMARK(BM_MusicQueueSheet10k)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

NAS_BENCHMARK_WIDGETS_MAIN()
