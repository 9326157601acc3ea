// The albums and artists pages: grid metrics, pages appended as the grid scrolls (and on their own while they do
// not fill it), the latest query winning, failures that keep the tiles, adding a whole album to a playlist, the
// page's controller under a tag of its own, the sort it always starts with, the letter index and the search field
// sharing one text, the source filter's key, and the phone and wide bars.
#include "features/music/shell/album_artist_list/controller/album_artist_list_controller.h"
#include "features/music/shell/album_artist_list/view/album_artist_list_grid.h"
#include "features/music/shell/album_artist_list/view/album_artist_list_page.h"
#include "features/music/shell/common/music_paged_list_footer.h"
#include "features/music/shell/common/music_search_field.h"
#include "features/music/shell/compat/music_registry.h"
#include "features/music/shell/compat/music_text_table.h"
#include "features/music/shell/compat/ui/custom_checkbox.h"
#include "features/music/shell/compat/ui/custom_letter_filter.h"
#include "features/music/shell/compat/ui/music_square_button.h"
#include "features/music/shell/detail/music_detail_router.h"
#include "features/music/shell/list/batch/music_batch_actions.h"
#include "music_fixture.h"
#include "nas_ui/menus/nas_context_menu.h"
#include "nas_ui/paint/plain_text.h"
#include "testserver/data/music_compat_playlists.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>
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
    // Covers are decoded near their drawn size, never above the 200 the server is asked for.
    const std::pair<double, int> decodes[] = {{10, 50}, {100, 100}, {144.8, 150}, {150, 150}, {290, 200}};
    for (const auto& [drawn, decoded] : decodes) EXPECT_EQ(music::AlbumArtistListGrid::coverDecodeWidthFor(drawn), decoded) << drawn;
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
    music::AlbumArtistListPage* openPage(const QString& kind, music::AlbumArtistListSortBy sortBy = music::AlbumArtistListSortBy::count,
                                         bool ascending = false) {
        auto* page = new music::AlbumArtistListPage(kind, sortBy, ascending, std::make_unique<HandTimer>(searchFire));
        window->layout()->addWidget(page);
        settle(page->controller());
        return page;
    }
    void settle(const AlbumArtistListController& c) {
        ASSERT_TRUE(spinUntil([&] { return !c.loading() && !c.loadingMore(); }));
        QApplication::processEvents();
        spinUntil([&] { return !c.loading() && !c.loadingMore(); });
    }
    void tapLetter(music::CustomLetterFilter* letters, const QString& letter) {
        const int index = int(music::CustomLetterFilter::letters().indexOf(letter));
        QTest::mouseClick(letters, Qt::LeftButton, {}, letters->cellRect(index).center());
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
    EXPECT_EQ(toastText(), music::text("operation_failed"));
    EXPECT_TRUE(requestsTo("/playlist/index/add").empty());

    runTask(c.addToPlayList(album));
    ASSERT_EQ(requestsTo("/playlist/index/add").size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(requestsTo("/playlist/index/add").front().body)["index_ids"].size(), 20u);
    EXPECT_EQ(picks, 2);
}

