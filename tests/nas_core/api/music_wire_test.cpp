/*
 * Compares the requests that the music calls send, and their handling of unusual answers, with a
 * fake transport in place of a server. One table pairs each call with its method, path and body.
 * The other tests queue an answer with respond before making the call, then look at the result or
 * the exception.
 */
#include "nas_core/api/models/music.h"
#include "support/wire_check.h"

namespace nas::test {
namespace {

TEST(MusicWire, EveryOperationSendsItsRequest) {
    // In the last column nullptr means that no body is expected. An unset option leaves its key
    // out of the query, but an empty search still sends a bare q. Values are form-encoded: "a b&c"
    // becomes a+b%26c, and the plus in "c+2" becomes %2B so that it can't be read as a space.
    const WireCase cases[] = {
        {"list, required only", WIRE_CALL(musicList("asc", "title")),
         "GET", "/api/v1/music/list?sort=title&order=asc&limit=36", nullptr},
        {"list, all options", WIRE_CALL(musicList("desc", "year", QStringLiteral("lib 1"), QStringLiteral("a b&c"), QStringLiteral("c+2"))),
         "GET", "/api/v1/music/list?libraryId=lib+1&q=a+b%26c&sort=year&order=desc&cursor=c%2B2&limit=36", nullptr},
        {"list, empty search still sent", WIRE_CALL(musicList("asc", "title", std::nullopt, QString())), "GET",
         "/api/v1/music/list?q&sort=title&order=asc&limit=36", nullptr},
        {"libraries", WIRE_CALL(musicLibraryList()), "GET", "/api/v1/music/libraries", nullptr},
        {"stats", WIRE_CALL(musicStats()), "GET", "/api/v1/music/stats", nullptr},
        {"favourite ids", WIRE_CALL(musicFavoriteIds()), "GET", "/api/v1/music/favorites/ids", nullptr},
        {"favourite", WIRE_CALL(musicFavorite({.id = "t1", .favorite = false})), "POST", "/api/v1/music/favorite",
         R"({"id":"t1","favorite":false})"},
        {"play", WIRE_CALL(musicPlay({.id = "t9"})), "POST", "/api/v1/music/play", R"({"id":"t9"})"},
        {"playlists", WIRE_CALL(musicPlaylistList()), "GET", "/api/v1/music/playlists", nullptr},
        {"playlist add", WIRE_CALL(musicPlaylistAdd({.playlistId = "p1", .trackIds = {"t1"}})),
         "POST", "/api/v1/music/playlists/add",
         R"({"playlistId":"p1","trackIds":["t1"]})"},
        {"lyrics", WIRE_CALL(musicLyrics("t1")), "GET", "/api/v1/music/lyrics?id=t1", nullptr},
        {"lyrics with language", WIRE_CALL(musicLyrics("t1", QStringLiteral("zh-CN"))),
         "GET", "/api/v1/music/lyrics?id=t1&lang=zh-CN", nullptr},
        {"stream url", WIRE_CALL(musicStreamUrl(QStringLiteral("歌"))),
         "GET", "/api/v1/music/stream-url?id=%E6%AD%8C", nullptr},
    };
    for (const auto& wc : cases) expectWire(wc);
}

TEST(MusicWire, FavoriteIdsIsTheRawObjectAndEmptyWhenTheAnswerIsNot) {
    struct Case {
        int status;
        QByteArray body;
        const char* expected;
    };
    // The ids pass through unchecked, the number 2 included, while an empty body and a JSON array
    // both turn into an empty object.
    const Case cases[] = {
        {200, R"({"ids":["a",2]})", R"({"ids":["a",2]})"},
        {204, "", "{}"},
        {200, "[1,2]", "{}"},
    };
    for (const auto& c : cases) {
        // A fresh client for each case keeps one answer from reaching the next.
        FakeClient fake;
        fake.transport->respond(c.status, c.body);
        EXPECT_EQ(jsonText(runTask(fake.client.musicFavoriteIds())), c.expected);
    }
}

TEST(MusicWire, FailedStatusRaisesApiError) {
    FakeClient fake;
    fake.transport->respond(404, R"({"code":"NOT_FOUND","message":"no such track"})");
    try {
        runTask(fake.client.musicStreamUrl("t1"));
        // Reached only when nothing was thrown; an exception of another type passes the handler
        // and fails the test too.
        FAIL() << "expected ApiError";
    } catch (const ApiError& e) {
        EXPECT_EQ(e.status(), 404);
    }
}

}  // namespace
}  // namespace nas::test
