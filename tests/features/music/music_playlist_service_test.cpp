// The playlist requests against the stand-in: page counts, search and sort, create and rename, index changes.
#include "features/music/shell/playlist/service/play_list_api_service.h"
#include "music_fixture.h"
#include "testserver/data/music_compat_playlists.h"

namespace nas::test {
namespace {

using music::PlayListPagination;

// Checks what the playlist service sends and how it reads what comes back, without a window. Each
// call is run to its result with runTask; the request body recorded by the server is then compared
// with the arguments, and the server's state with the expected effect. The record parsing is
// tested apart, on JSON texts alone.
class MusicPlaylistServiceTest : public MusicServerTest {
protected:
    std::shared_ptr<music::PlayListApiService> api = music::PlayListApiService::instance();

    // The auto return type gives back a copy made under the lock, so the caller can compare it
    // after the lock is released.
    template <class F>
    auto withPlaylists(F f) {
        std::lock_guard lock(server.state().mutex);
        return f(server.state().slot<testserver::MusicCompatPlaylists>());
    }
    // Takes the latest matching request. With none sent it gives a null Json, so a comparison
    // fails instead of reading the back of an empty list.
    Json lastBody(const std::string& part) {
        const auto sent = requestsTo(part);
        return sent.empty() ? Json() : Json::parse(sent.back().body);
    }
};

// The count rounds up and is at least 1: 61 at 30 a page makes 3, exactly 60 makes 2, and a total
// of -4 still makes 1. Both spellings of the page size are read, and a size given as text counts
// as a number.
TEST(MusicPlaylistRecordsTest, PageCountsFollowTheTotalAndPageSize) {
    struct Case {
        const char* json;
        qint64 pages;
    } cases[] = {{R"({"total":61,"page":1,"page_size":30})", 3},
                 {R"({"total":10,"page":1})", 1},  // no page size counts with 30
                 {R"({"total":-4,"pageSize":30})", 1},
                 {R"({"total":60,"pageSize":"30"})", 2}};
    for (const auto& c : cases) EXPECT_EQ(PlayListPagination::fromJson(Json::parse(c.json)).pageCount(), c.pages) << c.json;
    const auto p = PlayListPagination::fromJson(Json::parse(cases[0].json));
    // With 61 entries page 3 is the last, so there is more after page 2 and nothing after page 3.
    EXPECT_TRUE(p.hasMoreAfter(2));
    EXPECT_FALSE(p.hasMoreAfter(3));

    // An answer without paging falls back to total 0, page 1 and size 30, which means no further
    // page. The id given as text becomes 7 and the name loses its spaces.
    const auto noPagination = music::PlayListPagedResult::fromJson(Json::parse(R"({"items":[{"id":"7","name":" Mix ","previews":[1,{"id":3}]}]})"));
    EXPECT_EQ(noPagination.pagination.total, 0);
    EXPECT_EQ(noPagination.pagination.page, 1);
    EXPECT_EQ(noPagination.pagination.pageSize, 30);
    EXPECT_FALSE(noPagination.pagination.hasMoreAfter(1));
    ASSERT_EQ(noPagination.items.size(), 1u);
    EXPECT_EQ(noPagination.items[0].id, 7);
    EXPECT_EQ(noPagination.items[0].name, QStringLiteral("Mix"));
    ASSERT_EQ(noPagination.items[0].previews.size(), 1u);  // the number is skipped
}

TEST_F(MusicPlaylistServiceTest, ListsArePagedSearchedAndSorted) {
    withPlaylists([](auto& p) { p.fill(61); });
    // The spaces around the search text are dropped before sending, as the compared body shows.
    const auto first = runTask(api->listLists(1, 30, QStringLiteral("  Mix 1 "), QStringLiteral("name"), QStringLiteral("asc")));
    ASSERT_TRUE(first.isSuccess);
    EXPECT_EQ(lastBody("/playlist/list"), Json::parse(R"({"page":1,"page_size":30,"search":"Mix 1","sort_by":"name","sort_order":"asc"})"));
    ASSERT_FALSE(first.data->items.empty());
    EXPECT_EQ(first.data->items[0].name, QStringLiteral("Mix 1"));

    // Of 61 playlists at 30 a page, pages 1 and 2 take 60, leaving one for page 3. A search of
    // spaces only is left out of the body, not sent as an empty text.
    const auto all = runTask(api->listLists(3, 30, QStringLiteral("   "), QStringLiteral("create_time"), QStringLiteral("desc")));
    EXPECT_FALSE(lastBody("/playlist/list").contains("search"));
    ASSERT_TRUE(all.isSuccess);
    EXPECT_EQ(all.data->items.size(), 1u);
    EXPECT_EQ(all.data->pagination.pageCount(), 3);
    EXPECT_EQ(all.data->items[0].name, QStringLiteral("Mix 1"));  // the oldest comes last

    // An error status comes back as an unsuccessful result that the caller can test.
    server.addKnob({.pathRegex = ".*/playlist/list", .status = 500, .body = "{}"});
    EXPECT_FALSE(runTask(api->listLists(1, 30, {}, QStringLiteral("name"), QStringLiteral("asc"))).isSuccess);
}

TEST_F(MusicPlaylistServiceTest, CreateRenameDeleteAndIndexChanges) {
    const auto created = runTask(api->createList(QStringLiteral("  Harbor Lights ")));
    ASSERT_TRUE(created.isSuccess);
    EXPECT_EQ(lastBody("/playlist/create")["name"], "Harbor Lights");
    const qint64 id = created.data->id;
    EXPECT_GT(id, 0);

    const auto renamed = runTask(api->updateList(id, QStringLiteral(" Dock Lights ")));
    ASSERT_TRUE(renamed.isSuccess);
    EXPECT_EQ(renamed.data->name, QStringLiteral("Dock Lights"));

    // Ids of zero or less are dropped, duplicates merged and the rest sorted, so {3, 0, 3, -1, 2}
    // is sent as [2,3]. Taking out 3 afterwards leaves {2} on the server.
    ASSERT_TRUE(runTask(api->addIndexes({3, 0, 3, -1, 2}, id)).isSuccess);
    EXPECT_EQ(lastBody("/playlist/index/add"), Json::parse(R"({"list_id":)" + std::to_string(id) + R"(,"index_ids":[2,3]})"));
    ASSERT_TRUE(runTask(api->removeIndexes({3}, id)).isSuccess);
    EXPECT_EQ(withPlaylists([&](auto& p) { return p.byId(id)->indexIds; }), (std::vector<std::int64_t>{2}));

    // Forgets the index requests made above, so that the check for none covers only the two calls
    // below.
    server.clearRequests();
    // Neither id is above zero, so nothing remains to send; the call fails with a message and
    // makes no request, as does an empty list.
    const auto nothing = runTask(api->addIndexes({0, -5}, id));
    EXPECT_FALSE(nothing.isSuccess);
    EXPECT_EQ(nothing.message, QStringLiteral("network_failure"));
    EXPECT_TRUE(runTask(api->removeIndexes({}, id)).message == QStringLiteral("network_failure"));
    EXPECT_TRUE(requestsTo("/playlist/index").empty());

    EXPECT_TRUE(runTask(api->deleteList(id)).isSuccess);
    EXPECT_FALSE(runTask(api->deleteList(id)).isSuccess);  // gone: the server's refusal
}

}  // namespace
}  // namespace nas::test
