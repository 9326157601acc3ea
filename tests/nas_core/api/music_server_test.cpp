/*
 * Drives ApiClient over HTTP against the server that the fixture starts for each test. The first
 * test goes from browsing to changes: a track found by search is then made a favourite, played and
 * added to a playlist, and the effect is read back. The second asks the client for a stream link
 * and then fetches it without a token, as a player would.
 */
#include "live_server_fixture.h"
#include "nas_core/api/models/music.h"
#include "nas_core/api/url_join.h"
#include "testserver/data/media_clips.h"
#include "testserver/routes/signed_links.h"

namespace nas::test {
namespace {

using MusicServer = SignedInApiTest;

TEST_F(MusicServer, BrowsePagesFavouritesPlaylistsAndLyrics) {
    const auto stats = runTask(client->musicStats());
    // With the default page size of 36, more than 36 tracks are needed for the two pages expected
    // below.
    EXPECT_GT(stats.tracks, 36);
    EXPECT_EQ(runTask(client->musicLibraryList()).items.size(), std::size_t(stats.libraries));

    // Cursor paging visits every track once.
    std::set<QString> seen;
    std::optional<QString> cursor;
    int pages = 0;
    // The limit of 10 pages ends the loop if the cursor never runs out. A repeated track fails the
    // insert, and a skipped one shows up in the count against the statistics.
    do {
        const auto page = runTask(client->musicList("asc", "title", std::nullopt, std::nullopt, cursor));
        for (const auto& t : page.items) EXPECT_TRUE(seen.insert(t.id).second) << t.id.toStdString();
        cursor = page.nextCursor;
        ++pages;
    } while (cursor && pages < 10);
    EXPECT_EQ(qint64(seen.size()), stats.tracks);
    EXPECT_GE(pages, 2);

    const auto search = runTask(client->musicList("desc", "year", QStringLiteral("mlib-1"), QStringLiteral("lanterna vey")));
    ASSERT_FALSE(search.items.empty());
    for (const auto& t : search.items) EXPECT_EQ(t.artist, QStringLiteral("Lanterna Vey"));

    const QString trackId = search.items.front().id;
    EXPECT_TRUE(runTask(client->musicFavorite({.id = trackId, .favorite = true})).ok);
    const Json ids = runTask(client->musicFavoriteIds());
    EXPECT_NE(std::find(ids.at("ids").begin(), ids.at("ids").end(), trackId.toStdString()), ids.at("ids").end());
    EXPECT_TRUE(runTask(client->musicPlay({.id = trackId})).ok);

    const auto playlists = runTask(client->musicPlaylistList());
    ASSERT_FALSE(playlists.items.empty());
    const auto before = playlists.items.back();
    EXPECT_TRUE(runTask(client->musicPlaylistAdd({.playlistId = before.id, .trackIds = {trackId}})).ok);
    // Compares the last playlist again, so adding a track must not change the order of the list.
    EXPECT_EQ(runTask(client->musicPlaylistList()).items.back().tracks, before.tracks + 1);

    const auto lyrics = runTask(client->musicLyrics(QStringLiteral("trk-1"), QStringLiteral("en-US")));
    EXPECT_FALSE(lyrics.lines.empty());
    EXPECT_TRUE(lyrics.lines.front().translation.has_value());
    EXPECT_THROW(runTask(client->musicFavorite({.id = "no-such", .favorite = true})), ApiError);
}

TEST_F(MusicServer, StreamLinkPlaysWithoutAuthorizationAndSupportsRanges) {
    const auto link = runTask(client->musicStreamUrl(QStringLiteral("trk-2")));
    EXPECT_GT(link.expiresInSec, 0);
    const QString url = joinServerUrl(client->baseUrl(), link.url);

    // A real MP3 of the track's three seconds.
    const std::string* clip = testserver::mediaClip("tone-3s.mp3");
    // Has to be an ASSERT, since the pointer is dereferenced further down.
    ASSERT_NE(clip, nullptr) << "no media clips in " << testserver::mediaClipDir() << ": ffmpeg is missing (scripts/setup)";
    const ApiResponse whole = fetch(url);
    ASSERT_EQ(whole.status(), 200);
    EXPECT_EQ(whole.body(), QByteArray::fromStdString(*clip));

    // Both ends of a byte range are inclusive, so 0-43 asks for 44 bytes.
    const ApiResponse part = fetch(url, {{QStringLiteral("range"), QStringLiteral("bytes=0-43")}});
    EXPECT_EQ(part.status(), 206);
    EXPECT_EQ(part.body(), whole.body().left(44));

    // The signature is the permission: a tampered, an unsigned or an expired link is refused.
    const QString tampered = url.left(url.size() - 1) + (url.endsWith(QLatin1Char('0')) ? QLatin1Char('1') : QLatin1Char('0'));
    // A last character of 0 became 1 and anything else became 0, so the link is sure to differ
    // from the valid one.
    EXPECT_EQ(fetch(tampered).status(), 403);
    EXPECT_EQ(fetch(client->baseUrl() + QStringLiteral("/api/v1/music/stream/trk-2")).status(), 403);
    // The negative lifetime yields a properly signed link that has already run out.
    const auto expired = QString::fromStdString(testserver::signedLink("/api/v1/music/stream/trk-2", -5));
    EXPECT_EQ(fetch(joinServerUrl(client->baseUrl(), expired)).status(), 403);
}

}  // namespace
}  // namespace nas::test
