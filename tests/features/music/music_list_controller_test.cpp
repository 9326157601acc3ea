// The song list controller against the stand-in: numbered pages, stale source folders, the latest query winning,
// failures that keep the rows, one request per typing burst, kept choices and the favourites page.
#include "features/music/shell/compat/cache_manager.h"
#include "features/music/shell/list/controller/music_list_controller.h"
#include "features/music/shell/list/service/music_list_api_service.h"
#include "music_fixture.h"

#include <nlohmann/json.hpp>

namespace nas::test {
namespace {

using music::MusicListController;
using music::MusicListSortBy;
using music::MusicListSortOrder;

// The search delay runs on a hand-driven timer: its pending callback lands in searchFire and runs
// only when a case calls it. That makes typing bursts repeatable without real waiting.
class MusicListControllerTest : public MusicServerTest {
protected:
    std::function<void()> searchFire;
    std::unique_ptr<MusicListController> controller;

    // Both pages use the same class; the favourites page starts by favourite time, newest first,
    // and the song list by title, ascending. Nothing is requested until onInit.
    void make(bool favorite = false) {
        controller = std::make_unique<MusicListController>(favorite ? MusicListSortBy::favoriteTime : MusicListSortBy::title,
                                                           favorite ? MusicListSortOrder::desc : MusicListSortOrder::asc, favorite,
                                                           std::make_unique<HandTimer>(searchFire));
    }
    void TearDown() override {
        // The controller goes before the base fixture takes down the server it talks to.
        controller.reset();
        MusicServerTest::TearDown();
    }
    // Call this only once a load has begun; otherwise loading() is already false and the wait ends
    // at once.
    bool idle() {
        return spinUntil([&] { return !controller->loading(); });
    }
    // ordered_json keeps the keys in the order they were sent, which lets a body be compared as
    // text.
    std::vector<nlohmann::ordered_json> listBodies() {
        std::vector<nlohmann::ordered_json> out;
        for (const auto& r : requestsTo("/compat/list")) out.push_back(nlohmann::ordered_json::parse(r.body));
        return out;
    }
    void setBulk(std::int64_t count) {
        withLibrary([&](auto& lib) { lib.bulkTracks = count; });
    }
};

TEST_F(MusicListControllerTest, PagesAreNumberedAndTheSongListBodyHasOnlyItsKeys) {
    setBulk(700);
    make();
    controller->onInit();
    ASSERT_TRUE(idle());
    EXPECT_EQ(controller->rows().size(), 300u);
    EXPECT_EQ(controller->total(), 700);
    // 700 tracks at 300 a page make pages of 300, 300 and 100, hence 3 pages and 100 rows on the
    // last.
    EXPECT_EQ(controller->totalPages(), 3);
    auto body = listBodies().front();
    // Comparing the whole text also proves what is absent: neither sourceList nor is_favorite is
    // sent when it does not apply.
    EXPECT_EQ(body.dump(), R"({"page":1,"page_size":300,"search":"","sort_by":"title","sort_order":"asc"})");

    runTask(controller->goToPage(3));
    EXPECT_EQ(controller->currentPage(), 3);
    EXPECT_EQ(controller->rows().size(), 100u);
    server.clearRequests();
    runTask(controller->goToPage(3));  // the page shown: nothing is sent
    EXPECT_TRUE(listBodies().empty());
    runTask(controller->goToPage(0));  // below 1 reads as 1
    EXPECT_EQ(controller->currentPage(), 1);
    ASSERT_EQ(listBodies().size(), 1u);
    EXPECT_EQ(listBodies().front()["page"], 1);
    const auto query = controller->buildPagingQuery();
    EXPECT_EQ(query.page, 1);
    EXPECT_EQ(query.pageSize, 300);
    // Page 1 of 3, so more rows follow. No folder is selected, so the source list stays unset.
    EXPECT_TRUE(query.hasMore);
    EXPECT_FALSE(query.sourceList);
}

TEST_F(MusicListControllerTest, StaleFoldersAreDroppedWithinTwoPasses) {
    // The first request sends every selected folder, sorted. If the answer's validPaths lacks
    // some, they are dropped and one more request goes out: {/music, /elsewhere} becomes {/music}.
    // With none left, the second request has no sourceList at all. An empty validPaths proves
    // nothing and keeps the choice. Entries may be strings or objects with a path.
    struct Case {
        const char* name;
        QStringList selected;
        nlohmann::ordered_json validPaths;
        std::vector<std::optional<QStringList>> sent;  // sourceList of each request, none when absent
        QStringList kept;
    } cases[] = {
        {"one stale of two", {"/music", "/elsewhere"}, {"/music", {{"path", "/recordings"}}}, {QStringList{"/elsewhere", "/music"}, QStringList{"/music"}}, {"/music"}},
        {"all stale", {"/elsewhere"}, {"/music"}, {QStringList{"/elsewhere"}, std::nullopt}, {}},
        {"empty validPaths drops nothing", {"/elsewhere"}, nlohmann::ordered_json::array(), {QStringList{"/elsewhere"}}, {"/elsewhere"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        // Seeded in the cache because onInit restores the selection from there.
        music::CacheManager::instance().setStringList(MusicListController::kSelectedPathsKey, c.selected);
        withLibrary([&](auto& lib) { lib.validPaths = c.validPaths; });
        make();
        controller->onInit();
        ASSERT_TRUE(idle());
        const auto bodies = listBodies();
        // The exact count also rules out a third pass.
        ASSERT_EQ(bodies.size(), c.sent.size());
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            if (!c.sent[i]) {
                EXPECT_FALSE(bodies[i].contains("sourceList"));
                continue;
            }
            QStringList sent;
            for (const auto& p : bodies[i]["sourceList"]) sent << QString::fromStdString(p.get<std::string>());
            EXPECT_EQ(sent, *c.sent[i]);
        }
        EXPECT_EQ(controller->selectedPaths(), c.kept);
        // The cache must shrink along with the selection, or the stale folder would return at the
        // next start. value_or lets a removed key and a stored empty list both pass for nothing
        // kept.
        EXPECT_EQ(music::CacheManager::instance().getStringList(MusicListController::kSelectedPathsKey).value_or(QStringList()), c.kept);
    }
}

TEST_F(MusicListControllerTest, ASortDuringALoadRunsAfterItAndTheOlderAnswerIsNeverShown) {
    // Holds the first answer back for 300 ms so that the sort change surely arrives while it is
    // under way.
    server.addKnob({.pathRegex = "/api/v1/music/compat/list", .latencyMs = 300, .times = 1});
    make();
    std::vector<QString> firstTitles;
    // Keeps only the first title seen with rows present. Had the ascending answer been shown even
    // briefly, its title would be stuck here.
    QObject::connect(controller.get(), &MusicListController::changed, [&] {
        if (!controller->rows().empty() && firstTitles.empty()) firstTitles.push_back(controller->rows().front().title);
    });
    controller->onInit();
    ASSERT_TRUE(controller->loading());
    controller->setSort(MusicListSortBy::title, MusicListSortOrder::desc);
    ASSERT_TRUE(idle());
    // The controller may look idle between the two loads, so the wait is for the second request as
    // well.
    spinUntil([&] { return listBodies().size() == 2 && !controller->loading(); });
    const auto bodies = listBodies();
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_EQ(bodies[1]["sort_order"], "desc");
    // The first row ever shown is the one of the descending answer.
    const auto all = runTask(music::MusicListApiService::instance()->listPaged(1, 300, {.sortBy = "title", .sortOrder = "desc"}));
    ASSERT_FALSE(firstTitles.empty());
    EXPECT_EQ(firstTitles.front(), all.items.front().title);
}

TEST_F(MusicListControllerTest, AFailedLoadKeepsTheRowsAndTheNextGoodAnswerClearsTheFailure) {
    make();
    controller->onInit();
    ASSERT_TRUE(idle());
    const auto shown = controller->rows().size();
    ASSERT_GT(shown, 0u);
    // Fails one request only; the second refresh below gets a normal answer.
    server.addKnob({.pathRegex = "/api/v1/music/compat/list", .status = 500, .body = "{}", .times = 1});
    runTask(controller->refreshList());
    EXPECT_TRUE(controller->loadFailed());
    EXPECT_EQ(controller->rows().size(), shown);
    // The total is kept with the rows, so the page count does not collapse on a failure.
    EXPECT_GT(controller->total(), 0);
    runTask(controller->refreshList());
    EXPECT_FALSE(controller->loadFailed());
    EXPECT_EQ(controller->rows().size(), shown);
}

TEST_F(MusicListControllerTest, OneRequestPerTypingBurstWithTheUntrimmedText) {
    make();
    controller->onInit();
    ASSERT_TRUE(idle());
    server.clearRequests();
    controller->onSearchChanged(QStringLiteral("t"));
    controller->onSearchChanged(QStringLiteral("to"));
    controller->onSearchChanged(QStringLiteral(" tone "));
    // The text changes at once while the request waits for the timer.
    EXPECT_EQ(controller->searchText(), QStringLiteral(" tone "));
    EXPECT_TRUE(listBodies().empty());
    ASSERT_TRUE(searchFire);
    // Empties searchFire before running the callback, so a timer armed from inside it would not be
    // wiped, and a later check of searchFire sees only new searches.
    std::exchange(searchFire, nullptr)();
    ASSERT_TRUE(idle());
    ASSERT_EQ(listBodies().size(), 1u);
    EXPECT_EQ(listBodies().front()["search"], " tone ");

    server.clearRequests();
    controller->onSearchChanged(QStringLiteral("x"));
    controller->clearSearch();  // cancels the pending search
    ASSERT_TRUE(idle());
    EXPECT_FALSE(searchFire);
    // One request, from clearSearch itself; the "x" never reaches the server.
    ASSERT_EQ(listBodies().size(), 1u);
    EXPECT_EQ(listBodies().front()["search"], "");
}

TEST_F(MusicListControllerTest, TheSortChoiceIsKeptPerPageAndUnknownValuesFallBack) {
    auto& cache = music::CacheManager::instance();
    // An unknown sort field falls back to title, yet the stored order beside it is still honoured:
    // each of the two values is judged by itself.
    cache.setString(QStringLiteral("music_list_sort_by_lib_all"), QStringLiteral("loudness"));
    cache.setString(QStringLiteral("music_list_sort_order_lib_all"), QStringLiteral("desc"));
    make();
    controller->onInit();
    ASSERT_TRUE(idle());
    EXPECT_EQ(controller->sortBy(), MusicListSortBy::title);
    EXPECT_EQ(controller->sortOrder(), MusicListSortOrder::desc);
    controller->setSort(MusicListSortBy::duration, MusicListSortOrder::asc);
    ASSERT_TRUE(idle());
    EXPECT_EQ(cache.getString(QStringLiteral("music_list_sort_by_lib_all")), QStringLiteral("duration"));
    // Each page has its own key, so a choice made in the library leaves the favourites page's
    // unset.
    EXPECT_FALSE(cache.getString(QStringLiteral("music_list_sort_by_favorite")));
}

TEST_F(MusicListControllerTest, TheFavouritesPageDropsARowThatLostItsFlag) {
    // Marks all tracks with a positive id as favourites before the page loads, so that it has rows
    // to lose.
    withLibrary([](auto& lib) {
        for (const auto& t : lib.tracks)
            if (t.id > 0) lib.favorites.insert(t.id);
    });
    make(true);
    controller->onInit();
    ASSERT_TRUE(idle());
    EXPECT_EQ(listBodies().front()["is_favorite"], 1);
    EXPECT_EQ(listBodies().front()["sort_by"], "favorite_time");
    const auto before = controller->rows().size();
    ASSERT_GT(before, 1u);
    const qint64 id = controller->rows().front().id;
    const qint64 total = controller->total();
    controller->updateFavoriteState(0, false);  // ignored
    controller->updateFavoriteState(id, false);
    // Checked right after the call with no wait: the row and the total are adjusted locally, not
    // by a reload.
    EXPECT_EQ(controller->rows().size(), before - 1);
    EXPECT_EQ(controller->total(), total - 1);

    controller->toggleSelection(controller->rows().front().id);
    EXPECT_TRUE(controller->selection().multiSelect());
    EXPECT_TRUE(controller->isSelectedAllFavorited());
    // Deselecting the last row also leaves multi-select mode.
    controller->toggleSelection(controller->rows().front().id);
    EXPECT_FALSE(controller->selection().multiSelect());
}

TEST(MusicListControllerDragTest, TheBandStaysOnTheContentAndTheMergeFollowsShift) {
    MusicListController c(MusicListSortBy::title, MusicListSortOrder::asc, false);
    // The point is in view coordinates and 50 is the scroll offset, so the anchor lies at 200 + 50
    // = 250 in the content.
    c.startDragSelection(QPointF(100, 200), 50);
    EXPECT_EQ(*c.dragRect(), QRectF(100, 200, 0, 0));
    EXPECT_EQ(*c.dragContentRect(), QRectF(100, 250, 0, 0));
    // The pointer goes up and left while the list scrolls 30 further down.
    c.updateDragSelection(QPointF(40, 120), 80);
    // In the view the band spans (40,120) to (100,200), 60 by 80. In the content the pointer is at
    // 120 + 80 = 200 and the anchor stays at 250, so the height is 50. Both are normalised
    // although the drag runs up and left.
    EXPECT_EQ(*c.dragRect(), QRectF(40, 120, 60, 80));
    EXPECT_EQ(*c.dragContentRect(), QRectF(40, 200, 60, 50));
    c.finishDragSelection();
    EXPECT_FALSE(c.dragRect() || c.dragContentRect() || c.dragSelecting());
    c.updateDragSelection(QPointF(1, 1), 0);  // no anchor: nothing
    EXPECT_FALSE(c.dragRect());

    // Selected before the drag: 1 and 2. Shift adds the hits to them; a plain drag replaces them.
    c.toggleSelection(1);
    c.toggleSelection(2);
    // The start of the drag records the current selection, 1 and 2, as the base for every preview
    // that follows.
    c.startDragSelection(QPointF(0, 0), 0);
    c.updateDragPreview({3}, true);
    EXPECT_EQ(c.selection().selectedIds(), (QSet<qint64>{1, 2, 3}));
    c.updateDragPreview({4}, true);  // the base is the selection when the drag began, not the preview
    EXPECT_EQ(c.selection().selectedIds(), (QSet<qint64>{1, 2, 4}));
    c.updateDragPreview({4}, false);
    EXPECT_EQ(c.selection().selectedIds(), QSet<qint64>{4});
    c.finishDragSelection();
    c.applyDragSelection({}, false, true);  // on at the press: stays on, empty
    EXPECT_TRUE(c.selection().multiSelect());
    EXPECT_TRUE(c.selection().selectedIds().isEmpty());
    c.exitMultiSelectMode();
    c.applyDragSelection({}, false, false);  // off at the press: stays off
    EXPECT_FALSE(c.selection().multiSelect());
    // Hits turn the mode on even though it was off at the press.
    c.applyDragSelection({7}, false, false);
    EXPECT_TRUE(c.selection().multiSelect());
}

// No time is measured here: the hand-driven timer lets the case decide when the quiet period ends.
TEST(MusicListControllerDragTest, ScrollingLastsUntil120msAfterTheLastMark) {
    std::function<void()> settle;
    MusicListController c(MusicListSortBy::title, MusicListSortOrder::asc, false, nullptr, std::make_unique<HandTimer>(settle));
    EXPECT_FALSE(c.scrolling());
    c.markScrolling();
    c.markScrolling();
    EXPECT_TRUE(c.scrolling());
    ASSERT_TRUE(settle);
    // Two marks, but one firing is enough: a repeated mark renews the same wait and does not stack
    // a second one.
    settle();
    EXPECT_FALSE(c.scrolling());
}

}  // namespace
}  // namespace nas::test
