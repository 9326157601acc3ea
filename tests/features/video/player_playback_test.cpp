// Opening, preparing, renewing and retrying: the player page's playback core against the stand-in with real libmpv.
#include "features/video/player_page_fixture.h"

#include "core/quality_presets.h"
#include "support/no_sound_device.h"
#include "testserver/tokens.h"

namespace nas::test {
namespace {

using PlayerPlayback = PlayerPageTest;

TEST_F(PlayerPlayback, ADirectItemPlaysItsStreamWithoutASession) {
    PlayerPage* page = open(directArgs(QStringLiteral("m8")));
    ASSERT_TRUE(waitFor([&] { return playing(page); })) << page->state().error().value_or(QString()).toStdString();
    const PlayerPageState& s = page->state();
    EXPECT_FALSE(s.transcoding());
    EXPECT_FALSE(s.error());
    EXPECT_EQ(s.timelineDurationMs(), 120000);  // the library's length, not the engine's
    EXPECT_EQ(sessionsCreated(), 0u);
    EXPECT_TRUE(focus.holds(s.player()));
    // The stream is opened as issued: no bearer header goes with it.
    for (const auto& r : requestsTo("GET", "/api/v1/video/stream?")) EXPECT_EQ(r.header("authorization"), "");
}

TEST_F(PlayerPlayback, ASourceThatNeedsTranscodingPlaysAClampedSessionAfterPreparing) {
    runTask(settings.store.setString(QStringLiteral("player.preset"), QStringLiteral("original")));
    PlayerPage* page = open(directArgs(QStringLiteral("m7")));
    ASSERT_TRUE(waitFor([&] { return page->state().preparing() || sessionsCreated() > 0; }));
    ASSERT_TRUE(waitFor([&] { return playing(page); })) << page->state().error().value_or(QString()).toStdString();
    const Json body = lastSessionBody();
    // "original" cannot play here: the 1080p preset at 3 Mbps, brought down to the 360-line source.
    EXPECT_EQ(body["preset"], clampPresetForSource(QStringLiteral("1080p_3m"), 360, QStringLiteral("h264")).toStdString());
    EXPECT_NE(body["preset"], "original");
    EXPECT_EQ(body["id"], "m7");
    EXPECT_FALSE(body.contains("startMs"));
    EXPECT_FALSE(page->state().preparing());
    EXPECT_TRUE(page->state().transcoding());
    EXPECT_TRUE(page->state().url().contains(QStringLiteral("/index.m3u8?exp=")));
}

TEST_F(PlayerPlayback, TryingTheOriginalDuringASlowPreparationNeverOpensTheLateSession) {
    server.addKnob({.pathRegex = "/api/v1/player/sessions", .method = "POST", .latencyMs = 1500});
    PlayerPage* page = open(directArgs(QStringLiteral("m7")));
    ASSERT_TRUE(waitFor([&] { return page->state().preparing(); }));
    // The preparing layer is built when it first shows, over the picture.
    auto* preparing = page->findChild<QWidget*>(QStringLiteral("playerPreparing"));
    ASSERT_TRUE(preparing);
    EXPECT_TRUE(preparing->isVisibleTo(page));
    EXPECT_EQ(preparing->geometry(), page->rect());
    page->state().tryOriginal();
    ASSERT_TRUE(waitFor([&] { return playing(page); }));
    EXPECT_FALSE(preparing->isVisibleTo(page));
    const QString direct = page->state().url();
    EXPECT_TRUE(direct.contains(QStringLiteral("/api/v1/video/stream?")));
    // The session answer arrives later and is dropped.
    ASSERT_TRUE(waitFor([&] { return sessionsCreated() == 1; }));
    spinFor(std::chrono::milliseconds(2500));
    EXPECT_EQ(page->state().url(), direct);
    EXPECT_FALSE(page->state().transcoding());
    EXPECT_FALSE(page->state().sessionId());
    EXPECT_TRUE(requestsTo("GET", "/api/v1/player/sessions/").empty());
}

TEST_F(PlayerPlayback, AnExpiredStreamIsRenewedAtThePositionAtMostThreeTimes) {
    PlayerPage* page = open(directArgs(QStringLiteral("m8")));
    PlayerPageState& s = page->state();
    ASSERT_TRUE(waitFor([&] { return playing(page); }));
    // A page that plays at once never needed its preparing and failure layers, and has not built them.
    EXPECT_FALSE(page->findChild<QWidget*>(QStringLiteral("playerPreparing")));
    EXPECT_FALSE(page->findChild<QWidget*>(QStringLiteral("playerErrorBox")));
    s.player()->seek(40);
    ASSERT_TRUE(waitFor([&] { return s.player()->position() > 40; }));
    const size_t asked = requestsTo("GET", "/api/v1/video/stream-url").size();

    // The engine reports that the signed url expired: a fresh one is asked for and opened where playback was.
    emit s.player()->errorOccurred(QStringLiteral("http: HTTP error 403 Forbidden"));
    ASSERT_TRUE(waitFor([&] { return s.renewCount() == 1 && !s.renewing() && !s.error() && s.player()->position() > 39; }));
    EXPECT_EQ(requestsTo("GET", "/api/v1/video/stream-url").size(), asked + 1);

    for (int renewal = 2; renewal <= 3; ++renewal) {
        emit s.player()->errorOccurred(QStringLiteral("http: HTTP error 403 Forbidden"));
        ASSERT_TRUE(waitFor([&] { return s.renewCount() == renewal && !s.renewing() && !s.error(); })) << renewal;
    }
    // The fourth stays on screen.
    emit s.player()->errorOccurred(QStringLiteral("http: HTTP error 403 Forbidden"));
    spinFor(std::chrono::milliseconds(300));
    EXPECT_EQ(s.renewCount(), 3);
    ASSERT_TRUE(s.error());
    EXPECT_TRUE(s.error()->contains(QStringLiteral("403")));
    EXPECT_EQ(requestsTo("GET", "/api/v1/video/stream-url").size(), asked + 3);
}

TEST_F(PlayerPlayback, AnExpiredStreamIsRenewedByItsStatusInEveryLanguage) {
    // The refusal is told by its status, not by the words shown for it. The second page's engine is not the one the
    // media library logs into, so its own messages name no status at all.
    for (const char* locale : {"zh-CN", "en-US"}) {
        SCOPED_TRACE(locale);
        runTask(I18n::instance().load(QString::fromLatin1(locale)));
        PlayerPageArgs args = directArgs(QStringLiteral("m8"));
        args.url = server.baseUrl() + QStringLiteral("/api/v1/video/stream?id=m8&exp=1&sig=0");  // expired long ago
        const size_t asked = requestsTo("GET", "/api/v1/video/stream-url").size();
        PlayerPage* page = open(args);
        ASSERT_TRUE(waitFor([&] { return page->state().renewCount() == 1; }));
        ASSERT_TRUE(waitFor([&] { return playing(page) && !page->state().error(); }));
        EXPECT_EQ(requestsTo("GET", "/api/v1/video/stream-url").size(), asked + 1);
        EXPECT_TRUE(page->state().url().contains(QStringLiteral("sig="))) << "the renewed address";
        EXPECT_FALSE(page->state().url().contains(QStringLiteral("exp=1&")));
        delete page;
    }
}

// The stand-in's links live two seconds here and the demuxer holds a few seconds of the film, so that a far seek
// reads the file again with a link that has expired.
class PlayerShortLinks : public PlayerPageTest {
protected:
    void SetUp() override {
        PlayerPageTest::SetUp();
        std::lock_guard lock(server.state().mutex);
        server.state().slot<testserver::VideoLibrary>().linkSeconds = 2;
    }
    PlayerPage* openSmallCache(PlayerPageArgs args) {
        PlayerEnvironment env = environment();
        env.engine.demuxerCacheBytes = 256 * 1024;
        env.engine.demuxerBackBytes = 64 * 1024;
        auto* page = new PlayerPage(std::move(args), env, window.get());
        page->setGeometry(QRect(QPoint(0, 0), window->size()));
        page->show();
        return page;
    }
    // Whether the stand-in refuses `url` by now (its expiry, in seconds, has passed).
    static bool expired(const QString& url) {
        return QUrlQuery(QUrl(url).query()).queryItemValue(QStringLiteral("exp")).toLongLong() < testserver::nowSeconds();
    }
    // Links issued from now on outlive the test: on a busy machine a renewed two-second link could expire again
    // before the engine has read from it.
    void lengthenLinks() {
        std::lock_guard lock(server.state().mutex);
        server.state().slot<testserver::VideoLibrary>().linkSeconds = 3600;
    }
    static bool playsNear(const PlayerPageState& s, double from, double to) {
        const MpvPlayer* p = s.player();
        return !s.error() && p->isLoaded() && !p->isPaused() && !p->isEofReached() && p->position() > from && p->position() < to;
    }
};

TEST_F(PlayerShortLinks, PlaybackGoesOnAtThePositionAfterAPausePastExpiry) {
    PlayerPage* page = openSmallCache(directArgs(QStringLiteral("m8")));
    PlayerPageState& s = page->state();
    ASSERT_TRUE(waitFor([&] { return playing(page); })) << s.error().value_or(QString()).toStdString();
    s.player()->pause();
    ASSERT_TRUE(waitFor([&] { return s.player()->isPaused() && expired(s.url()); }));
    const double pausedAt = s.player()->position();
    s.player()->play();
    lengthenLinks();
    ASSERT_TRUE(waitFor([&] { return playsNear(s, pausedAt + 1, pausedAt + 20); })) << s.error().value_or(QString()).toStdString();
}

TEST_F(PlayerShortLinks, AFarSeekAfterExpiryGoesOnAtItsTarget) {
    PlayerPage* page = openSmallCache(directArgs(QStringLiteral("m8")));
    PlayerPageState& s = page->state();
    ASSERT_TRUE(waitFor([&] { return playing(page); })) << s.error().value_or(QString()).toStdString();
    ASSERT_TRUE(waitFor([&] { return expired(s.url()) && !s.renewing(); }));
    // A busy machine may have renewed the first link before it played: the seek's renewal is counted from here.
    const int renewalsBefore = s.renewCount();
    lengthenLinks();
    runTask(s.seekTo(80000));
    // The refused read is no end of the film: a fresh link is opened where the seek aimed.
    ASSERT_TRUE(waitFor([&] { return s.renewCount() == renewalsBefore + 1 && playsNear(s, 80.5, 100); }))
        << s.error().value_or(QString()).toStdString() << " at " << s.player()->position() << " renewals " << s.renewCount() << " paused "
        << s.player()->isPaused() << " end " << s.player()->isEofReached() << " loaded " << s.player()->isLoaded() << " buffering "
        << s.player()->isBuffering();
    EXPECT_EQ(s.directUrl(), s.url());
}

TEST_F(PlayerShortLinks, BackToTheOriginalQualityAfterExpiryRenewsTheDirectLink) {
    PlayerPage* page = openSmallCache(directArgs(QStringLiteral("m8")));
    PlayerPageState& s = page->state();
    ASSERT_TRUE(waitFor([&] { return playing(page); }));
    // Only the direct link, issued before, is to expire: the session's links live on.
    lengthenLinks();
    runTask(s.switchQuality(QStringLiteral("480p_1m")));
    ASSERT_TRUE(waitFor([&] { return s.transcoding() && playing(page) && !s.switching(); })) << s.error().value_or(QString()).toStdString();
    ASSERT_TRUE(waitFor([&] { return expired(s.directUrl()); }));
    const QString stale = s.directUrl();
    const qint64 at = s.absPositionMs();
    const int renewalsBefore = s.renewCount();
    runTask(s.switchQuality(QStringLiteral("original")));
    ASSERT_TRUE(waitFor([&] {
        return !s.transcoding() && s.renewCount() == renewalsBefore + 1 && playsNear(s, at / 1000.0 - 1, at / 1000.0 + 20);
    }))
        << s.error().value_or(QString()).toStdString();
    EXPECT_NE(s.directUrl(), stale);
}

TEST_F(PlayerShortLinks, AStreamTheServerNoLongerServesSaysWhyInTheInterfaceLanguage) {
    for (const char* locale : {"zh-CN", "en-US"}) {
        SCOPED_TRACE(locale);
        runTask(I18n::instance().load(QString::fromLatin1(locale)));
        server.clearKnobs();
        PlayerPage* page = openSmallCache(directArgs(QStringLiteral("m8")));
        PlayerPageState& s = page->state();
        ASSERT_TRUE(waitFor([&] { return playing(page); }));
        server.addKnob({.pathRegex = "/api/v1/video/stream", .status = 404, .body = R"({"code":"NOT_FOUND"})"});
        runTask(s.seekTo(80000));
        ASSERT_TRUE(waitFor([&] { return s.error().has_value(); }));
        EXPECT_EQ(*s.error(), tr(QStringLiteral("error.refused"), {{QStringLiteral("status"), QStringLiteral("404")}}));
        EXPECT_EQ(s.renewCount(), 0);
        delete page;
    }
}

TEST_F(PlayerPlayback, AnErrorThatNamesNoRefusalIsShownWithoutRenewal) {
    runTask(I18n::instance().load(QStringLiteral("zh-CN")));
    PlayerPage* page = open(directArgs(QStringLiteral("m8")));
    PlayerPageState& s = page->state();
    ASSERT_TRUE(waitFor([&] { return playing(page); }));
    // Words that once read as a refusal are no status: the error stays on screen.
    emit s.player()->errorOccurred(QStringLiteral("demux: token expired in the stream header"));
    ASSERT_TRUE(waitFor([&] { return s.error().has_value(); }));
    spinFor(std::chrono::milliseconds(300));
    EXPECT_EQ(s.renewCount(), 0);
}

TEST_F(PlayerPlayback, WithoutASoundOutputThePicturePlaysAndTheNoticeIsToldOnceInTheInterfaceLanguage) {
    runTask(I18n::instance().load(QStringLiteral("zh-CN")));
    // A sound system with no device configured: the sound output cannot open.
    nas::test::NoSoundDevice noDevice;
    PlayerEnvironment env = environment();
    env.engine.audioOutput = QStringLiteral("alsa");
    auto* page = new PlayerPage(directArgs(QStringLiteral("m8")), env, window.get());
    page->setGeometry(QRect(QPoint(0, 0), window->size()));
    page->show();
    ASSERT_TRUE(waitFor([&] { return page->state().noAudioOutput() && page->state().player()->position() > 1.0; }))
        << page->state().error().value_or(QString()).toStdString();
    EXPECT_FALSE(page->state().error());
    ASSERT_TRUE(waitFor([&] { return snacks->isShowing(); }));
    EXPECT_EQ(snacks->currentText(), tr(QStringLiteral("player.noAudioOutput")));
    EXPECT_NE(snacks->currentText(), QStringLiteral("player.noAudioOutput")) << "a translated text";
    EXPECT_EQ(snacks->queued(), 0) << "told once";
    delete page;
}

TEST_F(PlayerPlayback, HarmlessErrorsReopenAtTheLastPositionTwiceAndTheThirdIsShown) {
    PlayerPage* page = open(directArgs(QStringLiteral("m8")));
    PlayerPageState& s = page->state();
    ASSERT_TRUE(waitFor([&] { return playing(page); }));
    s.player()->seek(30);
    ASSERT_TRUE(waitFor([&] { return s.player()->position() > 30; }));
    const QString cut = QStringLiteral("tcp: ffurl_read returned 0xffffff99");
    for (int retry = 1; retry <= 2; ++retry) {
        const quint64 before = s.generation();
        s.player()->pause();  // the engine stopped at the cut
        ASSERT_TRUE(waitFor([&] { return s.player()->isPaused(); }));
        emit s.player()->errorOccurred(cut);
        // Reopened where it was, not at the start.
        ASSERT_TRUE(waitFor([&] { return s.generation() > before && s.player()->isLoaded() && s.player()->position() > 29; })) << retry;
        EXPECT_FALSE(s.error());
    }
    emit s.player()->errorOccurred(cut);
    ASSERT_TRUE(waitFor([&] { return s.error().has_value(); }));
    EXPECT_EQ(*s.error(), tr(QStringLiteral("error.connectionLost"))) << "in words, not the engine's";
}

TEST_F(PlayerPlayback, OnlyHttpAddressesReachTheEngine) {
    struct Case {
        const char* url;
        bool plays;
    };
    for (const Case& c : {Case{"ftp://127.0.0.1/x.mp4", false}, Case{"file:///etc/passwd", false}, Case{"javascript:alert(1)", false}}) {
        PlayerPageArgs args = directArgs(QStringLiteral("m8"));
        args.url = QString::fromLatin1(c.url);
        PlayerPage* page = open(args);
        ASSERT_TRUE(waitFor([&] { return page->state().error().has_value(); })) << c.url;
        EXPECT_EQ(*page->state().error(), tr(QStringLiteral("player.urlRefused"))) << c.url;
        EXPECT_FALSE(page->state().player()->isLoaded());
        delete page;
    }
}

TEST_F(PlayerPlayback, MalformedCompatReadsAsNothingAndUnknownPresetsStayAsGiven) {
    struct Case {
        const char* compat;  // null: none given
        const char* preset;  // null: none given
        bool needTranscode;
        int sourceHeight;
        const char* expectPreset;
    };
    const Case cases[] = {
        {nullptr, nullptr, false, 0, "1080p_3m"},
        {R"("needTranscode")", nullptr, false, 0, "1080p_3m"},
        {R"([true])", nullptr, false, 0, "1080p_3m"},
        {R"({"needTranscode":"true","height":"720"})", nullptr, false, 0, "1080p_3m"},
        {R"({"needTranscode":1,"height":-360})", nullptr, false, 0, "1080p_3m"},
        {R"({"needTranscode":true,"height":1e12})", nullptr, true, 0, "1080p_3m"},
        {R"({"needTranscode":true,"height":360})", nullptr, true, 360, "480p_1m"},
        {nullptr, "no-such-preset", false, 0, "no-such-preset"},
    };
    for (const Case& c : cases) {
        PlayerPageArgs args{.url = server.baseUrl() + QStringLiteral("/x.mp4")};
        if (c.compat) args.compat = Json::parse(c.compat, nullptr, false);
        if (c.preset) args.preset = QString::fromLatin1(c.preset);
        const PlayerPageState state(args, environment());
        EXPECT_EQ(state.needTranscode(), c.needTranscode) << (c.compat ? c.compat : "-");
        EXPECT_EQ(state.sourceHeight(), c.sourceHeight) << (c.compat ? c.compat : "-");
        EXPECT_EQ(state.preset(), QString::fromLatin1(c.expectPreset)) << (c.compat ? c.compat : "-");
        EXPECT_TRUE(state.reasons().isEmpty());
    }
}

TEST_F(PlayerPlayback, AStreamThatIsNoVideoIsShownAsAnErrorAndBackStillWorks) {
    PlayerPageArgs args = directArgs(QStringLiteral("m8"));
    args.url = server.baseUrl() + QStringLiteral("/health");  // a JSON answer, not a film
    PlayerPage* page = open(args);
    ASSERT_TRUE(waitFor([&] { return page->state().error().has_value(); }));
    EXPECT_FALSE(page->state().error()->isEmpty());
    EXPECT_EQ(page->state().renewCount(), 0);
    QPointer<PlayerPage> alive(page);
    delete page;
    EXPECT_TRUE(alive.isNull());
}

}  // namespace
}  // namespace nas::test
