/*
 * Drives the playback service through its coroutines and checks the queue position, what the
 * engine was asked to open, what was stored and who holds the audio focus. Most tests use the
 * fixture's scripted engine, which records opens, seeks and the filter and ends a track on demand;
 * the last two build a real mpv player. The service makes its player on first use, so the
 * fixture's engine pointer stays null until then. Calls under runTask are checked straight after
 * it, while effects that follow an engine signal are polled with spinUntil.
 */
#include "core/player/mpv_player.h"
#include "music_standalone_fixture.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "support/no_sound_device.h"

namespace nas::music::test {
namespace {

TEST_F(MusicStandaloneTest, PlaysFromTheStreamAndTellsTheServer) {
    makeService();
    runTask(service->playQueue(firstTracks(3), 7));  // past the end: the last track
    EXPECT_EQ(service->index(), 2);
    ASSERT_EQ(engine->opened.size(), 1);
    EXPECT_TRUE(engine->opened.front().startsWith(server.baseUrl() + QStringLiteral("/api/v1/music/stream/") + tracks[2].id));
    EXPECT_TRUE(service->playing());
    EXPECT_FALSE(service->lyricsLoading());
    EXPECT_TRUE(focus.holds(service.get()));
    // The report may reach the server after playQueue has finished, so the request log is polled.
    // rfind with position 0 matches only at the start of the target, which lets a query follow the
    // path.
    EXPECT_TRUE(spinUntil([&] {
        for (const auto& r : server.requests())
            if (r.method == "POST" && r.target.rfind("/api/v1/music/play", 0) == 0) return true;
        return false;
    }));
}

TEST_F(MusicStandaloneTest, NextPreviousAndTheEndOfATrackFollowRepeatAndShuffle) {
    makeService();
    runTask(service->playQueue(firstTracks(3), 2));
    runTask(service->next());
    EXPECT_EQ(service->index(), 0);  // wraps whatever the repeat mode
    runTask(service->previous());
    EXPECT_EQ(service->index(), 2);

    engine->finish();  // the last track ends with repeat off: it stays, at its start, and Play opens it anew
    EXPECT_TRUE(spinUntil([&] { return !service->playing(); }));
    EXPECT_EQ(service->index(), 2);
    EXPECT_EQ(service->positionMs(), 0);
    EXPECT_TRUE(engine->seeks.isEmpty()) << "the engine's copy at its end was moved";
    // The index stays at 2 here, so only the number of opens can show that Play loaded the track
    // again; plays staying at 0 shows that the engine's old copy was not resumed.
    const auto ended = engine->opened.size();
    runTask(service->toggle());
    EXPECT_EQ(engine->opened.size(), ended + 1);
    EXPECT_EQ(engine->plays, 0);
    EXPECT_TRUE(service->playing());

    runTask(service->cycleRepeatMode());  // all
    engine->finish();
    EXPECT_TRUE(spinUntil([&] { return service->index() == 0; }));
    runTask(service->cycleRepeatMode());  // one: the same track again, opened anew
    // Counted before the track ends: with repeat one the index stays 0 and cannot reveal the
    // replay.
    const auto opens = engine->opened.size();
    engine->finish();
    EXPECT_TRUE(spinUntil([&] { return engine->opened.size() == opens + 1; }));
    EXPECT_TRUE(engine->opened.back().startsWith(server.baseUrl() + QStringLiteral("/api/v1/music/stream/") + tracks[0].id));
    EXPECT_EQ(service->index(), 0);
    EXPECT_EQ(settings.store.getString(QStringLiteral("music.repeat")), QStringLiteral("one"));

    runTask(service->cycleRepeatMode());  // off
    runTask(service->setShuffle(true));
    // The fixture returns each draw modulo the bound. With three entries and index 0 current, both
    // zeros are rejected and 2 is taken.
    draws = {0, 0, 2};  // the current index is drawn again until another comes up
    engine->finish();
    EXPECT_TRUE(spinUntil([&] { return service->index() == 2; }));
    EXPECT_EQ(settings.store.getBool(QStringLiteral("music.shuffle")), true);
}

TEST_F(MusicStandaloneTest, MoveAndRemoveFollowTheCurrentEntryByPosition) {
    makeService();
    std::vector<MusicTrack> list{tracks[0], tracks[1], tracks[0], tracks[2]};  // the first track queued twice
    runTask(service->playQueue(list, 2));
    // Taking out entry 0 shifts the rest down before it goes in at 3: the order becomes 1, 0, 2, 0
    // by track number, and the current entry moves from 2 to 1.
    runTask(service->moveTo(0, 3));
    EXPECT_EQ(service->index(), 1);  // the second copy, still the one playing
    EXPECT_EQ(service->queue()[3].id, tracks[0].id);

    runTask(service->playQueue({tracks[0], tracks[1], tracks[2]}, 1));
    // The order becomes 2, 0, 1 by track number, so the current track 1 goes from index 1 to 2.
    // Removing entry 0 then leaves 0, 1 and the index drops to 1.
    runTask(service->moveTo(2, 0));
    EXPECT_EQ(currentId(), tracks[1].id);
    EXPECT_EQ(service->index(), 2);
    runTask(service->removeAt(0));
    EXPECT_EQ(service->index(), 1);
    runTask(service->removeAt(1));  // the current last entry: the new last one plays
    EXPECT_EQ(currentId(), tracks[0].id);
    // Removing the last remaining entry empties the queue, and the service gives up the audio
    // focus with it.
    runTask(service->removeAt(0));
    EXPECT_TRUE(service->queue().empty());
    EXPECT_FALSE(focus.holds(service.get()));
}

TEST_F(MusicStandaloneTest, StoredChoicesAreReadOnceAndTheEqualizerIsApplied) {
    // Stored before the service exists, because it reads its choices only once. Unknown values of
    // either setting fall back to off, and off means an empty engine filter.
    runTask(settings.store.setString(QStringLiteral("music.equalizer"), QStringLiteral("nonsense")));
    runTask(settings.store.setString(QStringLiteral("music.repeat"), QStringLiteral("sometimes")));
    makeService();
    runTask(service->playQueue(firstTracks(2), 0));
    EXPECT_EQ(service->equalizer(), QStringLiteral("off"));
    EXPECT_EQ(service->repeatMode(), MusicRepeatMode::off);
    EXPECT_TRUE(engine->filter.isEmpty());
    runTask(service->setEqualizer(QStringLiteral("rock")));
    EXPECT_TRUE(engine->filter.startsWith(QStringLiteral("lavfi=[equalizer=f=60")));
    EXPECT_EQ(settings.store.getString(QStringLiteral("music.equalizer")), QStringLiteral("rock"));
    runTask(service->setEqualizer(QStringLiteral("Rock")));
    EXPECT_EQ(service->equalizer(), QStringLiteral("rock"));
}

TEST_F(MusicStandaloneTest, ASecondQueueWinsOverOneStillOpening) {
    makeService();
    runTask(service->playQueue(firstTracks(1), 0));
    // While opens are held, the first detached queue cannot finish before the second one starts.
    // Once they are released, the later queue must own the current track and the last open, and
    // the overtaken one must leave no error behind.
    engine->holdOpens = true;
    runDetached(service->playQueue({tracks[1]}, 0));
    runDetached(service->playQueue({tracks[2]}, 0));
    engine->holdOpens = false;
    EXPECT_TRUE(spinUntil([&] { return currentId() == tracks[2].id && !service->lyricsLoading(); }));
    EXPECT_TRUE(engine->opened.last().contains(tracks[2].id));
    EXPECT_FALSE(engine->opened.last().contains(tracks[1].id));
    EXPECT_FALSE(service->error().has_value());
}

TEST_F(MusicStandaloneTest, PlayAfterAFailedTrackLoadsItAgain) {
    makeService();
    service->player();  // made on first use
    ASSERT_TRUE(engine);
    engine->failOpens = true;
    runTask(service->playQueue(firstTracks(2), 1));
    ASSERT_TRUE(service->error().has_value());
    EXPECT_FALSE(service->playing());
    engine->failOpens = false;
    runTask(service->toggle());
    // The failed open is recorded too: one for playQueue and one for the toggle that loads the
    // track again.
    EXPECT_EQ(engine->opened.size(), 2);
    EXPECT_TRUE(engine->opened.last().contains(tracks[1].id));
    EXPECT_TRUE(service->playing());
    EXPECT_FALSE(service->error().has_value());
}

TEST_F(MusicStandaloneTest, AStreamAddressOnAnotherHostIsAnError) {
    makeService();
    server.addKnob({.pathRegex = "/api/v1/music/stream-url", .status = 200, .body = R"({"url":"http://elsewhere.invalid/a.mp3","expiresInSec":60,"transcoded":false})"});
    runTask(service->playQueue(firstTracks(2), 0));
    ASSERT_TRUE(service->error().has_value());
    EXPECT_TRUE(service->error()->startsWith(QStringLiteral("Cannot play")));
    // The address is refused before it gets to an engine, which may therefore never have been
    // made. The queue still keeps its place at index 0.
    EXPECT_TRUE(engine == nullptr || engine->opened.isEmpty());
    EXPECT_EQ(service->index(), 0);
}

TEST_F(MusicStandaloneTest, RealPlayerPlaysWithAnEqualizerAndPausesForAnotherOwner) {
    initPlayback();
    // mpv's null output keeps time without a sound device, so the position advances as in real
    // playback.
    makeService([] { return makeMpvAudioPlayer(QStringLiteral("null")); });
    runTask(service->setEqualizer(QStringLiteral("pop")));
    runTask(service->playQueue(firstTracks(2), 0));
    ASSERT_FALSE(service->error().has_value()) << service->error()->toStdString();
    ASSERT_TRUE(spinUntil([&] { return service->playing() && service->positionMs() > 100; }));
    int stops = 0;
    AudioFocus::Stop other = [&]() -> QCoro::Task<void> {
        ++stops;
        co_return;
    };
    // The address of the local counter serves as the other owner's key. Its request makes the
    // focus stop the service, which must pause without reporting an error.
    runTask(focus.request(&stops, other));
    EXPECT_TRUE(spinUntil([&] { return !service->playing(); }));
    EXPECT_FALSE(service->error().has_value());
}

TEST_F(MusicStandaloneTest, WithoutASoundOutputThePlayerSaysSoInPlainWordsForEachTrack) {
    initPlayback();
    // Stays in scope to the end of the test, so that the second track meets the same lack of an
    // output.
    nas::test::NoSoundDevice noDevice;
    makeService([] { return makeMpvAudioPlayer(QStringLiteral("alsa")); });
    QStringList engineTexts;
    QObject::connect(&service->player(), &SimpleAudioPlayer::errorOccurred, [&](const QString& text) { engineTexts << text; });
    const QString notice = QStringLiteral("No sound output works on this computer: music cannot play");
    runTask(service->playQueue(firstTracks(2), 0));
    // The engine's own account of the failed track comes after its word on the output: the notice stays.
    ASSERT_TRUE(spinUntil([&] { return engineTexts.size() == 1; }));
    EXPECT_EQ(service->error(), notice);
    EXPECT_FALSE(service->playing());

    // The language changes between the two tracks, so the second notice has to come in the new
    // one. The engine's texts are counted, one for each track, to know that its later message has
    // arrived before the notice is checked.
    runTask(I18n::instance().load(QStringLiteral("zh-CN")));
    runTask(service->next());
    ASSERT_TRUE(spinUntil([&] { return engineTexts.size() == 2; }));
    EXPECT_EQ(service->index(), 1);
    EXPECT_EQ(service->error(), QStringLiteral("这台电脑没有可用的声音输出，无法播放音乐"));
}

}  // namespace
}  // namespace nas::music::test
