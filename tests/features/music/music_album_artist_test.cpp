// The albums and artists pages: grid metrics, pages appended as the grid scrolls (and on their own while they do
// not fill it), the latest query winning, failures that keep the tiles, and adding a whole album to a playlist.
#include "features/music/shell/album_artist_list/controller/album_artist_list_controller.h"
#include "features/music/shell/album_artist_list/view/album_artist_list_grid.h"
#include "features/music/shell/album_artist_list/view/album_artist_list_page.h"
#include "features/music/shell/common/music_paged_list_footer.h"
#include "features/music/shell/compat/music_registry.h"
#include "features/music/shell/detail/music_detail_router.h"
#include "features/music/shell/list/batch/music_batch_actions.h"
#include "music_fixture.h"
#include "testserver/data/music_compat_playlists.h"

#include <nlohmann/json.hpp>

namespace nas::test {
namespace {

using music::AlbumArtistListController;
using music::GridMetrics;

TEST(AlbumArtistGridMetricsTest, ColumnsTilesAndCovers) {
    struct Case {
        double width;
        int columns;
    } cases[] = {{299, 2}, {300, 2}, {450, 3}, {1499, 9}, {1500, 10}, {4000, 10}};
    for (const auto& c : cases) {
        const GridMetrics m = GridMetrics::forWidth(c.width);
        EXPECT_EQ(m.columns, c.columns) << c.width;
        EXPECT_DOUBLE_EQ(m.tileWidth, (c.width - (c.columns - 1) * 4) / c.columns) << c.width;
        EXPECT_DOUBLE_EQ(m.coverSize, 0.98 * m.tileWidth);
        EXPECT_DOUBLE_EQ(m.childAspectRatio, m.tileWidth / (m.coverSize + 54));
    }
}

class MusicAlbumArtistTest : public MusicWindowTest {
protected:
    std::function<void()> searchFire;

