// The playlists controller against the stand-in: paging, sort, search during a load, failures that keep the rows,
// and the name checks of create and rename.
#include "features/music/shell/common/music_list_rules.h"
#include "features/music/shell/playlist/controller/play_list_controller.h"
#include "music_fixture.h"
#include "testserver/data/music_compat_playlists.h"

namespace nas::test {
namespace {

// Drives the real controller against a server holding 61 playlists. The search delay does not run
// by the clock: a test ends it by calling searchFire, so it chooses at which point of a load the
// search arrives.
class MusicPlaylistControllerTest : public MusicServerTest {
protected:
    // Filled through the HandTimer once a search is waiting. The timer is given this very
    // variable, so it is declared before the controller and outlives it.
    std::function<void()> searchFire;
    std::unique_ptr<music::PlayListController> controller;

    void SetUp() override {
        MusicServerTest::SetUp();
        {
            std::lock_guard lock(server.state().mutex);
            // 61 rows make two full pages of 30 and a last page of one. The lock is held only for
            // this block and is free again before a controller sends a request.
            server.state().slot<testserver::MusicCompatPlaylists>().fill(61);
        }
        controller = std::make_unique<music::PlayListController>(std::make_unique<HandTimer>(searchFire));
    }
    void TearDown() override {
        controller.reset();
        MusicServerTest::TearDown();
    }
    std::size_t listRequests() { return requestsTo("/playlist/list").size(); }
    // False when the load does not end in time, hence the ASSERT_TRUE around it. It works straight
    // after init() because loading() is already true when init() returns.
    bool idle() {
        return spinUntil([&] { return !controller->loading(); });
    }
    QStringList names() const {
        QStringList out;
        for (const auto& l : controller->lists()) out.append(l.name);
        return out;
    }
};

TEST_F(MusicPlaylistControllerTest, PagesLoadOnUntilTheLastAndSortIsNormalised) {
    controller->init();
    ASSERT_TRUE(idle());
    EXPECT_EQ(controller->lists().size(), 30u);
    EXPECT_EQ(controller->total(), 61);
    EXPECT_TRUE(controller->hasMore());
    runTask(controller->loadMore());
    runTask(controller->loadMore());
    // 30 + 30 + 1: the short third page reaches the total, and a further loadMore sends nothing.
    EXPECT_EQ(controller->lists().size(), 61u);
    EXPECT_FALSE(controller->hasMore());
    server.clearRequests();
    runTask(controller->loadMore());
    EXPECT_EQ(listRequests(), 0u);

    controller->setSort(QStringLiteral("title"), QStringLiteral("up"));  // reads as the current pair: no reload
    EXPECT_EQ(listRequests(), 0u);
    controller->setSort(QStringLiteral("name"), QStringLiteral("asc"));
    ASSERT_TRUE(idle());
    EXPECT_EQ(listRequests(), 1u);
    EXPECT_EQ(controller->lists().front().name, QStringLiteral("Mix 1"));
    // The chosen pair is also kept, so that a later controller can start with it.
    EXPECT_TRUE((music::SortPreference::playLists().read().sameAs({"name", "asc"})));
}

// Field and order are checked each on its own: "name" with "sideways" keeps the name and only the
// order falls back to "desc", while "title" with "up" loses both.
TEST_F(MusicPlaylistControllerTest, AKeptSortOutsideTheChoicesStartsNewestFirst) {
    struct Case {
        const char* field;  // nullptr: nothing kept
        const char* order;
        const char* sentField;
        const char* sentOrder;
    } cases[] = {{nullptr, nullptr, "create_time", "desc"},
                 {"title", "up", "create_time", "desc"},
                 {"name", "sideways", "name", "desc"},
                 {"name", "asc", "name", "asc"}};
    for (const Case& c : cases) {
        // The kept values are shared by the whole loop; without this the pair of one case would
        // still be there in the next.
        music::CacheManager::instance().clear();
        if (c.field) {
            music::CacheManager::instance().setString(QStringLiteral("music_playlist_sort_field"), QString::fromLatin1(c.field));
            music::CacheManager::instance().setString(QStringLiteral("music_playlist_sort_order"), QString::fromLatin1(c.order));
        }
        server.clearRequests();
        // A new controller for each case, since the fixture's own was made before the pair was
        // stored.
        music::PlayListController fresh(std::make_unique<HandTimer>(searchFire));
        fresh.init();
        ASSERT_TRUE(spinUntil([&] { return !fresh.loading(); }));
        const auto sent = requestsTo("/playlist/list");
        ASSERT_EQ(sent.size(), 1u);
        const Json body = Json::parse(sent.front().body);
        EXPECT_EQ(body["sort_by"], c.sentField) << (c.field ? c.field : "none");
        EXPECT_EQ(body["sort_order"], c.sentOrder) << (c.field ? c.field : "none");
    }
}

TEST_F(MusicPlaylistControllerTest, ASearchDuringALoadRunsWhenItEndsAndTheOlderAnswerIsDropped) {
    // Only the first list request is slow, which leaves 300 ms to search while it is open; the
    // search's own request is answered without delay.
    server.addKnob({.pathRegex = ".*/playlist/list", .latencyMs = 300, .times = 1});
    // The most rows visible at any change. Looking only at the end would miss a first page that
    // was shown briefly and then replaced.
    std::size_t mostShown = 0;
    QObject::connect(controller.get(), &music::PlayListController::changed, [&] { mostShown = std::max(mostShown, controller->lists().size()); });
    controller->init();
    ASSERT_TRUE(controller->loading());
    controller->onSearchChanged(QStringLiteral("  Mix 42 "));
    ASSERT_TRUE(searchFire);
    searchFire();
    EXPECT_EQ(controller->searchText(), QStringLiteral("Mix 42"));
    // Both conditions are needed: an idle controller alone could be the pause before the second
    // request, and two requests alone could mean the answer is still to come.
    ASSERT_TRUE(spinUntil([&] { return listRequests() == 2 && !controller->loading(); }));
    EXPECT_EQ(names(), QStringList{QStringLiteral("Mix 42")});
    EXPECT_FALSE(controller->hasMore());
    // Had the older answer been shown, this would be 30.
    EXPECT_EQ(mostShown, 1u);  // the unfiltered first page was never shown
}

TEST_F(MusicPlaylistControllerTest, FailuresKeepTheRowsAndOnlyTheButtonRetriesAFurtherPage) {
    controller->init();
    ASSERT_TRUE(idle());
    const QStringList shown = names();

    // Two failures: the refresh uses up the first and the further page the second, so the third
    // request, the retry, succeeds.
    server.addKnob({.pathRegex = ".*/playlist/list", .status = 500, .body = "{}", .times = 2});
    runTask(controller->refreshLists());
    EXPECT_TRUE(controller->refreshFailed());
    EXPECT_EQ(names(), shown);
    EXPECT_TRUE(controller->hasMore());

    runTask(controller->loadMore());
    EXPECT_TRUE(controller->loadMoreFailed());
    // A failed page does not count as the end of the list, or the retry would have nothing to ask
    // for.
    EXPECT_TRUE(controller->hasMore());
    EXPECT_EQ(names(), shown);
    server.clearRequests();
    runTask(controller->loadMore());  // scrolling does not retry
    EXPECT_EQ(listRequests(), 0u);
    runTask(controller->loadMore(true));
    // The retry fetched the page that had failed: 30 kept rows and 30 new ones.
    EXPECT_EQ(controller->lists().size(), 60u);
    EXPECT_FALSE(controller->loadMoreFailed());
}

TEST_F(MusicPlaylistControllerTest, BlankNamesSendNothingAndChangesReload) {
    controller->init();
    ASSERT_TRUE(idle());
    server.clearRequests();
    // Names are trimmed before the check, so blanks alone count as empty and are refused without a
    // request.
    EXPECT_FALSE(runTask(controller->createList(QStringLiteral("   "))));
    EXPECT_FALSE(runTask(controller->updateList(1, QString())));
    EXPECT_EQ(runTask(controller->createListReturnItem(QStringLiteral(" "))), std::nullopt);
    EXPECT_TRUE(requestsTo("/playlist/create").empty());
    EXPECT_TRUE(requestsTo("/playlist/update").empty());

    const auto created = runTask(controller->createListReturnItem(QStringLiteral(" Harbor Lights ")));
    ASSERT_TRUE(created);
    EXPECT_EQ(created->name, QStringLiteral("Harbor Lights"));
    // The total follows the server after each change: 61 and the new one, then 61 again once it is
    // deleted.
    EXPECT_EQ(controller->total(), 62);
    EXPECT_TRUE(runTask(controller->deleteList(created->id)));
    EXPECT_EQ(controller->total(), 61);
    // The id is already gone, so a second delete reports failure rather than passing quietly.
    EXPECT_FALSE(runTask(controller->deleteList(created->id)));
}

}  // namespace
}  // namespace nas::test
