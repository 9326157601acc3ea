// The track-list controller against the stand-in: what each kind of list asks for, appended pages, a further page
// that failed and is retried by the button only, the latest query winning over a further page, kept rows after a
// failed refresh, the shared sort choice, and play-all with its continuation.
#include "features/music/shell/compat/cache_manager.h"
#include "features/music/shell/compat/music_registry.h"
#include "features/music/shell/list/service/music_batch_targets.h"
#include "features/music/shell/list/service/music_list_api_service.h"
#include "features/music/shell/play_service/controller/music_play_service_controller.h"
#include "features/music/shell/sub_list/controller/music_sub_list_controller.h"
#include "music_fixture.h"
#include "nas_core/detached_task.h"
#include "scripted_engine.h"

#include <nlohmann/json.hpp>

namespace nas::test {
namespace {

using music::MusicSubListController;
using music::MusicSubListOptions;
using music::MusicSubListSortBy;
using music::MusicSubListSortOrder;

// Awaits the given task and only then sets the flag, so a test can start a load, keep acting while
// it runs and later spin on the flag. The flag is a raw pointer into the caller's scope, so that
// variable must outlive the wrapped task.
QCoro::Task<void> markDone(QCoro::Task<void> task, bool* done) {
    co_await std::move(task);
    *done = true;
}

// Drives the controller directly, with no view. A test builds one with make, loads the first page
// with start, acts on it, and reads from listBodies what really reached the server. The search
// delay is in the test's hands: the HandTimer leaves its callback in searchFire, and nothing fires
// until the test calls it.
class MusicSubListControllerTest : public MusicServerTest {
protected:
    // Empty while no search is pending. It is declared before the controller, so it is still alive
    // when the controller and its timer are destroyed.
    std::function<void()> searchFire;
    std::unique_ptr<MusicSubListController> controller;

