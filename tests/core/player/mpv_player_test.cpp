// The player over real libmpv: playing, controls, tracks, failures, replaced opens and several players at once.
#include "core/player/player_fixture.h"
#include "support/no_sound_device.h"

#include <QSignalSpy>

namespace nas::test {
namespace {

using MpvPlayerTest = PlayerTest;

// Checks one video from the test server from load to track list: the signals come once each, the
// position advances, and the tracks carry the expected types, codecs and languages.
TEST_F(MpvPlayerTest, PlaysAServerVideoWithItsTracks) {
    MpvPlayer* player = makePlayer();
    int started = 0, loaded = 0;
    QObject::connect(player, &MpvPlayer::fileStarted, [&] { ++started; });
    QObject::connect(player, &MpvPlayer::fileLoaded, [&] { ++loaded; });
    load(player, videoUrl());
    // Both signals have been delivered by the time load returns, so the counts need no waiting.
    EXPECT_EQ(started, 1);
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(player->isLoaded());

    ASSERT_TRUE(waitFor([&] { return player->position() > 0.5; })) << "playback does not advance";
    EXPECT_NEAR(player->duration(), 4.0, 0.2);
    EXPECT_FALSE(player->isPaused());

    QStringList audio, languages;
    int video = 0, subtitles = 0;
    for (const MpvTrack& t : player->tracks()) {
        // Codec and language are appended together, so the same index in both lists means the same
        // track.
        if (t.type == QLatin1String("audio")) audio.append(t.codec), languages.append(t.language);
        // The comparison adds 0 or 1, which makes the sum a count of video tracks.
        video += t.type == QLatin1String("video");
        subtitles += t.type == QLatin1String("sub");
    }
    EXPECT_EQ(video, 1);
    EXPECT_EQ(audio, QStringList({QStringLiteral("aac"), QStringLiteral("aac")}));
    EXPECT_EQ(languages, QStringList({QStringLiteral("eng"), QStringLiteral("jpn")}));
    EXPECT_EQ(subtitles, 1);
}

TEST_F(MpvPlayerTest, PausesSeeksAndReachesTheEndWithTheFileKeptOpen) {
    MpvPlayer* player = makePlayer();
    load(player, videoUrl());
    ASSERT_TRUE(waitFor([&] { return player->position() > 0.2; }));

    player->pause();
    ASSERT_TRUE(waitFor([&] { return player->isPaused(); }));
    spinFor(std::chrono::milliseconds(100));  // the position of the last frame may still arrive
    // Taken only after the short settling time, because the check below wants the very same value
    // 300 ms later.
    const double held = player->position();
    spinFor(std::chrono::milliseconds(300));
    EXPECT_DOUBLE_EQ(player->position(), held) << "a paused player moved on";

    player->seek(2.5);
    // The lower bound leaves room for a seek that lands slightly before 2.5. The upper bound of
    // 3.0 shows that playback did not go on from there.
    ASSERT_TRUE(waitFor([&] { return player->position() >= 2.4; }));
    EXPECT_LT(player->position(), 3.0) << "paused after the seek";

    int ended = 0;
    // Connected before play, so that an end event cannot slip by uncounted.
    QObject::connect(player, &MpvPlayer::fileEnded, [&](MpvEndReason) { ++ended; });
    player->play();
    ASSERT_TRUE(waitFor([&] { return player->isEofReached(); }));
    EXPECT_NEAR(player->position(), 4.0, 0.3);
    EXPECT_EQ(ended, 0) << "the file stays open at its end";
    EXPECT_TRUE(player->isLoaded());

    // From the end, a seek back plays again.
    player->seek(3.0);
    // The end lies near 4.0, so a position below 3.9 shows that the seek has taken effect.
    // Reaching the end again in the next wait, without a call to play, shows that playback resumed
    // by itself.
    ASSERT_TRUE(waitFor([&] { return !player->isEofReached() && player->position() < 3.9; }));
    ASSERT_TRUE(waitFor([&] { return player->isEofReached(); }));

    // Play at the end starts the file again from its beginning, whichever way it is asked for.
    for (const auto& [way, press] : std::vector<std::pair<const char*, std::function<void()>>>{
             {"play", [&] { player->play(); }}, {"unpause", [&] { player->setPaused(false); }}}) {
        SCOPED_TRACE(way);
        // The first round begins at the end already. The second begins while the file plays from
        // its start, and the seek to 3.5 spares it most of the four seconds.
        if (!player->isEofReached()) player->seek(3.5);
        ASSERT_TRUE(waitFor([&] { return player->isEofReached(); }));
        press();
        // A position above 0.05 shows that the file is moving again, and one below 3.0 cannot be
        // left over from the old end near 4.0.
        ASSERT_TRUE(waitFor([&] { return !player->isEofReached() && !player->isPaused() && player->position() > 0.05 && player->position() < 3.0; }))
            << player->position();
    }
}

TEST_F(MpvPlayerTest, OpensPausedAtAStartPositionAndAppliesControls) {
    MpvPlayer* player = makePlayer();
    load(player, videoUrl(), {.startSeconds = 2.0, .paused = true});
    // The player opens at 2.0 and the check allows a tenth of a second less, as the first frame
    // shown may lie just before the asked position.
    ASSERT_TRUE(waitFor([&] { return player->position() >= 1.9; }));
    EXPECT_TRUE(player->isPaused());

    player->setVolume(35);
    player->setMuted(true);
    player->setSpeed(1.5);
    player->setLoopFile(true);
    // Settings reach the engine asynchronously, so the getters are polled until all three values
    // have come back.
    ASSERT_TRUE(waitFor([&] { return player->volume() == 35 && player->isMuted() && player->speed() == 1.5; }));
    player->setVolume(180);  // kept within 0..100
    ASSERT_TRUE(waitFor([&] { return player->volume() == 100; }));

    // With the file looping, its end starts it again instead of stopping there.
    player->seek(3.8);
    player->play();
    // Playback goes on from 3.8, so a position between 0.1 and 1.0 can only come from a wrap past
    // the end.
    ASSERT_TRUE(waitFor([&] { return player->position() > 0.1 && player->position() < 1.0; }));
    EXPECT_FALSE(player->isEofReached());
}

TEST_F(MpvPlayerTest, PlaysEachAudioFormatToItsEnd) {
    struct Case {
        int track;
        const char* codec;
        double seconds;
    };
    // Track number on the server, expected codec and length in seconds.
    const Case cases[] = {{1, "flac", 2.0}, {2, "mp3", 3.0}, {3, "aac", 4.0}};
    MpvPlayer* player = makePlayer(quietOptions(/*video=*/false));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codec);
        // Starts one second before the end, for example at 2.0 of the 3-second mp3, to keep the
        // wait short.
        load(player, trackUrl(c.track), {.startSeconds = c.seconds - 1.0});
        // Properties follow the load in their own events.
        ASSERT_TRUE(waitFor([&] {
            // The player is reused, so values of the previous file may still be present. Codec and
            // duration are awaited together, and the lengths differ by a full second against a
            // tolerance of 0.15.
            return player->tracks().size() == 1 && player->tracks().front().codec == QLatin1String(c.codec) &&
                   std::abs(player->duration() - c.seconds) < 0.15;
        }));
        ASSERT_TRUE(waitFor([&] { return player->isEofReached(); }));
    }
}

