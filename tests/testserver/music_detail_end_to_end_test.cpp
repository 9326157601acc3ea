#include "live_server.h"

#include "nas_core/api/json/json_writer.h"
#include "testserver/data/music_compat_library.h"

#include <algorithm>
#include <mutex>
#include <set>

namespace nas {
namespace {

using test::LiveServer;
using test::runTask;

// Posts JSON in the music area's older vocabulary as the given user and answers the decoded body.
Json post(LiveServer& live, const QString& path, const Json& body, const QString& user = QStringLiteral("bob")) {
    const Headers headers{{QStringLiteral("authorization"), QStringLiteral("Bearer ") + live.server.tokenFor(user)},
                          {QStringLiteral("content-type"), QStringLiteral("application/json")}};
    const ApiResponse answer = runTask(live.transport->send(QStringLiteral("POST"), QUrl(live.server.baseUrl() + path), headers,
                                                            QByteArray::fromStdString(body.dump())));
    // An EXPECT, since an ASSERT cannot be used in a function that returns a value. After a wrong
    // status the body is still decoded and returned, so a caller may fail a second time on a field
    // that is absent.
    EXPECT_EQ(answer.status(), 200) << path.toStdString() << " " << answer.textUtf8();
    return answer.json();
}

TEST(MusicDetailEndToEnd, AlbumAndArtistDetailsAndTheirLateFigures) {
    LiveServer live;
    ASSERT_TRUE(live.started);
    EXPECT_GT(post(live, QStringLiteral("/api/v1/music/compat/list/count"), Json::object()).at("songs").get<int>(), 10);

    const Json album = post(live, QStringLiteral("/api/v1/music/compat/album/detail"), Json{{"name", "Lossless"}});
    EXPECT_EQ(album.at("found"), true);
    EXPECT_EQ(album.at("track_count"), 2);
    EXPECT_EQ(album.at("total_duration"), 5);
    // Holds only while this is the first ask for the album on this server: the poll below expects
    // cached to turn true later, so a request for "Lossless" put before this one could break the
    // line.
    EXPECT_EQ(album.at("crowd").at("cached"), false);
    // Narrowed to one of its artists.
    EXPECT_EQ(post(live, QStringLiteral("/api/v1/music/compat/album/detail"), Json{{"name", "Lossless"}, {"artist", "Aurelia Quartet"}})
                  .at("track_count"),
              1);
    // An unknown name is no HTTP error: post has already expected 200, and found alone tells the
    // two cases apart.
    EXPECT_EQ(post(live, QStringLiteral("/api/v1/music/compat/album/detail"), Json{{"name", "No Such Album"}}).at("found"), false);

    const Json artist = post(live, QStringLiteral("/api/v1/music/compat/artist/detail"), Json{{"name", "Aurelia Quartet"}});
    EXPECT_EQ(artist.at("found"), true);
    EXPECT_EQ(artist.at("album_count"), artist.at("albums").size());
    std::int64_t inAlbums = 0;
    for (const Json& a : artist.at("albums")) inAlbums += a.at("index_count").get<std::int64_t>();
    // At most, not equal: an artist may have tracks that belong to none of the listed albums.
    // Albums of 2 and 1 tracks would fit a track_count of 3 or more, but not of 2.
    EXPECT_LE(inAlbums, artist.at("track_count").get<std::int64_t>());

    // The server fetches the figures in the background: a later ask finds them.
    Json later;
    // The answer is kept outside the lambda so that the checks below read the very one that was
    // cached. The ASSERT stops the test when the wait runs out, as crowd might then lack the
    // figures read next.
    ASSERT_TRUE(test::spinUntil([&] {
        later = post(live, QStringLiteral("/api/v1/music/compat/album/detail"), Json{{"name", "Lossless"}});
        return later.at("crowd").at("cached") == true;
    }));
    EXPECT_GT(later.at("crowd").at("listeners").get<int>(), 0);
    EXPECT_FALSE(later.at("crowd").at("summary").get<std::string>().empty());
}

// The album list counts an album's tracks as its detail does: a series entry (a folder of the album's files) is no
// track of its own.
TEST(MusicDetailEndToEnd, TheAlbumListAndTheAlbumDetailCountTheSameTracks) {
    LiveServer live;
    ASSERT_TRUE(live.started);
    // Only this one page is read, so its size has to exceed the number of albums for the whole
    // list to be compared.
    const Json list = post(live, QStringLiteral("/api/v1/music/compat/album/list"), Json{{"page", 1}, {"page_size", 1000}});
    int compared = 0;
    for (const Json& group : list.at("items")) {
        const std::string name = group.at("name").get<std::string>();
        SCOPED_TRACE(name);
        const Json detail = post(live, QStringLiteral("/api/v1/music/compat/album/detail"), Json{{"name", name}});
        EXPECT_EQ(group.at("index_count"), detail.at("track_count"));
        ++compared;
    }
    // Without this the loop would pass on an empty list, having compared nothing.
    EXPECT_GT(compared, 1);
}

// A large made-up library paged through one query: the pages join into the whole ordered list, and a change of the
// library or of the query between pages is seen at once.
TEST(MusicDetailEndToEnd, ALargeLibraryPagesThroughAQueryAsOneOrderedList) {
    LiveServer live;
    ASSERT_TRUE(live.started);
    // Holds the mutex only while the edit runs and lets it go on return, so no request is sent
    // while the test itself has the state locked.
    const auto library = [&](auto edit) {
        std::lock_guard lock(live.server.state().mutex);
        edit(live.server.state().slot<testserver::MusicCompatLibrary>());
    };
    // 1000 tracks spread over 2 albums make 500 in each, the total expected of "Album 1" below.
    library([](testserver::MusicCompatLibrary& lib) {
        lib.bulkTracks = 1000;
        lib.bulkAlbums = 2;
    });
    // Takes the query by value, so the same query can be sent again with another page number. With
    // 300 to a page, 500 tracks split into pages of 300 and 200.
    const auto page = [&](Json query, int number) {
        query["page"] = number;
        query["page_size"] = 300;
        return post(live, QStringLiteral("/api/v1/music/compat/list"), query);
    };
    const Json album{{"albums", {"Album 1"}}, {"sort_by", "album_order"}};
    std::vector<std::string> names;
    std::set<std::int64_t> ids;
    // The server's has_next_page alone ends the loop: it has to be true after the 300 tracks of
    // page 1 and false after the 200 of page 2.
    for (int number = 1;; ++number) {
        const Json answer = page(album, number);
        EXPECT_EQ(answer.at("pagination").at("total"), 500);
        for (const Json& item : answer.at("items")) {
            names.push_back(item.at("filename").get<std::string>());
            ids.insert(item.at("id").get<std::int64_t>());
        }
        if (!answer.at("pagination").at("has_next_page").get<bool>()) break;
    }
    // The vector counts each item received and the set only distinct ids. A track sent twice in
    // place of a missing one would still give 500 names, but fewer than 500 ids.
    EXPECT_EQ(names.size(), 500u);
    EXPECT_EQ(ids.size(), 500u) << "no track twice";
    // Checked across the page boundary too. The query sorts by album_order, so the file names of
    // the made-up tracks have to sort, as plain strings, in that same order.
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));

