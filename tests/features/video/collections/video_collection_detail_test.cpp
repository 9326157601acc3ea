// The page of one collection against the stand-in: its cover badge and extra actions, setting the cover and
// removing items, the item actions' reloads, a newer load winning, and the long press.
#include "features/video/collections/video_collection_detail_page.h"
#include "features/video/detail/video_detail_fixture.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/grid/nas_tile_grid.h"
#include "nas_ui/menus/nas_action_sheet.h"

#include <QLabel>
#include <QTest>

namespace nas::test {
namespace {

class VideoCollectionDetailTest : public VideoDetailPageTest {
protected:
    // Counts the calls of the callback given to the page; it must rise for a change the server
    // accepted and stay put for a refused one.
    int changes = 0;

    VideoCollectionDetailPage* openCollection(const char* id = "col-1") {
        // The page is given a whole collection, not an id, so it is looked up in the list first.
        // An id that is not in the list leaves this value at its defaults.
        VideoCollection shown;
        for (const VideoCollection& c : runTask(session->client().videoCollectionList()).items)
            if (c.id == QLatin1String(id)) shown = c;
        auto* page = new VideoCollectionDetailPage(*session, shown, [this] { ++changes; }, true, window.get(), &images);
        page->resize(window->size());
        page->show();
        // EXPECT and not ASSERT, because a failing ASSERT returns without a value and this helper
        // has to return the page.
        EXPECT_TRUE(spinUntil([&] { return !page->loading(); }));
        return page;
    }
    static QStringList idsOf(const std::vector<VideoItemActionSpec>& specs) {
        QStringList ids;
        for (const VideoItemActionSpec& spec : specs) ids << spec.id;
        return ids;
    }
    static QStringList idsOf(const std::vector<VideoItem>& items) {
        QStringList ids;
        for (const VideoItem& item : items) ids << item.id;
        return ids;
    }
    // Tests take this count before an action and compare afterwards, since opening the page has
    // already loaded the items.
    size_t itemLoads() const { return requestsTo("GET", "/api/v1/video/collections/items").size(); }
};

TEST_F(VideoCollectionDetailTest, TheCoverBadgeMovesWithoutAReloadAndTheListIsTold) {
    VideoCollectionDetailPage* page = openCollection();
    ASSERT_EQ(idsOf(page->items()), (QStringList{"m2", "m3", "m4"}));
    EXPECT_EQ(page->coverItemId(), QStringLiteral("m2"));
    // Copies, so both items stay usable whatever the page does with its own list.
    const VideoItem m2 = page->items()[0], m3 = page->items()[1];
    EXPECT_EQ(idsOf(page->collectionExtras(m2)), (QStringList{"collection:remove"})) << "the cover cannot be set again";
    EXPECT_EQ(idsOf(page->collectionExtras(m3)), (QStringList{"collection:cover", "collection:remove"}));

    const size_t loads = itemLoads();
    runTask(page->runItemAction(VideoCollectionDetailPage::kCoverAction, m3));
    // The upsert repeats the name and kind beside the new cover id, although just the cover
    // changes.
    EXPECT_EQ(bodiesOf("POST", "/api/v1/video/collections/upsert").back(),
              (Json{{"id", "col-1"}, {"name", "Weekend"}, {"kind", "custom"}, {"coverItemId", "m3"}}));
    EXPECT_EQ(page->coverItemId(), QStringLiteral("m3"));
    EXPECT_EQ(idsOf(page->collectionExtras(m3)), (QStringList{"collection:remove"}));
    EXPECT_EQ(idsOf(page->collectionExtras(m2)), (QStringList{"collection:cover", "collection:remove"}));
    EXPECT_EQ(changes, 1) << "the collections page refreshes";
    EXPECT_EQ(itemLoads(), loads) << "no reload";
    EXPECT_EQ(latestSnack(), tr(QStringLiteral("video.collection.coverSet")));
    // Painting the grid once after the badge has moved must give a picture.
    EXPECT_FALSE(page->grid()->grab().isNull());

    // One refused upsert: cover, badge owner and change count must all stay as the first, accepted
    // call left them, with m3 as the cover and one change.
    server.addKnob({.pathRegex = "^/api/v1/video/collections/upsert$", .status = 500, .body = R"({"error":"busy"})", .times = 1});
    runTask(page->setCover(m2));
    EXPECT_EQ(page->coverItemId(), QStringLiteral("m3")) << "a refused cover stays where it was";
    EXPECT_EQ(changes, 1);
    EXPECT_NE(latestSnack(), tr(QStringLiteral("video.collection.coverSet")));
}

TEST_F(VideoCollectionDetailTest, RemovingTakesItemsOutUntilTheEmptyStateShows) {
    VideoCollectionDetailPage* page = openCollection();
    // m2, the cover, goes second, so the page also has to cope with a collection whose cover item
    // was taken out.
    for (const QString& id : {QStringLiteral("m3"), QStringLiteral("m2"), QStringLiteral("m4")}) {
        // Looked up again in each round, because the removal before it reloaded the list and older
        // iterators no longer hold.
        const auto found = std::find_if(page->items().begin(), page->items().end(), [&](const VideoItem& i) { return i.id == id; });
        ASSERT_NE(found, page->items().end());
        runTask(page->runItemAction(VideoCollectionDetailPage::kRemoveAction, *found));
        EXPECT_EQ(bodiesOf("POST", "/api/v1/video/collections/items").back(),
                  (Json{{"id", "col-1"}, {"itemIds", {id.toStdString()}}, {"action", "remove"}}));
        EXPECT_FALSE(idsOf(page->items()).contains(id)) << "reloaded";
    }
    EXPECT_EQ(changes, 3);
    auto* empty = page->findChild<ui::NasEmptyState*>(QStringLiteral("collectionEmpty"));
    ASSERT_NE(empty, nullptr) << "removing the last item leaves the empty state";
    EXPECT_EQ(empty->detailLabel()->text(), tr(QStringLiteral("video.collection.emptyItemsHint")));

    // The knob is limited to POST, since loading the items uses the same path with GET.
    server.addKnob({.pathRegex = "^/api/v1/video/collections/items$", .method = "POST", .status = 500, .body = R"({"error":"gone"})", .times = 1});
    // An item with nothing but an id is enough here, as the removal request carries ids alone.
    VideoItem ghost;
    ghost.id = QStringLiteral("m5");
    runTask(page->removeItem(ghost));
    EXPECT_FALSE(latestSnack().isEmpty());
    EXPECT_EQ(changes, 3) << "a failed removal tells no one";
}

TEST_F(VideoCollectionDetailTest, OnlyAnItemActionThatChangedTheItemReloads) {
    VideoCollectionDetailPage* page = openCollection();
    struct Case {
        const char* action;
        bool reloads;
    };
    // Copying the path leaves the item as it was, so the load count stays; marking it watched
    // changes it and must cost exactly one more load.
    for (const Case& c : {Case{"copyPath", false}, Case{"watched", true}}) {
        const size_t loads = itemLoads();
        runTask(page->runItemAction(QString::fromLatin1(c.action), page->items().front()));
        EXPECT_EQ(itemLoads(), loads + (c.reloads ? 1 : 0)) << c.action;
    }
}

TEST_F(VideoCollectionDetailTest, TheNewestLoadWinsAndAFailureShowsTheRetry) {
    VideoCollectionDetailPage* page = openCollection();
    // The delayed answer serves one request. The first load gets an empty list after 400 ms, and
    // the second gets the normal answer with three items.
    server.addKnob({.pathRegex = "^/api/v1/video/collections/items$", .method = "GET", .latencyMs = 400, .status = 200,
                    .body = R"({"id":"col-1","name":"Weekend","items":[]})", .times = 1});
    const size_t asked = itemLoads();
    QCoro::Task<void> older = page->load();
    // Waiting until the server has the older request makes sure that this one takes the delayed
    // answer; otherwise the newer load could use it up and the test would prove nothing.
    ASSERT_TRUE(spinUntil([&] { return itemLoads() > asked; }));
    runTask(page->load());
    // The older load must run to its end before the check, or its late answer would not have had
    // the chance to overwrite the newer items.
    runTask(std::move(older));
    EXPECT_EQ(page->items().size(), 3u) << "the late empty answer of the older load is dropped";

    // A failure of the newest load does count: the error is kept and the error view takes its
    // place on the page.
    server.addKnob({.pathRegex = "^/api/v1/video/collections/items$", .method = "GET", .status = 500, .body = R"({"error":"down"})", .times = 1});
    runTask(page->load());
    EXPECT_TRUE(page->error().has_value());
    EXPECT_NE(page->findChild<QWidget*>(QStringLiteral("videoPageError")), nullptr);
}

TEST_F(VideoCollectionDetailTest, ALongPressShowsTheActionsWithTheCollectionsOwn) {
    VideoCollectionDetailPage* page = openCollection();
    ui::NasTileGrid* grid = page->grid();
    ASSERT_NE(grid, nullptr);
    // Cell 1 is the second item, m3. It is not the cover, so its sheet has the set-as-cover row;
    // the first item, m2, would lack it.
    const QPoint at = grid->cellRect(1).center().toPoint();
    QTest::mouseMove(grid->viewport(), at);
    // Press and release are sent apart, because the button has to stay down until the sheet
    // appears. The release follows so that the grid is not left in a pressed state.
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, at);
    ui::NasActionSheet* sheet = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (sheet = window->findChild<ui::NasActionSheet*>(QStringLiteral("videoItemActionSheet"))) != nullptr; }));
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, at);
    // watched, detail, copyPath, set as cover, remove, scrape, match, cleanup, exclude, delete.
    ASSERT_EQ(sheet->rowCount(), 10u);
    // Rows count from 0: watched 0, detail 1, copyPath 2, set as cover 3.
    sheet->choose(3);
    // Choosing a row only starts the request, so the new cover is waited for.
    ASSERT_TRUE(spinUntil([&] { return page->coverItemId() == QStringLiteral("m3"); })) << "the second item became the cover";
}

}  // namespace
}  // namespace nas::test