TEST_F(MpvPlayerTest, SelectsAndAddsTracksOfALocalFile) {
    MpvPlayer* player = makePlayer();
    load(player, ownCopy("video.mkv", QStringLiteral("film.mkv")));
    // Looks the track up afresh on each call, so a result shows the list as it was at that moment.
    // A track not listed gives nullopt, so a wait must test for presence before it reads a field.
    auto track = [&](const char* type, qint64 id) -> std::optional<MpvTrack> {
        for (const MpvTrack& t : player->tracks())
            if (t.type == QLatin1String(type) && t.id == id) return t;
        return std::nullopt;
    };
    // Ids count separately for each type, which is why audio 1 and sub 1 both exist. The first
    // audio track is selected without being asked for.
    ASSERT_TRUE(waitFor([&] { return track("audio", 1) && track("audio", 1)->selected && track("sub", 1); }));
    EXPECT_EQ(track("audio", 1)->title, QStringLiteral("Narration"));
    EXPECT_EQ(track("audio", 2)->title, QStringLiteral("Commentary"));
    EXPECT_EQ(track("sub", 1)->language, QStringLiteral("eng"));

    player->selectAudioTrack(2);
    ASSERT_TRUE(waitFor([&] { return track("audio", 2)->selected && !track("audio", 1)->selected; }));

    player->selectSubtitleTrack(1);
    ASSERT_TRUE(waitFor([&] { return track("sub", 1)->selected; }));
    // No id means subtitles off, not a return to a default track.
    player->selectSubtitleTrack(std::nullopt);
    ASSERT_TRUE(waitFor([&] { return !track("sub", 1)->selected; }));

    QFile cues(ownFiles.filePath(QStringLiteral("extra.srt")));
    ASSERT_TRUE(cues.open(QIODevice::WriteOnly));
    cues.write("1\n00:00:00,100 --> 00:00:03,000\nAdded line\n");
    // Closing flushes the cue to disk, which must happen before the player reads the file.
    cues.close();
    ASSERT_TRUE(player->addSubtitle(cues.fileName(), QStringLiteral("Added"), QStringLiteral("eng")));
    // The film brings subtitle 1, so the added file becomes 2. It is selected at once, without a
    // call to selectSubtitleTrack.
    ASSERT_TRUE(waitFor([&] { return track("sub", 2).has_value() && track("sub", 2)->selected; }));
    EXPECT_TRUE(track("sub", 2)->external);
    EXPECT_EQ(track("sub", 2)->title, QStringLiteral("Added"));

    // An equaliser in the audio chain keeps the sound going.
    QSignalSpy errors(player, &MpvPlayer::errorOccurred);
    // An FFmpeg filter inside mpv's lavfi wrapper: 3 dB of gain around 1000 Hz, one octave wide.
    player->setAudioFilters(QStringLiteral("lavfi=[equalizer=f=1000:t=o:w=1:g=3]"));
    const double before = player->position();
    // A filter chain that failed could stall playback, so the position has to advance past the
    // value read just before.
    ASSERT_TRUE(waitFor([&] { return player->position() > before + 0.3; }));
    EXPECT_EQ(errors.count(), 0);
}