    // Can be called several times in one test; each call replaces the controller before. The first
    // load is left to start, so a test can also look at a controller that has no rows yet.
    void make(const QString& type, const QString& name, MusicSubListOptions options = {}) {
        controller = std::make_unique<MusicSubListController>(MusicSubListSortBy::filename, type, name, options,
                                                              std::make_unique<HandTimer>(searchFire));
    }
    // The controller goes first, so that it does not outlive what the base fixture takes down.
    void TearDown() override {
        controller.reset();
        MusicServerTest::TearDown();
    }
    // Waits for both kinds of load, the first page and a further page. The result has to be
    // asserted, since a wait that gave up would otherwise go unnoticed.
    bool idle() {
        return spinUntil([&] { return !controller->loading() && !controller->loadingMore(); });
    }
    // Returns the list requests since the last clearRequests, oldest first. The ordered JSON type
    // keeps the keys as they were sent, so a dump can be compared with an exact text.
    std::vector<nlohmann::ordered_json> listBodies() {
        std::vector<nlohmann::ordered_json> out;
        for (const auto& r : requestsTo("/compat/list")) out.push_back(nlohmann::ordered_json::parse(r.body));
        return out;
    }
    // Has to run before the load that should see the tracks; rows already loaded are not touched.
    void setBulk(std::int64_t count) {
        withLibrary([&](auto& lib) {
            lib.bulkTracks = count;
            lib.bulkAlbums = 1;  // every made-up track is on "Album 0"
        });
    }
    // An assertion that fails in here only leaves this helper; the test itself goes on and fails
    // at its own checks.
    void start() {
        controller->onInit();
        ASSERT_TRUE(idle());
    }
};

// The whole body is compared as text, so a missing key, an extra key or another key order fails.
// The cases show that the type is trimmed and read without regard to case (" Artist " becomes
// "artists"), that a history list drops the album filter although its type is "album", and that
// the series list sends its two ids but not its name.
TEST_F(MusicSubListControllerTest, EachKindOfListAsksForItsOwnTracks) {
    struct Case {
        const char* type;
        const char* name;
        MusicSubListOptions options;
        const char* body;
    } cases[] = {
        {"album", "Night Drive", {},
         R"({"page":1,"page_size":300,"search":"","albums":["Night Drive"],"sort_by":"filename","sort_order":"asc"})"},
        {" Artist ", "Mira Solen", {.dedupe = true},
         R"({"page":1,"page_size":300,"search":"","artists":["Mira Solen"],"sort_by":"filename","sort_order":"asc","dedupe":1})"},
        {"album", "Night Drive", {.isHistory = true},
         R"({"page":1,"page_size":300,"isHistory":1,"search":"","sort_by":"filename","sort_order":"asc"})"},
        {"series", "Field Notes", {.listId = 7, .seriesIndexId = 12},
         R"({"page":1,"page_size":300,"list_id":7,"series_index_id":12,"search":"","sort_by":"filename","sort_order":"asc"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        // Cleared before each case so that exactly one request, the first page of the new
        // controller, is left to count.
        server.clearRequests();
        make(QString::fromUtf8(c.type), QString::fromUtf8(c.name), c.options);
        start();
        const auto bodies = listBodies();
        ASSERT_EQ(bodies.size(), 1u);
        EXPECT_EQ(bodies.front().dump(), c.body);
        // Only the last case carries a list id, 7, so only that one counts as being in a playlist.
        EXPECT_EQ(controller->isInPlayList(), c.options.listId.has_value());
    }
}

// With 700 tracks and 300 to a page the list comes as 300, 300 and 100 rows. The argument of
// loadMore tells the scroll (true) from the button (false), and after a failure only the button
// may ask again.
TEST_F(MusicSubListControllerTest, PagesAppendAndAFailedFurtherPageIsRetriedByTheButtonOnly) {
    setBulk(700);
    make(QStringLiteral("album"), QStringLiteral("Album 0"));
    start();
    EXPECT_EQ(controller->rows().size(), 300u);
    EXPECT_EQ(controller->total(), 700);
    EXPECT_TRUE(controller->hasMore());

    // The knob works once, so the next list request fails and the retry gets a real answer.
    server.addKnob({.pathRegex = "/api/v1/music/compat/list", .status = 500, .body = "{}", .times = 1});
    runTask(controller->loadMore(true));
    EXPECT_TRUE(controller->loadMoreFailed());
    EXPECT_TRUE(controller->hasMore());  // a failure is not the end of the list
    EXPECT_EQ(controller->rows().size(), 300u);

    server.clearRequests();
    runTask(controller->loadMore(true));  // scrolling does not retry
    EXPECT_TRUE(listBodies().empty());
    runTask(controller->loadMore(false));  // the footer's button does
    ASSERT_EQ(listBodies().size(), 1u);
    // The failed attempt did not move the page forward: the retry asks for page 2 again, so no
    // tracks are skipped.
    EXPECT_EQ(listBodies().front()["page"], 2);
    EXPECT_FALSE(controller->loadMoreFailed());
    EXPECT_EQ(controller->rows().size(), 600u);
    runTask(controller->loadMore(true));
    EXPECT_EQ(controller->rows().size(), 700u);
    EXPECT_FALSE(controller->hasMore());
    EXPECT_EQ(controller->currentPage(), 3);
    server.clearRequests();
    runTask(controller->loadMore(false));  // nothing more: nothing is sent
    EXPECT_TRUE(listBodies().empty());
}

// A slow further page is overtaken by a refresh with another sort order. When the late answer
// arrives it belongs to the old order, and appending it would mix two orders in one list.
TEST_F(MusicSubListControllerTest, ARefreshDuringAFurtherPageNeverAppendsTheOlderPage) {
    setBulk(700);
    make(QStringLiteral("album"), QStringLiteral("Album 0"));
    start();
    // Only the first request from here on is delayed, which is the further page; the refresh sent
    // after it is answered at once.
    server.addKnob({.pathRegex = "/api/v1/music/compat/list", .latencyMs = 400, .times = 1});
    // Keeps the highest row count seen at any change signal. An append that was replaced a moment
    // later would show up here as 600, although the final count is 300 again.
    std::size_t most = 0;
    QObject::connect(controller.get(), &MusicSubListController::changed, [&] { most = std::max(most, controller->rows().size()); });
    bool moreDone = false;
    runDetached(markDone(controller->loadMore(true), &moreDone));
    // Makes sure that the sort change below really meets a running further page; otherwise the
    // test would prove nothing.
    ASSERT_TRUE(controller->loadingMore());
    controller->setSort(MusicSubListSortBy::filename, MusicSubListSortOrder::desc);
    // Waits for the late page as well as the refresh, because the checks only mean something once
    // the older answer has had its chance to do harm.
    ASSERT_TRUE(spinUntil([&] { return moreDone && !controller->loading(); }));
    EXPECT_FALSE(controller->loadingMore());
    EXPECT_EQ(controller->rows().size(), 300u);
    EXPECT_EQ(most, 300u);
    EXPECT_EQ(controller->currentPage(), 1);
    // Asks the service directly for the same descending page. A matching first row shows that the
    // rows come from the new order and not from the old one.
    const auto expected = runTask(music::MusicListApiService::instance()->listPaged(
        1, 300, {.albums = QStringList{QStringLiteral("Album 0")}, .sortBy = "filename", .sortOrder = "desc"}));
    EXPECT_EQ(controller->rows().front().id, expected.items.front().id);
}

TEST_F(MusicSubListControllerTest, AFailedRefreshKeepsTheRowsAndTheNextGoodAnswerClearsIt) {
    make(QStringLiteral("series"), QStringLiteral("Everything"));
    start();
    // A copy, not a reference, so the rows from before the failed refresh can still be compared
    // afterwards.
    const auto shown = controller->rows();
    ASSERT_FALSE(shown.empty());
    server.addKnob({.pathRegex = "/api/v1/music/compat/list", .status = 502, .body = "{}", .times = 1});
    runTask(controller->refreshList());
    EXPECT_TRUE(controller->loadFailed());
    EXPECT_EQ(controller->rows(), shown);
    EXPECT_GT(controller->total(), 0);
    runTask(controller->refreshList());
    EXPECT_FALSE(controller->loadFailed());
}

// Four lists are opened one after the other against the same store. The first writes its choice,
// the second reads it, the third ignores it both ways, and the last one meets stored words it
// cannot use.
TEST_F(MusicSubListControllerTest, TheSortChoiceIsSharedUnlessTheListIgnoresIt) {
    auto& store = music::CacheManager::instance();
    make(QStringLiteral("album"), QStringLiteral("Night Drive"));
    start();
    controller->setSort(MusicSubListSortBy::duration, MusicSubListSortOrder::desc);
    EXPECT_EQ(store.getString(MusicSubListController::kSortByKey), QStringLiteral("duration"));
    EXPECT_EQ(store.getString(MusicSubListController::kSortOrderKey), QStringLiteral("desc"));

    make(QStringLiteral("artist"), QStringLiteral("Mira Solen"));  // another list reads the same choice
    start();
    EXPECT_EQ(controller->sortBy(), MusicSubListSortBy::duration);
    EXPECT_EQ(controller->sortOrder(), MusicSubListSortOrder::desc);

    make(QStringLiteral("album"), QStringLiteral("Night Drive"), {.ignoreStoredSort = true});
    start();
    EXPECT_EQ(controller->sortBy(), MusicSubListSortBy::filename);
    EXPECT_EQ(controller->sortOrder(), MusicSubListSortOrder::asc);
    // The choice takes effect in this list, but the store still holds "duration" from the first
    // one.
    controller->setSort(MusicSubListSortBy::title, MusicSubListSortOrder::asc);
    EXPECT_EQ(controller->sortBy(), MusicSubListSortBy::title);
    EXPECT_EQ(store.getString(MusicSubListController::kSortByKey), QStringLiteral("duration"));

    // Stored words that name no known field or order must not break the list: it falls back to
    // file name, ascending.
    store.setString(MusicSubListController::kSortByKey, QStringLiteral("no_such_field"));
    store.setString(MusicSubListController::kSortOrderKey, QStringLiteral("sideways"));
    make(QStringLiteral("album"), QStringLiteral("Night Drive"));
    start();
    EXPECT_EQ(controller->sortBy(), MusicSubListSortBy::filename);
    EXPECT_EQ(controller->sortOrder(), MusicSubListSortOrder::asc);
}

// Two changes before the timer fires make one request, with the latest text. The text is sent as
// typed: " tr " keeps its spaces.
TEST_F(MusicSubListControllerTest, OneRequestPerTypingBurstAndClearingSearchesAtOnce) {
    make(QStringLiteral("series"), QStringLiteral("Everything"));
    start();
    server.clearRequests();
    controller->onSearchChanged(QStringLiteral("t"));
    controller->onSearchChanged(QStringLiteral(" tr "));
    EXPECT_EQ(controller->searchText(), QStringLiteral(" tr "));
    ASSERT_TRUE(searchFire);
    // Empties searchFire before calling the old callback, so the last check of the test can tell
    // whether clearSearch scheduled a new one.
    std::exchange(searchFire, nullptr)();
    ASSERT_TRUE(idle());
    ASSERT_EQ(listBodies().size(), 1u);
    EXPECT_EQ(listBodies().front()["search"], " tr ");
    controller->clearSearch();
    ASSERT_TRUE(idle());
    ASSERT_EQ(listBodies().size(), 2u);
    EXPECT_EQ(listBodies().back()["search"], "");
    EXPECT_FALSE(searchFire);
}

// The URL and the path follow different rules. Without rows both are empty; with rows the path
// names the first row's file, while the URL stays empty unless that file has a cover of its own.
TEST_F(MusicSubListControllerTest, TheHeaderCoverIsEmptyWithoutRowsOrWithoutTheFirstRowsOwnCover) {
    make(QStringLiteral("series"), QStringLiteral("Everything"));
    EXPECT_TRUE(controller->headerCoverUrl().isEmpty());
    EXPECT_TRUE(controller->headerCoverPath().isEmpty());
    start();
    const auto& first = controller->rows().front();
    ASSERT_NE(first.hasInnerCover, 1);  // the stand-in's songs carry no embedded cover
    EXPECT_TRUE(controller->headerCoverUrl().isEmpty());
    EXPECT_EQ(controller->headerCoverPath(), music::musicFilePathOf(first));
}

TEST_F(MusicSubListControllerTest, MultiSelectModeCanBeOnWithNothingChosenAndLeavingItEmptiesTheChoice) {
    make(QStringLiteral("series"), QStringLiteral("Everything"));
    start();
    controller->toggleMultiSelectMode();
    EXPECT_TRUE(controller->multiSelect());
    EXPECT_TRUE(controller->selection().selectedIds().isEmpty());
    controller->toggleSelection(controller->rows().front().id);
    controller->toggleMultiSelectMode();
    EXPECT_FALSE(controller->multiSelect());
    EXPECT_TRUE(controller->selection().selectedIds().isEmpty());
}

// The start index is clamped to the 300 loaded rows, not to the 700 on the server: 5000 becomes
// 299, -3 becomes 0, and 7 stays as it is.
TEST_F(MusicSubListControllerTest, PlayAllClampsTheStartAndItsContinuationAsksLikeTheList) {
    auto player = std::make_shared<music::MusicPlayServiceController>([](QObject* owner) { return new music::ScriptedEngine(owner); });
    player->setAudioCacheEnabled(false);
    auto& registry = music::MusicRegistry::instance();
    // The player has to be in the registry before playAll, which is not handed one here.
    registry.put(player);
    setBulk(700);
    make(QStringLiteral("album"), QStringLiteral("Album 0"), {.dedupe = true});
    start();

    struct Case {
        int asked;
        int started;
    } cases[] = {{5000, 299}, {-3, 0}, {7, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        runTask(controller->playAll(c.asked));
        EXPECT_EQ(player->playlist().size(), 300u);
        EXPECT_EQ(player->currentIndex(), c.started);
    }
    server.clearRequests();
    // The player fetches the next page by itself, with the filters of the list it was started
    // from: same album, same dedupe, page 2. The 300 new tracks join the 300 it has.
    EXPECT_TRUE(runTask(player->_loadMore()));
    const auto bodies = listBodies();
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies.front()["page"], 2);
    EXPECT_EQ(bodies.front()["dedupe"], 1);
    EXPECT_EQ(bodies.front()["albums"], nlohmann::ordered_json::array({"Album 0"}));
    EXPECT_EQ(player->playlist().size(), 600u);

    controller->clearSearch();
    make(QStringLiteral("album"), QStringLiteral("Nothing here"));
    start();
    ASSERT_TRUE(controller->rows().empty());
    runTask(controller->playAll());  // nothing to play: the player keeps its list
    EXPECT_EQ(player->playlist().size(), 600u);
    // The registry is shared by the whole process, so a player left in it could be found by a
    // later test.
    registry.remove<music::MusicPlayServiceController>({}, true);
    player->onClose();
}

}  // namespace
}  // namespace nas::test
