// The song list service: the library's count (tolerant reads, the failure message, the shell taking it) and the
// list keys the song pages send, over the stand-in's large library.
#include "features/music/shell/list/service/music_list_api_service.h"
#include "features/music/shell/music_main_controller.h"
#include "features/music/shell/play_service/controller/music_play_service_controller.h"
#include "music_fixture.h"
#include "testserver/data/music_compat_playlists.h"

#include <map>
#include <set>

namespace nas::test {
namespace {

using music::MusicListApiService;

class MusicListServiceTest : public MusicServerTest {};

// A numeric text is read as a number, and 3.9 is cut to 3 rather than rounded to 4. A missing or
// unreadable count becomes 0 and the call still succeeds; only the HTTP status makes it fail.
TEST_F(MusicListServiceTest, TheCountReadsNumbersAndNumericTextsAndAFailureNamesItself) {
    struct Case {
        const char* body;
        qint64 songs;
    } cases[] = {{R"({"songs":"12"})", 12}, {R"({"songs":3.9})", 3}, {R"({"albums":4})", 0}, {R"({"songs":"many"})", 0}, {"{}", 0}};
    for (const auto& c : cases) {
        // Each prepared answer serves one request, so it is used up by the call in the same round
        // and cannot leak into the next.
        server.addKnob({.pathRegex = "/api/v1/music/compat/list/count", .status = 200, .body = c.body, .times = 1});
        const auto answer = runTask(MusicListApiService::instance()->getLibraryCounts());
        ASSERT_TRUE(answer.isSuccess) << c.body;
        EXPECT_EQ(answer.data->songs, c.songs) << c.body;
    }
    const auto sent = requestsTo("/compat/list/count");
    ASSERT_FALSE(sent.empty());
    // The call takes no parameters but still sends an empty JSON object as its body.
    EXPECT_EQ(sent.front().body, "{}");

    // On a failure the server's own words must be part of the message. Only containing them is
    // asked for, so the service may add text around them.
    server.addKnob({.pathRegex = "/api/v1/music/compat/list/count", .status = 500, .body = R"({"message":"scan running"})", .times = 1});
    const auto refused = runTask(MusicListApiService::instance()->getLibraryCounts());
    EXPECT_FALSE(refused.isSuccess);
    EXPECT_FALSE(refused.data.has_value());
    EXPECT_TRUE(refused.message.value_or(QString()).contains(QStringLiteral("scan running")));
    // With no body there is nothing to quote, yet the message must not be empty.
    server.addKnob({.pathRegex = "/api/v1/music/compat/list/count", .status = 500, .body = "", .times = 1});
    const auto bare = runTask(MusicListApiService::instance()->getLibraryCounts());
    EXPECT_FALSE(bare.isSuccess);
    EXPECT_FALSE(bare.message.value_or(QString()).isEmpty());
}

TEST_F(MusicListServiceTest, TheShellsCountComesFromTheLibraryAndAFailureKeepsTheLastOne) {
    // The main controller's hooks are made from the player, so the player is declared first and
    // destroyed last.
    music::MusicPlayServiceController player;
    music::MusicMainController main(music::MusicMainController::Hooks::of(player));
    runTask(main.fetchLibraryCounts());
    const qint64 songs = withLibrary([](auto& lib) { return qint64(lib.rows().size()); });
    EXPECT_EQ(main.songCount(), songs);
    // The answer after this one is a failure. The count must stay at the last good value and not
    // drop to 0, which would look like an empty library.
    server.addKnob({.pathRegex = "/api/v1/music/compat/list/count", .status = 500, .body = "{}", .times = 1});
    runTask(main.fetchLibraryCounts());
    EXPECT_EQ(main.songCount(), songs);
}

TEST_F(MusicListServiceTest, TheLargeLibraryAndTheListKeys) {
    // About 3,000 songs by 40 artists on 100 albums, one artist with 900.
    const auto [songs, artists, albums, biggest] = withLibrary([](auto& lib) {
        std::map<std::string, int> perArtist;
        std::set<std::string> albumNames;
        for (const auto& t : lib.tracks) {
            // Series entries, tracks without a positive id and tracks outside the main library
            // folder are left out. Finding the prefix at position 0 is a test for "starts with".
            if (t.showType == "series" || t.id <= 0 || t.folder.rfind("/music/Library/", 0) != 0) continue;
            ++perArtist[t.artist];
            albumNames.insert(t.album);
        }
        int most = 0;
        for (const auto& [name, count] : perArtist) most = std::max(most, count);
        return std::make_tuple(lib.rows().size(), perArtist.size(), albumNames.size(), most);
    });
    EXPECT_GE(songs, 2900u);
    EXPECT_EQ(artists, 40u);
    EXPECT_EQ(albums, 100u);
    EXPECT_EQ(biggest, 900);

    const auto service = MusicListApiService::instance();
    // A playlist's songs by its id, and only those.
    const std::vector<qint64> members = {3, 5, 2000};
    // The playlist is added straight to the server's state under its mutex. The lambda keeps the
    // lock short: it is released before the first request below, whose handling may need the same
    // state.
    const std::int64_t listId = [&] {
        std::lock_guard lock(server.state().mutex);
        auto& lists = server.state().slot<testserver::MusicCompatPlaylists>();
        lists.lists.push_back({9001, "Road Trip", "2026-01-05 10:00:00", {members.begin(), members.end()}});
        return std::int64_t(9001);
    }();
    music::MusicListRequest inList;
    inList.listId = listId;
    const auto listed = runTask(service->listPaged(1, 300, inList));
    std::vector<qint64> ids;
    for (const auto& item : listed.items) ids.push_back(item.id);
    // The answer's order depends on the list's sorting, so the ids are put in order before the
    // comparison. The members are already written in ascending order.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, members);

    // The history, the favourites and a source folder narrow the list; "hot" orders it otherwise than the title.
    music::MusicListRequest history;
    history.isHistory = true;
    // The total counts the whole narrowed list, not only the songs on the page asked for.
    EXPECT_GE(runTask(service->listPaged(1, 300, history)).pagination.total, 30);
    music::MusicListRequest favorites;
    favorites.isFavorite = true;
    EXPECT_GE(runTask(service->listPaged(1, 300, favorites)).pagination.total, 100);
    music::MusicListRequest folder;
    folder.sourceList = QStringList{QStringLiteral("/recordings")};
    const auto recordings = runTask(service->listPaged(1, 300, folder));
    // An empty answer would let the loop below pass without checking a single path, so at least
    // one song is required first.
    ASSERT_FALSE(recordings.items.empty());
    for (const auto& item : recordings.items) EXPECT_TRUE(item.path.startsWith(QStringLiteral("/recordings"))) << item.path.toStdString();
    music::MusicListRequest hot, byTitle;
    hot.sortBy = QStringLiteral("hot");
    byTitle.sortBy = QStringLiteral("title");
    // Only the first 50 songs are compared, which is enough to show that the sort key reaches the
    // server and changes the outcome.
    EXPECT_NE(runTask(service->listPaged(1, 50, hot)).items, runTask(service->listPaged(1, 50, byTitle)).items);
    // Mixed formats and audio facts, some embedded covers.
    std::set<QString> formats;
    bool deep = false, covered = false;
    // The first 1000 songs serve as a sample of the library. A song without a known bit depth
    // counts as 0 and so never as a 24 bit one.
    for (const auto& item : runTask(service->listPaged(1, 1000, {})).items) {
        formats.insert(item.ext);
        deep = deep || item.bitDepth.value_or(0) == 24;
        covered = covered || item.hasInnerCover == 1;
    }
    EXPECT_GE(formats.size(), 3u);
    EXPECT_TRUE(deep);
    EXPECT_TRUE(covered);
}

}  // namespace
}  // namespace nas::test