TEST_F(MpvPlayerTest, ABadStreamFailsCleanlyAndThePlayerGoesOn) {
    // Started only to obtain a port and stopped again, which leaves an address where connections
    // are refused. The address is built while the server still runs.
    testserver::TestServer gone;
    ASSERT_TRUE(gone.start());
    const QString closedPort = gone.baseUrl() + QStringLiteral("/api/v1/music/stream/trk-2");
    gone.stop();
    // Answers with status 200 and an audio type, so the failure has to come from the content and
    // not from HTTP.
    server.addKnob({.pathRegex = "/junk", .status = 200, .body = std::string(20000, 'j'), .contentType = "audio/mpeg"});

    struct Case {
        const char* name;
        QString address;
        const char* mentions;  // what the message says
        int status;            // the HTTP status the error carries, for callers that decide on it
    };
    const Case cases[] = {
        {"missing", server.baseUrl() + QString::fromStdString(testserver::signedLink("/api/v1/music/stream/trk-none", 600)), "404", 404},
        {"expired link", server.baseUrl() + QString::fromStdString(testserver::signedLink("/api/v1/music/stream/trk-2", -5)), "403", 403},
        {"unauthorised", photoVideoUrl(), "", 0},  // the engine names no status for it
        {"not media", server.baseUrl() + QStringLiteral("/junk?token=") + token, "", 0},
        {"nobody listening", closedPort, "", 0},
    };
    // One player goes through all the failures and then loads a good track, which shows that no
    // failure leaves it unusable.
    MpvPlayer* player = makePlayer();
    QSignalSpy errors(player, &MpvPlayer::errorOccurred);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so that the count of 1 below belongs to this address alone.
        errors.clear();
        try {
            load(player, c.address);
            ADD_FAILURE() << "opened";
        } catch (const MpvOpenError& e) {
            // The flag separates a stream that failed from an open that was given up for a newer
            // one.
            EXPECT_FALSE(e.replaced);
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QLatin1String(c.mentions))) << e.what();
            EXPECT_EQ(e.httpStatus, c.status) << e.what();
        }
        // Each failure is told twice over, as the exception from load and as exactly one signal.
        // The assertion also guards the call to front below.
        ASSERT_EQ(errors.count(), 1);
        const QString message = errors.front().front().toString();
        // No address and no secret reaches the message.
        EXPECT_FALSE(message.contains(QLatin1String("127.0.0.1")) || message.contains(QLatin1String("://")) || message.contains(token))
            << message.toStdString();
        EXPECT_FALSE(player->isLoaded());
    }
    load(player, trackUrl(2));
    EXPECT_TRUE(player->isLoaded());
}

