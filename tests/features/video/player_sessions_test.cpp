// Transcode sessions: the watch and its position reports, far seeks, quality and audio switches.
#include "features/video/player_page_fixture.h"

#include "core/quality_presets.h"

namespace nas::test {
namespace {

class PlayerSessions : public PlayerPageTest {
protected:
    // A page opened the way the transcode dialog opens it: with a session the caller created and polled.
    PlayerPage* openSession(const QString& itemId, std::optional<QString> burned = std::nullopt) {
        // The result is empty when the session stayed pending too long. EXPECT is used because
        // ASSERT cannot return from a function with a result; value_or then lets the test go on
        // with direct play after the failure is recorded.
        const auto args = sessionPlayerArgs(*session, server.baseUrl(), itemId, burned);
        EXPECT_TRUE(args.has_value());
        return open(args.value_or(directArgs(itemId)));
    }
};

TEST_F(PlayerSessions, TheWatchReportsThePositionAsARealNumberEachTick) {
    freezeTranscoding(12000);
    PlayerPage* page = openSession(QStringLiteral("m8"));
    ASSERT_TRUE(waitFor([&] { return playing(page); })) << page->state().error().value_or(QString()).toStdString();
    ASSERT_TRUE(waitFor([&] { return requestsTo("GET", "/api/v1/player/sessions?").size() >= 4; }));
    EXPECT_EQ(page->state().transcodedMs(), 12000);
    EXPECT_EQ(page->state().sessionStatus(), QStringLiteral("running"));
    const std::regex report(R"(/api/v1/player/sessions\?id=ps-[0-9]+&pos=[0-9]+\.0)");
    // Polls made while the session was being prepared send the id alone and are passed over here.
    // The pattern must match the whole target, so pos=5.0 is accepted while pos=5 and pos=5.25 are
    // not.
    for (const auto& r : requestsTo("GET", "/api/v1/player/sessions?"))
        if (r.target.find("pos=") != std::string::npos) {
            EXPECT_TRUE(std::regex_match(r.target, report)) << r.target;
        }
}

TEST_F(PlayerSessions, FarSeeksStartNewSessionsAtMostOncePerSpacing) {
    freezeTranscoding(12000);
    PlayerPage* page = openSession(QStringLiteral("m8"));
    PlayerPageState& s = page->state();
    ASSERT_TRUE(waitFor([&] { return playing(page) && s.transcodedMs() == 12000; }));
    // The timeline is the film's, not the part of it produced so far.
    EXPECT_EQ(s.timelineDurationMs(), 120000);
    // Counted after opening, since openSession has already created one session.
    const size_t before = sessionsCreated();

    // The loaded end is read right before each seek decides: the engine's duration of the stream may still grow.
    runTask(s.seekTo(s.loadedEndMs() + 800));  // within reach of the running stream
    EXPECT_EQ(sessionsCreated(), before);
    EXPECT_FALSE(s.jumping());

    // One further: a new session at the target; two more far seeks right after it do nothing.
    const qint64 target = s.loadedEndMs() + 801;
    // The limit is 800 ms past the loaded end: with an end of 12000, a seek to 12800 stays in the
    // stream and 12801 needs a session. The target is stored because the loaded end changes once
    // the new stream takes over.
    runTask(s.seekTo(target));
    runTask(s.seekTo(target + 20000));
    runTask(s.seekTo(target + 40000));
    // nowMs stands still during the three seeks, so the second and third fall within the spacing.
    // The start time checked next shows that the first target was sent and not replaced by a later
    // one.
    ASSERT_EQ(sessionsCreated(), before + 1);
    EXPECT_EQ(lastSessionBody()["startMs"], target);
    ASSERT_TRUE(waitFor([&] { return playing(page) && !s.jumping(); }));
    // The server starts on its segment boundary; the timeline follows it.
    EXPECT_EQ(s.startMs(), target / 6000 * 6000);
    EXPECT_GE(s.absPositionMs(), s.startMs());

    // Before the running stream's start, once the spacing has passed: another session.
    nowMs += 2000;
    // The running stream begins at startMs and holds nothing earlier, so a seek back to 1000
    // cannot be served from it.
    runTask(s.seekTo(1000));
    EXPECT_EQ(sessionsCreated(), before + 2);
    EXPECT_EQ(lastSessionBody()["startMs"], 1000);
}

TEST_F(PlayerSessions, AFailedQualitySwitchKeepsTheOldStream) {
    PlayerPage* page = open(directArgs(QStringLiteral("m8")));
    PlayerPageState& s = page->state();
    ASSERT_TRUE(waitFor([&] { return playing(page); }));
    const QString url = s.url();
    server.addKnob({.pathRegex = "/api/v1/player/sessions", .method = "POST", .status = 500, .body = R"({"error":"busy"})"});
    // The POST fails with status 500. The checks below cover what a switch touches: address,
    // flags, preset, message and stored setting.
    runTask(s.switchQuality(QStringLiteral("480p_1m")));
    EXPECT_EQ(s.url(), url);
    EXPECT_FALSE(s.transcoding());
    EXPECT_FALSE(s.switching());
    // The expected value goes through the same clamp as a 360-high h264 source, so the test
    // follows the preset rules instead of repeating their result.
    EXPECT_EQ(s.preset(), clampPresetForSource(QStringLiteral("1080p_3m"), 360, QStringLiteral("h264")));
    // An empty error leaves just the fixed beginning of the message, so the comparison does not
    // depend on the server's wording.
    EXPECT_TRUE(snackText().startsWith(tr(QStringLiteral("player.switchFailed"), {{QStringLiteral("error"), QString()}})));
    // The choice is stored only when the switch succeeds; a failed one must not become the preset
    // for the next film.
    EXPECT_FALSE(settings.store.getString(QStringLiteral("player.preset")));
}

TEST_F(PlayerSessions, AQualitySwitchPlaysTheNewSessionAtThePositionAndIsRemembered) {
    PlayerPage* page = open(directArgs(QStringLiteral("m8")));
    PlayerPageState& s = page->state();
    ASSERT_TRUE(waitFor([&] { return playing(page); }));
    s.player()->seek(20);
    // The player counts in seconds and the session body in milliseconds: once the position is past
    // 20, startMs must be at least 20000.
    ASSERT_TRUE(waitFor([&] { return s.player()->position() > 20; }));
    runTask(s.switchQuality(QStringLiteral("480p_1m"), QStringLiteral("h265")));
    const Json body = lastSessionBody();
    EXPECT_EQ(body["preset"], "480p_1m");
    EXPECT_EQ(body["codec"], "h265");
    EXPECT_GE(body["startMs"].get<qint64>(), 20000);
    EXPECT_TRUE(s.transcoding());
    EXPECT_EQ(settings.store.getString(QStringLiteral("player.preset")), QStringLiteral("480p_1m"));
    EXPECT_EQ(settings.store.getString(QStringLiteral("player.codec")), QStringLiteral("h265"));
    ASSERT_TRUE(waitFor([&] { return playing(page); })) << s.error().value_or(QString()).toStdString();

    // Back to the original: the direct stream at the same place, no session.
    const size_t sessions = sessionsCreated();
    runTask(s.switchQuality(QStringLiteral("original")));
    EXPECT_EQ(sessionsCreated(), sessions);
    EXPECT_FALSE(s.transcoding());
    // The direct stream covers the film from its beginning, so the offset that the session added
    // to the player's position has to return to zero.
    EXPECT_EQ(s.startMs(), 0);
    EXPECT_TRUE(s.url().contains(QStringLiteral("/api/v1/video/stream?")));
    // One second of slack below the position of the switch allows for a seek that lands slightly
    // early.
    ASSERT_TRUE(waitFor([&] { return s.player()->position() > 19; }));
}

TEST_F(PlayerSessions, AFailedAudioSwitchRestoresThePlayingTrack) {
    PlayerPage* page = open(directArgs(QStringLiteral("m8")));
    PlayerPageState& s = page->state();
    ASSERT_TRUE(waitFor([&] { return playing(page) && s.audioTracks().size() == 2; }));
    server.addKnob({.pathRegex = "/api/v1/player/sessions", .method = "POST", .status = 500, .body = R"({"error":"busy"})"});
    runTask(s.chooseAudio(1));
    EXPECT_EQ(s.audioIndex(), 0);
    EXPECT_FALSE(s.transcoding());
    EXPECT_TRUE(snackText().startsWith(tr(QStringLiteral("player.switchFailed"), {{QStringLiteral("error"), QString()}})));

    // The same choice is made again with the server answering normally, which shows that the
    // failure left nothing behind to block a retry.
    server.clearKnobs();
    runTask(s.chooseAudio(1));
    EXPECT_EQ(s.audioIndex(), 1);
    EXPECT_EQ(lastSessionBody()["audioIndex"], 1);
    EXPECT_TRUE(s.transcoding());
}

TEST_F(PlayerSessions, ABurnedSubtitleGoesWithEveryLaterSessionAndIsNotDrawnAgain) {
    freezeTranscoding(12000);
    const QString burned = QStringLiteral("#embedded:0");
    PlayerPage* page = openSession(QStringLiteral("m8"), burned);
    PlayerPageState& s = page->state();
    ASSERT_TRUE(waitFor([&] { return playing(page) && !s.subtitles().empty(); }));
    // The checks that follow expect nothing to happen, so a wrongly chosen subtitle is first given
    // time to appear.
    spinFor(std::chrono::milliseconds(200));
    EXPECT_FALSE(s.subtitleName());
    EXPECT_FALSE(s.cueLayerOn());
    runTask(s.switchQuality(QStringLiteral("720p_1m")));
    EXPECT_EQ(lastSessionBody()["subtitle"], burned.toStdString());
    // Moves the clock past the spacing; otherwise the seek right after the switch could be dropped
    // and the last body would still be the switch's.
    nowMs += 5000;
    runTask(s.seekTo(90000));
    EXPECT_EQ(lastSessionBody()["subtitle"], burned.toStdString());
    EXPECT_EQ(lastSessionBody()["startMs"], 90000);
}

TEST_F(PlayerSessions, AnAnswerOfAReplacedSessionIsDropped) {
    freezeTranscoding(12000);
    PlayerPage* page = openSession(QStringLiteral("m8"));
    PlayerPageState& s = page->state();
    ASSERT_TRUE(waitFor([&] { return playing(page) && s.sessionStatus(); }));
    server.addKnob({.pathRegex = "/api/v1/player/sessions", .method = "GET", .latencyMs = 600, .status = 200,
                    .body = R"({"id":"ps-1","itemId":"m8","preset":"x","status":"failed","segments":0,"url":"/x","createdAt":0,"updatedAt":0})",
                    .times = 1});
    // The order matters: the refresh is started and given 100 ms to send its request, the session
    // is replaced while the answer is held back, and only then is the refresh run to its end. By
    // the check, the late "failed" has been dealt with.
    auto refresh = s.refreshJob();
    spinFor(std::chrono::milliseconds(100));
    server.clearKnobs();
    runTask(s.switchQuality(QStringLiteral("720p_1m")));
    runTask(std::move(refresh));
    EXPECT_NE(s.sessionStatus(), QStringLiteral("failed"));
}

TEST_F(PlayerSessions, WatchAnswersWithoutAStatusOrNotJsonKeepTheWatchGoing) {
    freezeTranscoding(12000);
    PlayerPage* page = openSession(QStringLiteral("m8"));
    PlayerPageState& s = page->state();
    ASSERT_TRUE(waitFor([&] { return playing(page) && s.sessionStatus() == QStringLiteral("running"); }));
    // The two knobs match the same polls and run out after two and one uses, after which the
    // server's normal answers return.
    server.addKnob({.pathRegex = "/api/v1/player/sessions", .method = "GET", .status = 200, .body = "not json", .times = 2});
    server.addKnob({.pathRegex = "/api/v1/player/sessions", .method = "GET", .status = 200,
                    .body = R"({"id":"ps-1","itemId":"m8","preset":"x","segments":0,"url":"/x","createdAt":0,"updatedAt":0})", .times = 1});
    // The failed polls change nothing; the answer without a status reads "null"; the polls after it are heard again.
    ASSERT_TRUE(waitFor([&] { return s.sessionStatus() == QStringLiteral("null"); }));
    ASSERT_TRUE(waitFor([&] { return s.sessionStatus() == QStringLiteral("running"); }));
    EXPECT_EQ(s.transcodedMs(), 12000);
    EXPECT_FALSE(s.error());
}

}  // namespace
}  // namespace nas::test