TEST(AlbumArtistLetterTest, OnlyOneHashOrLatinLetterIsMarked) {
    struct Case {
        const char* search;
        std::optional<QString> letter;
    } cases[] = {{"a", QStringLiteral("A")}, {" k ", QStringLiteral("K")}, {"#", QStringLiteral("#")}, {"ab", std::nullopt},
                 {"1", std::nullopt},        {"", std::nullopt},            {"é", std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(music::albumArtistLetterOf(QString::fromUtf8(c.search)), c.letter) << c.search;
}

TEST_F(MusicAlbumArtistTest, ThePageRegistersItsControllerUnderItsOwnTagAndStartsByCount) {
    QString tag;
    {
        music::AlbumArtistListPage* page = openPage(QStringLiteral("artist"), music::AlbumArtistListSortBy::name, true);
        tag = page->tag();
        EXPECT_TRUE(tag.startsWith(QStringLiteral("music_key_list_artist_name_asc_"))) << tag.toStdString();
        EXPECT_EQ(music::MusicRegistry::instance().find<AlbumArtistListController>(tag).get(), &page->controller());
        // A second page is a page of its own.
        music::AlbumArtistListPage* second = openPage(QStringLiteral("artist"), music::AlbumArtistListSortBy::name, true);
        EXPECT_NE(second->tag(), tag);
        delete second;

        // Whatever sort it was given, the page asks by count, most first, and its sort button is not marked.
        const auto bodies = bodiesTo("/artist/list");
        ASSERT_FALSE(bodies.empty());
        EXPECT_EQ(bodies.front()["sort_by"], "count");
        EXPECT_EQ(bodies.front()["sort_order"], "desc");
        EXPECT_FALSE(page->topBar()->sortButton()->isActive());
        EXPECT_EQ(page->controller().badgeLabel(), music::text("music_menu_library_artists"));
        page->controller().setSort(music::AlbumArtistListSortBy::name, false);
        EXPECT_TRUE(page->topBar()->sortButton()->isActive());

        // A tile opens the artist over the music page; its tooltip is its whole name.
        settle(page->controller());
        ASSERT_FALSE(page->controller().rows().empty());
        const QPoint inFirst = page->grid()->cellRect(0).center().toPoint();
        QHelpEvent help(QEvent::ToolTip, inFirst, page->grid()->viewport()->mapToGlobal(inFirst));
        QApplication::sendEvent(page->grid()->viewport(), &help);
        EXPECT_EQ(QToolTip::text(), ui::plainToolTip(page->controller().rows().front().name));
        QTest::mouseClick(page->grid()->viewport(), Qt::LeftButton, {}, page->grid()->cellRect(0).center().toPoint());
        const auto top = music::MusicDetailRouter::instance()->top();
        ASSERT_TRUE(top);
        EXPECT_EQ(top->kind, music::MusicDetailKind::artist);
        EXPECT_EQ(top->name, page->controller().rows().front().name);
        delete page;
    }
    EXPECT_FALSE(music::MusicRegistry::instance().isRegistered<AlbumArtistListController>(tag));
}

// The letter index stands in the lane at the right of the tiles: clear of every tile's column at every width.
TEST_F(MusicAlbumArtistTest, TheLetterIndexKeepsClearOfTheLastColumn) {
    music::AlbumArtistListPage* page = openPage(QStringLiteral("album"));
    music::CustomLetterFilter* letters = page->letterFilter();
    for (int width : {1600, 1200, 900, 700, 420}) {
        SCOPED_TRACE(width);
        window->resize(width, 800);
        ASSERT_TRUE(spinUntil([&] { return letters->isVisible() && page->grid()->isVisible() && page->grid()->viewport()->width() > 0; }));
        spinFor(std::chrono::milliseconds(50));
        QWidget* view = page->grid()->viewport();
        const QRect lettersInView(view->mapFromGlobal(letters->mapToGlobal(QPoint())), letters->size());
        const int columns = page->grid()->metrics().columns;
        for (int column = 0; column < columns; ++column) {
            const QRect tile = page->grid()->cellRect(column).toAlignedRect();
            EXPECT_LT(tile.right(), lettersInView.left()) << "column " << column << " runs under the letters";
        }
        EXPECT_LE(lettersInView.right(), view->width()) << "the letters stand under the scroll bar";
    }
}

TEST_F(MusicAlbumArtistTest, TheLetterIndexAndTheSearchFieldShareOneText) {
    music::AlbumArtistListPage* page = openPage(QStringLiteral("album"));
    auto& c = page->controller();
    music::CustomLetterFilter* letters = page->letterFilter();
    ASSERT_TRUE(letters->isVisible());
    EXPECT_FALSE(letters->current());

    server.clearRequests();
    tapLetter(letters, QStringLiteral("A"));  // at once, no debounce
    settle(c);
    EXPECT_EQ(bodiesTo("/album/list").front()["search"], "A");
    EXPECT_EQ(letters->current(), std::optional<QString>(QStringLiteral("A")));
    EXPECT_EQ(page->topBar()->searchField()->editor()->text(), QStringLiteral("A"));

    server.clearRequests();
    tapLetter(letters, QStringLiteral("A"));  // the marked letter clears the search
    settle(c);
    EXPECT_EQ(bodiesTo("/album/list").front()["search"], "");
    EXPECT_FALSE(letters->current());

    // A typed single letter marks that letter once the debounce fires; "#" finds no album here: the empty state
    // keeps the index over it.
    page->topBar()->searchField()->setExpanded(true);
    QTest::keyClicks(page->topBar()->searchField()->editor(), QStringLiteral("#"));
    EXPECT_EQ(letters->current(), std::optional<QString>(QStringLiteral("#")));
    ASSERT_TRUE(searchFire);
    std::exchange(searchFire, nullptr)();
    settle(c);
    EXPECT_TRUE(c.rows().empty());
    EXPECT_EQ(page->currentBody()->objectName(), QStringLiteral("musicEmptyState"));
    EXPECT_TRUE(letters->isVisible());
}

TEST_F(MusicAlbumArtistTest, ASourceTickedInThePanelAddsTheKeyAndTheResetRemovesIt) {
    music::AlbumArtistListPage* page = openPage(QStringLiteral("album"));
    auto& c = page->controller();
    EXPECT_FALSE(bodiesTo("/album/list").front().contains("sourceList"));
    QWidget* popup = page->topBar()->openSourcePanel();
    ASSERT_TRUE(popup);
    // 350 wide below the button at the left end of the wide bar, opening towards the page.
    EXPECT_EQ(popup->width(), 350);
    EXPECT_EQ(popup->geometry().left(), page->topBar()->sourceButton()->mapToGlobal(QPoint(0, 0)).x());
    auto boxes = popup->findChildren<music::CustomCheckbox*>();
    ASSERT_EQ(boxes.size(), 3);  // the stand-in's three folders
    saveScreenshot(*popup, "music_albums_source_panel_light");
    server.clearRequests();
    QTest::mouseClick(boxes.front(), Qt::LeftButton);
    settle(c);
    EXPECT_EQ(bodiesTo("/album/list").front()["sourceList"], nlohmann::json::array({"/music"}));
    EXPECT_TRUE(page->topBar()->sourceButton()->isActive());
    server.clearRequests();
    c.clearSelectedPaths();  // the panel's "重置"
    settle(c);
    EXPECT_FALSE(bodiesTo("/album/list").front().contains("sourceList"));
    EXPECT_FALSE(page->topBar()->sourceButton()->isActive());
    popup->close();

    // The sort menu: count descending (checked), count ascending, a divider, then the names.
    ui::NasMenuPopup* menu = page->topBar()->openSortMenu();
    ASSERT_TRUE(menu);
    saveScreenshot(*menu, "music_albums_sort_menu_light");
    server.clearRequests();
    menu->activate(3);  // name, ascending (after the divider)
    settle(c);
    EXPECT_EQ(bodiesTo("/album/list").front()["sort_by"], "name");
    EXPECT_EQ(bodiesTo("/album/list").front()["sort_order"], "asc");
    EXPECT_TRUE(page->topBar()->sortButton()->isActive());
}

TEST_F(MusicAlbumArtistTest, ThePhoneBarShowsBelow600AndTheWideBarAbove) {
    music::AlbumArtistListPage* page = openPage(QStringLiteral("album"));
    struct Case {
        int width;
        bool phone;
    } cases[] = {{599, true}, {600, false}, {1100, false}, {560, true}};
    for (const Case& w : cases) {
        window->resize(w.width, 640);
        QApplication::processEvents();
        EXPECT_EQ(page->phoneBar()->isVisible(), w.phone) << w.width;
        EXPECT_EQ(page->wideBar()->isVisible(), !w.phone) << w.width;
        EXPECT_EQ(page->topBar()->height(), w.phone ? 60 : 50);
        EXPECT_EQ(page->topBar()->searchField()->expanded(), w.phone);  // open on the phone, folded on the wide bar
        // The tiles keep clear of the letter index at the right.
        const QRectF last = page->grid()->cellRect(page->grid()->metrics().columns - 1);
        EXPECT_LE(last.right(), page->grid()->viewport()->width() - music::AlbumArtistListGrid::kLetterLane + 0.5) << w.width;
    }
}

TEST_F(MusicAlbumArtistTest, AFailedFurtherPageStopsLoadingOnUntilTheFootersButton) {
    music::AlbumArtistListPage* page = openPage(QStringLiteral("album"));
    auto& c = page->controller();
    ASSERT_EQ(c.rows().size(), 30u);  // the first page fills 900 by 640
    server.addKnob({.pathRegex = "/api/v1/music/compat/album/list", .status = 500, .body = "{}", .times = 1});
    window->resize(1600, 1400);  // now it cannot: the next page is asked for without a scroll, and fails
    ASSERT_TRUE(spinUntil([&] { return c.loadMoreFailed(); }));
    spinFor(std::chrono::milliseconds(100));
    EXPECT_EQ(requestsTo("/album/list").size(), 2u);  // the fill rule does not retry a failed page
    EXPECT_EQ(c.rows().size(), 30u);
    EXPECT_TRUE(c.hasMore());
    EXPECT_EQ(page->footer()->shown(), music::MusicPagedListFooter::Shown::loadMore);
    // Scrolling near the end asks nothing either after the failure; the tiles take no hover while it scrolls.
    page->grid()->verticalScrollBar()->setValue(page->grid()->verticalScrollBar()->maximum());
    EXPECT_TRUE(page->grid()->scrolling());
    EXPECT_EQ(requestsTo("/album/list").size(), 2u);
    EXPECT_TRUE(spinUntil([&] { return !page->grid()->scrolling(); }));
    auto* button = page->footer()->findChild<QWidget*>(QStringLiteral("musicFooterLoadMore"));
    ASSERT_TRUE(button && button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    // The retried page lands, and the view, still not filled, loads on by itself.
    ASSERT_TRUE(spinUntil([&] { return c.rows().size() >= 60 && !c.loadMoreFailed(); }));

    // A failed reload keeps the tiles under a failure line with a retry.
    settle(c);
    const auto shown = c.rows().size();
    server.addKnob({.pathRegex = "/api/v1/music/compat/album/list", .status = 500, .body = "{}", .times = 1});
    runTask(c.refreshList());
    EXPECT_EQ(c.rows().size(), shown);
    EXPECT_TRUE(page->failureLine()->isVisible());
    EXPECT_EQ(page->currentBody(), page->grid());
}

class MusicAlbumArtistScreens : public MusicServerTest {};

TEST_F(MusicAlbumArtistScreens, WideAndPhoneInBothThemes) {
    withLibrary([](auto& lib) {
        lib.bulkTracks = 3000;
        lib.bulkAlbums = 100;
    });
    for (const auto brightness : {ui::NasBrightness::light, ui::NasBrightness::dark}) {
        for (const int width : {560, 1100}) {
            for (const char* kind : {"album", "artist"}) {
                auto* page = new music::AlbumArtistListPage(QString::fromLatin1(kind));
                auto window = hostPage(page, brightness, QSize(width, 760));
                music::setMusicHostWindow(window.get());
                auto& c = page->controller();
                ASSERT_TRUE(spinUntil([&] { return !c.loading() && !c.loadingMore() && !c.rows().empty(); }));
                spinFor(std::chrono::milliseconds(150));
                saveScreenshot(*window, QStringLiteral("music_%1s_%2_%3")
                                            .arg(QString::fromLatin1(kind),
                                                 brightness == ui::NasBrightness::dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                            .arg(width));
                music::setMusicHostWindow(nullptr);
            }
        }
    }
}

}  // namespace
}  // namespace nas::test