TEST_F(MpvPlayerTest, WithoutASoundOutputThePicturePlaysOnAndTheLossIsToldOnce) {
    // A sound system with no device configured: every audio output fails to open.
    nas::test::NoSoundDevice noDevice;
    MpvPlayerOptions options = quietOptions();
    // Replaces the output set by quietOptions, so that the player tries the sound system that has
    // no device.
    options.audioOutput = QStringLiteral("alsa");
    MpvPlayer* player = makePlayer(options);
    QSignalSpy errors(player, &MpvPlayer::errorOccurred);
    QSignalSpy missing(player, &MpvPlayer::audioOutputMissing);
    QSignalSpy ended(player, &MpvPlayer::fileEnded);
    load(player, videoUrl());
    ASSERT_TRUE(waitFor([&] { return player->hasNoAudioOutput(); }));
    // A position past one second shows that the clock runs on without sound to drive it.
    ASSERT_TRUE(waitFor([&] { return player->position() > 1.0; })) << "the picture does not play on";
    EXPECT_TRUE(player->isLoaded());
    EXPECT_EQ(missing.count(), 1);
    // The loss has a signal of its own and does not count as an error. The text after the check is
    // built only when the check fails, so front is not called on an empty list.
    EXPECT_EQ(errors.count(), 0) << errors.front().front().toString().toStdString();
    EXPECT_EQ(ended.count(), 0);
}

TEST_F(MpvPlayerTest, ASecondOpenReplacesTheFirst) {
    // The first track answers slowly, so that it is still opening when the second one is asked for.
    server.addKnob({.pathRegex = "/api/v1/music/stream/trk-1", .latencyMs = 2000});
    MpvPlayer* player = makePlayer(quietOptions(false));
    int loaded = 0;
    QObject::connect(player, &MpvPlayer::fileLoaded, [&] { ++loaded; });

    // Turns the way a load ends into a word, so that both opens can be compared as plain values.
    auto outcome = [](MpvPlayer* p, QString address) -> QCoro::Task<QString> {
        try {
            co_await p->load(address);
            co_return QStringLiteral("loaded");
        } catch (const MpvOpenError& e) {
            co_return e.replaced ? QStringLiteral("replaced") : QStringLiteral("failed");
        }
    };
    // A QCoro task runs at once up to its first wait, so the first open is already under way when
    // the second is asked for. Keeping the task lets its outcome be collected later.
    auto first = outcome(player, trackUrl(1));
    EXPECT_EQ(runTask(outcome(player, trackUrl(2)), kPlayerWait), QStringLiteral("loaded"));
    EXPECT_EQ(runTask(std::move(first)), QStringLiteral("replaced"));
    // Track 1 lasts 2 seconds and track 2 lasts 3, so the duration tells which one is open.
    ASSERT_TRUE(waitFor([&] { return std::abs(player->duration() - 3.0) < 0.15; })) << "the second track (3 s) is the one open";

    // The first one's late answer changes nothing.
    spinFor(std::chrono::milliseconds(2500));
    // The 2500 ms above outlast the 2000 ms delay of the first track. A second load signal, or a
    // codec other than mp3, would mean that its late answer had got through.
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(player->tracks().front().codec, QStringLiteral("mp3"));
}