    void SetUp() override {
        MusicWindowTest::SetUp();
        withLibrary([](auto& lib) {
            lib.bulkTracks = 10000;
            lib.bulkAlbums = 500;
        });
    }
    void TearDown() override {
        music::setMusicPlayListPicker(nullptr);
        music::MusicRegistry::instance().remove<music::MusicDetailRouter>({}, true);
        MusicWindowTest::TearDown();
    }
    std::vector<nlohmann::json> bodiesTo(const std::string& part) {
        std::vector<nlohmann::json> out;
        for (const auto& r : requestsTo(part)) out.push_back(nlohmann::json::parse(r.body));
        return out;
    }
};

TEST_F(MusicAlbumArtistTest, AFirstPageThatFitsATallWindowLoadsOnAndScrollingAppends) {
    auto* view = new music::AlbumArtistListPage(QStringLiteral("album"), music::AlbumArtistListSortBy::count, false, std::make_unique<HandTimer>(searchFire));
    window->layout()->addWidget(view);
    window->resize(1600, 1400);  // 30 tiles in 10 columns: three rows, far from filling it
    auto& c = view->controller();
    ASSERT_TRUE(spinUntil([&] { return c.rows().size() >= 60 && !c.loadingMore() && !c.loading(); }));
    const auto bodies = bodiesTo("/album/list");
    ASSERT_GE(bodies.size(), 2u);
    EXPECT_EQ(bodies.front().dump(), R"({"page":1,"page_size":30,"search":"","sort_by":"count","sort_order":"desc"})");
    EXPECT_EQ(bodies[1]["page"], 2);
    EXPECT_EQ(c.total(), 500);
    EXPECT_EQ(view->grid()->rowsModel().rowCount(), int(c.rows().size()));
    saveScreenshot(*window, "music_albums_light");

    // A tile opens its album.
    const QRectF cell = view->grid()->cellRect(0);
    QTest::mouseClick(view->grid()->viewport(), Qt::LeftButton, {}, cell.center().toPoint());
    const auto top = music::MusicDetailRouter::instance()->top();
    ASSERT_TRUE(top);
    EXPECT_EQ(top->name, c.rows().front().name);
}

TEST_F(MusicAlbumArtistTest, ARefreshSupersedesTheLoadRunningAndAFailedPageKeepsHasMore) {
    AlbumArtistListController c(QStringLiteral("album"), std::make_unique<HandTimer>(searchFire));
    server.addKnob({.pathRegex = "/api/v1/music/compat/album/list", .latencyMs = 400, .times = 1});
    auto first = c.refreshList();
    c.setSort(music::AlbumArtistListSortBy::name, true);
    runTask(std::move(first));
    ASSERT_TRUE(spinUntil([&] { return !c.loading(); }));
    ASSERT_FALSE(c.rows().empty());
    // The names are in the newer order ("Album 10" before "Album 2"); the older answer was never shown.
    ASSERT_GT(c.rows().size(), 2u);
    EXPECT_EQ(c.rows()[2].name, QStringLiteral("Album 10"));
    const auto bodies = bodiesTo("/album/list");
    ASSERT_EQ(bodies.size(), 2u);
    // The two requests overlap, so the server may record either first.
    EXPECT_TRUE(bodies[0]["sort_by"] == "name" || bodies[1]["sort_by"] == "name");
    const auto shown = c.rows().size();

    ASSERT_TRUE(c.hasMore());
    server.addKnob({.pathRegex = "/api/v1/music/compat/album/list", .status = 500, .body = "{}", .times = 1});
    runTask(c.loadMore(true));
    EXPECT_TRUE(c.loadMoreFailed());
    EXPECT_TRUE(c.hasMore());
    EXPECT_EQ(c.rows().size(), shown);
    server.clearRequests();
    runTask(c.loadMore(true));  // scrolling does not retry
    EXPECT_TRUE(requestsTo("/album/list").empty());
    runTask(c.loadMore(false));  // the footer's button does
    EXPECT_FALSE(c.loadMoreFailed());
    EXPECT_EQ(c.rows().size(), 2 * shown);

    server.addKnob({.pathRegex = "/api/v1/music/compat/album/list", .status = 500, .body = "{}", .times = 1});
    runTask(c.refreshList());
    EXPECT_TRUE(c.refreshFailed());
    EXPECT_EQ(c.rows().size(), 2 * shown);  // a failed refresh keeps the tiles
}

TEST_F(MusicAlbumArtistTest, AddingAnAlbumCollectsEveryPageAndAFailedPageAddsNothing) {
    music::PlayListItem target;
    {
        std::lock_guard lock(server.state().mutex);
        auto& lists = server.state().slot<testserver::MusicCompatPlaylists>();
        lists.fill(2);
        target.id = lists.lists.front().id;
        target.name = QString::fromStdString(lists.lists.front().name);
    }
    int picks = 0;
    music::setMusicPlayListPicker([&]() -> QCoro::Task<std::optional<music::PlayListItem>> {
        ++picks;
        co_return target;
    });
    AlbumArtistListController c(QStringLiteral("album"), std::make_unique<HandTimer>(searchFire));
    // "Album 7" holds 20 of the 10,000 songs; a reported count of 0 reads on until the last page.
    music::AlbumArtistGroupItem album{QStringLiteral("album"), QStringLiteral("Album 7"), QString(), 0};
    const auto ids = runTask(c._collectIndexIds(album));
    ASSERT_TRUE(ids);
    EXPECT_EQ(ids->size(), 20u);
    EXPECT_TRUE(std::is_sorted(ids->begin(), ids->end()));
    EXPECT_EQ(bodiesTo("/compat/list").front()["albums"], nlohmann::json::array({"Album 7"}));

    server.clearRequests();
    server.addKnob({.pathRegex = "/api/v1/music/compat/list", .status = 500, .body = "{}", .times = 1});
    runTask(c.addToPlayList(album));
    EXPECT_EQ(toastText(), QStringLiteral("操作失败"));
    EXPECT_TRUE(requestsTo("/playlist/index/add").empty());

    runTask(c.addToPlayList(album));
    ASSERT_EQ(requestsTo("/playlist/index/add").size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(requestsTo("/playlist/index/add").front().body)["index_ids"].size(), 20u);
    EXPECT_EQ(picks, 2);
}

}  // namespace
}  // namespace nas::test
