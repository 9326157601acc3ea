/*
 * Gives the tests a signed-in session, a temporary music cache and a playback service whose engine
 * and random numbers can be scripted. SetUp loads the tracks, makeService then builds the service,
 * and TearDown lets pending work settle before destroying it. The service receives plain pointers
 * to the session, settings, cache and focus, so it has to go first.
 */
#pragma once

#include "core/audio_focus.h"
#include "features/music/standalone/music_cache.h"
#include "features/music/standalone/music_playback_service.h"
#include "support/page_fixture.h"
#include "support/scripted_audio_player.h"

#include <QTemporaryDir>

namespace nas::music::test {

using namespace std::chrono_literals;
using nas::test::runTask;
using nas::test::ScriptedAudioPlayer;
using nas::test::spinUntil;

// The standalone player against the stand-in's music library, with a cache folder of its own and a scripted (or
// real, silent) player.
class MusicStandaloneTest : public nas::test::SignedInPageTest {
protected:
    QTemporaryDir cacheDir;
    std::unique_ptr<MusicCache> cache;
    AudioFocus focus;
    // Owned by the service's player; null until the factory below has run, and throughout with a
    // real player.
    ScriptedAudioPlayer* engine = nullptr;
    std::unique_ptr<MusicPlaybackService> service;
    std::vector<MusicTrack> tracks;
    std::vector<int> draws;  // scripted random numbers, used in order

    void SetUp() override {
        SignedInPageTest::SetUp();
        cache = std::make_unique<MusicCache>(cacheDir.path());
        tracks = runTask(session->client().musicList(QStringLiteral("asc"), QStringLiteral("title"))).items;
        // A fatal failure in SetUp skips the test body, so tests may index the first four tracks
        // unchecked.
        ASSERT_GE(tracks.size(), 4u);
    }
    void TearDown() override {
        // No request left in flight when the server stops.
        if (service) spinUntil([&] { return !service->lyricsLoading(); });
        nas::test::spinFor(50ms);
        service.reset();
        SignedInPageTest::TearDown();
    }
    void makeService(MusicPlaybackService::PlayerFactory player = {}) {
        if (!player)
            player = [this] {
                auto p = std::make_unique<ScriptedAudioPlayer>();
                engine = p.get();
                return std::unique_ptr<SimpleAudioPlayer>(std::move(p));
            };
        service = std::make_unique<MusicPlaybackService>(MusicPlaybackService::Services{
            .session = session.get(), .settings = &settings.store, .cache = cache.get(), .focus = &focus, .makePlayer = std::move(player),
            .random = [this](int bound) {
                // With no draws left the result is 0; otherwise the modulo keeps it below the
                // bound, so 5 with a bound of 3 gives 2.
                const int n = draws.empty() ? 0 : draws.front();
                if (!draws.empty()) draws.erase(draws.begin());
                return n % bound;
            }});
    }
    // n must not exceed the number of tracks loaded.
    std::vector<MusicTrack> firstTracks(int n) const { return {tracks.begin(), tracks.begin() + n}; }
    QString currentId() const { return service->track() ? service->track()->id : QString(); }
};

}  // namespace nas::music::test