    const Json favorites{{"is_favorite", 1}, {"sort_by", "filename"}};
    // Asked once before the edit on purpose: if the server kept this empty result, the same query
    // after the insert would still answer 0.
    EXPECT_EQ(page(favorites, 1).at("pagination").at("total"), 0);
    library([&](testserver::MusicCompatLibrary& lib) { lib.favorites.insert(*ids.begin()); });
    const Json one = page(favorites, 1);
    ASSERT_EQ(one.at("items").size(), 1u);
    EXPECT_EQ(one.at("items")[0].at("id"), *ids.begin());
    library([](testserver::MusicCompatLibrary& lib) { lib.bulkAlbums = 4; });
    // 1000 tracks over 4 albums leave 250 in each. Page 2 would start at track 301, past the end,
    // and the total is still reported.
    EXPECT_EQ(page(album, 2).at("pagination").at("total"), 250);
    EXPECT_EQ(page(Json{{"albums", {"Album 2"}}, {"sort_by", "album_order"}}, 1).at("pagination").at("total"), 250);
}

TEST(MusicDetailEndToEnd, LastfmCredentialsLinkAndCache) {
    LiveServer live;
    ASSERT_TRUE(live.started);
    const QString base = QStringLiteral("/api/v1/music/compat/lastfm/");
    EXPECT_EQ(post(live, base + "link/start", Json::object()).at("ok"), false);  // no credentials yet

    const std::string key = "0123456789abcdef0123456789abcdef";
    const Json saved = post(live, base + "config", Json{{"api_key", key}, {"api_secret", "s3cret-value"}});
    EXPECT_EQ(saved.at("configured"), true);
    EXPECT_EQ(saved.at("secret_configured"), true);
    const std::string shown = saved.dump();
    // Searching the whole dumped answer covers every field, so neither the key nor the secret may
    // come back under any name.
    EXPECT_EQ(shown.find(key), std::string::npos);
    EXPECT_EQ(shown.find("s3cret-value"), std::string::npos);
    // A secret left out stays.
    EXPECT_EQ(post(live, base + "config", Json{{"api_key", key}}).at("secret_configured"), true);

    const Json start = post(live, base + "link/start", Json::object());
    const std::string token = start.at("token");
    const QUrl page(QString::fromStdString(start.at("url")));
    EXPECT_EQ(page.host(), QStringLiteral("127.0.0.1"));
    // Neither resume nor complete may link before the approval. The refused complete must also
    // leave the token usable, since the same one succeeds below.
    EXPECT_EQ(post(live, base + "link/resume", Json::object()).at("linked"), false);  // not approved yet
    EXPECT_EQ(post(live, base + "link/complete", Json{{"token", token}}).at("ok"), false);

    // Opening the page is what approves the link. Only its path and query are passed on, because
    // get puts the server's own base URL in front of them.
    EXPECT_EQ(live.get(QStringLiteral("bob"), page.path() + "?" + page.query()).status(), 200);
    const Json done = post(live, base + "link/complete", Json{{"token", token}});
    EXPECT_EQ(done.at("ok"), true);
    EXPECT_FALSE(done.at("username").get<std::string>().empty());
    EXPECT_EQ(post(live, base + "link/complete", Json{{"token", token}}).at("ok"), false);  // a token links once
    EXPECT_EQ(post(live, base + "test", Json::object()).at("ok"), true);

    post(live, base + "link/unlink", Json::object());
    // Sent as empty strings, unlike the secret left out above, which stayed. The unlink just
    // before already suffices for linked to be false.
    EXPECT_EQ(post(live, base + "config", Json{{"api_key", ""}, {"api_secret", ""}}).at("linked"), false);
    EXPECT_EQ(post(live, base + "test", Json::object()).at("ok"), false);
    // The answer counts the entries dropped by this very call, so a second clear straight after
    // finds 0.
    EXPECT_EQ(post(live, base + "cache/clear", Json::object()).at("removed"), 7);
    EXPECT_EQ(post(live, base + "cache/clear", Json::object()).at("removed"), 0);
}

}  // namespace
}  // namespace nas
