// The session's authorisation goes with streams of the session's own server only, never to another host, not even
// through a redirect.
#include "core/player/player_fixture.h"

namespace nas::test {
namespace {

class PlayerHeadersTest : public PlayerTest {
protected:
    testserver::TestServer other{{.host = "127.0.0.2"}};  // another host on loopback

    void SetUp() override {
        PlayerTest::SetUp();
        ASSERT_TRUE(other.start()) << "cannot listen on 127.0.0.2";
    }

    MpvPlayer* sessionPlayer() {
        MpvPlayer* player = makePlayer();
        player->setSessionHeaders(QUrl(server.baseUrl()), sessionHeaders());
        return player;
    }

    void redirect(const std::string& path, const QString& to) {
        server.addKnob({.pathRegex = path, .status = 302, .headers = {{"Location", to.toStdString()}}});
    }

    bool anyCarriesToken(const std::vector<testserver::RecordedRequest>& requests) const {
        for (const auto& r : requests)
            if (QString::fromStdString(r.header("Authorization")).contains(token)) return true;
        return false;
    }
};

TEST_F(PlayerHeadersTest, TheSessionsOwnServerGetsTheHeader) {
    MpvPlayer* player = sessionPlayer();
    load(player, photoVideoUrl());
    const auto requests = requestsTo(server, "/api/v1/files/download");
    ASSERT_FALSE(requests.empty());
    for (const auto& r : requests) EXPECT_EQ(r.header("Authorization"), "Bearer " + token.toStdString());
}

TEST_F(PlayerHeadersTest, AnotherHostNeverGetsIt) {
    MpvPlayer* player = sessionPlayer();
    load(player, trackUrl(other, 2));
    ASSERT_FALSE(requestsTo(other, "/api/v1/music/stream").empty());
    EXPECT_FALSE(anyCarriesToken(other.requests()));

    // The same host on another port is another origin too.
    testserver::TestServer samehost;
    ASSERT_TRUE(samehost.start());
    load(player, trackUrl(samehost, 3));
    EXPECT_FALSE(anyCarriesToken(samehost.requests()));
}

TEST_F(PlayerHeadersTest, AStreamOpenedWithTheHeaderMayNotRedirect) {
    // libmpv hands its request headers on to wherever a redirect leads; such a stream is refused instead.
    redirect("/api/v1/files/download", trackUrl(other, 2));
    MpvPlayer* player = sessionPlayer();
    EXPECT_THROW(load(player, photoVideoUrl()), MpvOpenError);
    EXPECT_FALSE(requestsTo(server, "/api/v1/files/download").empty());
    EXPECT_FALSE(anyCarriesToken(other.requests()));
    EXPECT_TRUE(requestsTo(other, "/api/v1/music/stream").empty());
}

TEST_F(PlayerHeadersTest, AStreamWithoutTheHeaderFollowsRedirects) {
    // A signed address carries its own access: it goes without the header and may be redirected.
    redirect("/moved/song", trackUrl(other, 2));
    MpvPlayer* player = makePlayer();
    player->setSessionHeaders(QUrl(other.baseUrl()), sessionHeaders());  // headers for some other origin only
    load(player, server.baseUrl() + QStringLiteral("/moved/song"));
    ASSERT_TRUE(waitFor([&] { return std::abs(player->duration() - 3.0) < 0.15; }));
    EXPECT_FALSE(requestsTo(other, "/api/v1/music/stream").empty());
    EXPECT_FALSE(anyCarriesToken(other.requests()));
    EXPECT_FALSE(anyCarriesToken(server.requests()));
}

TEST_F(PlayerHeadersTest, AStreamingPlaylistDoesNotPassTheHeaderOn) {
    // A playlist of the session's server that names a segment on another host.
    const std::string playlist = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:6\n#EXT-X-PLAYLIST-TYPE:VOD\n#EXTINF:6.0,\n" +
                                 trackUrl(other, 2).toStdString() + "\n#EXT-X-ENDLIST\n";
    server.addKnob({.pathRegex = "/api/v1/files/download", .status = 200, .body = playlist, .contentType = "application/vnd.apple.mpegurl"});
    MpvPlayer* player = sessionPlayer();
    try {
        load(player, photoVideoUrl());
    } catch (const MpvOpenError&) {
        // Refusing it is as good as opening the segment without the header.
    }
    EXPECT_FALSE(requestsTo(server, "/api/v1/files/download").empty());
    EXPECT_FALSE(anyCarriesToken(other.requests()));
}

TEST_F(PlayerHeadersTest, NoSubtitleOfAnotherHostJoinsAStreamOpenedWithTheHeader) {
    MpvPlayer* player = sessionPlayer();
    load(player, photoVideoUrl());
    EXPECT_FALSE(player->addSubtitle(other.baseUrl() + QStringLiteral("/subs/a.srt")));
    EXPECT_TRUE(player->addSubtitle(server.baseUrl() + QStringLiteral("/subs/a.srt")));
}

}  // namespace
}  // namespace nas::test