TEST_F(MpvPlayerTest, SeveralPlayersPlayAtOnceAndCloseApart) {
    MpvPlayer* film = makePlayer();
    // Without video, so that the two players differ in kind as well as in source.
    MpvPlayer* song = makePlayer(quietOptions(false));
    load(film, videoUrl());
    load(song, trackUrl(3));
    ASSERT_TRUE(waitFor([&] { return film->position() > 0.3 && song->position() > 0.3; }));

    // Closing one, even while it plays, leaves the other playing.
    players.erase(players.begin());
    // The film was made first and so is the one erased, and its pointer must not be used from here
    // on. The position is read after the erase, so the progress measured next is made by the song
    // alone.
    const double at = song->position();
    ASSERT_TRUE(waitFor([&] { return song->position() > at + 0.3; }));
}

TEST_F(MpvPlayerTest, ClosingWhileOpeningEndsTheWait) {
    // The delay keeps the open pending at the moment the player is destroyed.
    server.addKnob({.pathRegex = "/api/v1/music/stream/trk-1", .latencyMs = 1500});
    MpvPlayer* player = makePlayer(quietOptions(false));
    bool replaced = false, done = false;
    // The lambda is a temporary that is gone after this statement, while the coroutine goes on. It
    // therefore captures nothing and takes all it needs as parameters, which are copied into the
    // coroutine's own frame.
    auto waiting = [](MpvPlayer* p, QString address, bool* replaced, bool* done) -> QCoro::Task<void> {
        try {
            co_await p->load(address);
        } catch (const MpvOpenError& e) {
            *replaced = e.replaced;
        }
        *done = true;
    }(player, trackUrl(1), &replaced, &done);
    // Destroys the player in the middle of its load. The coroutine still holds pointers to the two
    // flags, so the test has to see done before it returns.
    players.clear();
    ASSERT_TRUE(waitFor([&] { return done; }));
    // Closing the player ends a pending load the same way a newer open does, with replaced set.
    EXPECT_TRUE(replaced);
}

TEST_F(MpvPlayerTest, RefusesAddressesItMayNotOpen) {
    // The link sits in the client's own folder but leads outside it, so judging the address by its
    // place alone would let it through.
    QFile::link(QStringLiteral("/etc/hostname"), ownFiles.filePath(QStringLiteral("escape.mp3")));
    const QString refused[] = {
        QStringLiteral("ftp://127.0.0.1/a.mp3"),
        QStringLiteral("data:audio/mpeg;base64,SUQzBAAAAAAA"),
        QStringLiteral("file:///etc/hostname"),
        QStringLiteral("/etc/hostname"),
        ownFiles.filePath(QStringLiteral("escape.mp3")),
        QStringLiteral("rtmp://127.0.0.1/live"),
        QStringLiteral("lavf://") + trackUrl(2),
        QStringLiteral("trk-2.mp3"),
    };
    MpvPlayer* player = makePlayer();
    QSignalSpy errors(player, &MpvPlayer::errorOccurred);
    int started = 0;
    QObject::connect(player, &MpvPlayer::fileStarted, [&] { ++started; });
    for (const QString& address : refused) {
        // Both ways in are tried: open answers with 0 in place of a request number, and load
        // throws.
        EXPECT_EQ(player->open(address), 0u) << address.toStdString();
        EXPECT_THROW(runTask(player->load(address)), MpvOpenError) << address.toStdString();
    }
    // Each address is refused once by open and once by load, so 8 addresses give 16 signals.
    EXPECT_EQ(errors.count(), 2 * int(std::size(refused)));

    // A file of the client's own folder plays; it is the first file the engine was given.
    load(player, ownCopy("tone-2s.mp3", QStringLiteral("cached.mp3")));
    // The counter was connected before the refusals, so a count of 1 shows that none of them
    // started a file in the engine.
    EXPECT_EQ(started, 1);
}

}  // namespace
}  // namespace nas::test
