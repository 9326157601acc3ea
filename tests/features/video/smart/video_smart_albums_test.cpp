// The smart albums page and an album's items against the stand-in.
#include "features/video/smart/video_smart_albums_page.h"
#include "nas_core/detached_task.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/menus/nas_context_menu.h"
#include "nas_ui/surfaces/nas_card.h"
#include "support/page_fixture.h"

#include <QApplication>
#include <QContextMenuEvent>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace nas::test {
namespace {

// Checks how album counts are read, how the cards page shows and opens albums, and how an opened
// album loads and reloads its items. Each fixture test first queues the answers it needs on the
// server, then hosts a page in a window and runs the event loop until loading() turns false,
// because loads are asynchronous. A queued answer with times = 1 serves one request; later ones
// get the server's ordinary reply. The server's request log then shows which loads really
// happened.
TEST(VideoSmartAlbumTable, SevenAlbumsInOrderAndTheLaterOfTwoCountsWins) {
    QStringList keys;
    for (const auto& album : videoSmartAlbumTable()) keys << QString::fromLatin1(album.key);
    EXPECT_EQ(keys, (QStringList{"recent30", "continue", "unwatched", "4k", "hdr", "atmos", "long"}));
    // The order of the list decides: "4k" arrives as 3 and then as 5, so the result is 5, neither
    // the first value nor the sum 8.
    const auto counts = videoSmartAlbumCounts(VideoSmartAlbumListResponse{{{"4k", 3}, {"other", 9}, {"4k", 5}}});
    EXPECT_EQ(counts.value(QStringLiteral("4k")), 5);
}

class VideoSmartAlbumsTest : public SignedInPageTest {
protected:
    // Held by the fixture so that the raw page pointer returned by openAlbums stays usable after
    // that method returns. Opening another page replaces the window.
    std::unique_ptr<QWidget> window;

    // Queue answers before calling this, since the page asks for its counts as it opens. The wait
    // uses EXPECT because a fatal ASSERT cannot be used in a function that returns a value, so
    // after a timeout the page is still returned.
    VideoSmartAlbumsPage* openAlbums() {
        auto* page = new VideoSmartAlbumsPage(*session);
        window = hostPage(page, ui::NasBrightness::light);
        EXPECT_TRUE(spinUntil([&] { return !page->loading(); }));
        return page;
    }
    // Replaces the counts for one request only, so it has to come before openAlbums.
    void answerCounts(const Json& items) {
        server.addKnob({.pathRegex = "/api/v1/video/smart-albums", .status = 200, .body = Json{{"items", items}}.dump(), .times = 1});
    }
    // Searches every widget of the application, because an opened album need not be a child of the
    // test's window. Visibility is not checked: a page that merely exists counts. Returns null
    // when there is none.
    static VideoSmartAlbumItemsPage* shownItemsPage() {
        for (QWidget* w : QApplication::allWidgets())
            if (auto* page = dynamic_cast<VideoSmartAlbumItemsPage*>(w)) return page;
        return nullptr;
    }
    // Matches from the start of the target, so "/items?key=long&limit=120" counts for the path
    // ending in "/items". For the same reason the shorter albums path would count item requests
    // too.
    int requestsTo(const std::string& path) const {
        int n = 0;
        for (const auto& r : server.requests()) n += r.target.rfind(path, 0) == 0 ? 1 : 0;
        return n;
    }
};

TEST_F(VideoSmartAlbumsTest, CardsFollowTheTableAndEmptyAlbumsDoNotOpen) {
    // One album missing and one unknown key: still exactly the seven cards, the missing one at 0.
    answerCounts(Json::array({Json{{"key", "recent30"}, {"count", 4}}, Json{{"key", "mystery"}, {"count", 8}}, Json{{"key", "4k"}, {"count", 2}}}));
    VideoSmartAlbumsPage* page = openAlbums();
    const auto cards = page->findChildren<ui::NasCard*>();
    EXPECT_EQ(cards.size(), 7);
    EXPECT_EQ(page->countOf(QStringLiteral("4k")), 2);
    EXPECT_EQ(page->countOf(QStringLiteral("hdr")), 0);
    EXPECT_EQ(page->findChild<ui::NasCard*>(QStringLiteral("videoSmartAlbum_mystery")), nullptr);

    // The menu of an empty album offers "open" disabled.
    auto* empty = page->findChild<ui::NasCard*>(QStringLiteral("videoSmartAlbum_hdr"));
    ASSERT_NE(empty, nullptr);
    // Qt wants both the widget's own and the global position. sendEvent delivers at once, so the
    // menu can be looked up right after it.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), empty->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(empty, &event);
    auto* menu = empty->findChild<ui::NasMenuPopup*>(QStringLiteral("videoSmartAlbumMenu"));
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->rows().front()->isEnabled());
    menu->close();

    // Calls the opening step directly, past the disabled menu row, to check that it refuses an
    // album with a count of 0 by itself.
    runTask(page->_open(QStringLiteral("hdr"), QStringLiteral("video.smart.hdr")));
    // Something that must not happen cannot be waited for, so a late page or request gets 50 ms to
    // appear before both are ruled out.
    spinFor(std::chrono::milliseconds(50));
    EXPECT_EQ(shownItemsPage(), nullptr);
    EXPECT_EQ(requestsTo("/api/v1/video/smart-albums/items"), 0);
}

TEST_F(VideoSmartAlbumsTest, AnAlbumShowsAtMostItsFirst120ItemsUnderTheTitleOfItsOpening) {
    answerCounts(Json::array({Json{{"key", "long"}, {"count", 130}}}));
    VideoSmartAlbumsPage* page = openAlbums();
    Json items = Json::array();
    for (int i = 0; i < 130; ++i) {
        VideoItem item;
        item.id = QStringLiteral("smart-%1").arg(i);
        item.title = QStringLiteral("Long Film %1").arg(i);
        items.push_back(item.toJson());
    }
    // The server sends all 130 items whatever limit was asked for, so a result of 120 shows that
    // the page cuts the list itself as well as sending limit=120.
    server.addKnob({.pathRegex = "/api/v1/video/smart-albums/items", .status = 200, .body = Json{{"items", items}}.dump(), .times = 1});
    // Started without waiting for its end, so the test can look at the album while it is open.
    runDetached(page->_open(QStringLiteral("long"), QStringLiteral("video.smart.long")));
    VideoSmartAlbumItemsPage* shown = nullptr;
    // While no album page exists the assignment yields null and && stops there, so loading() is
    // not called on a null pointer.
    ASSERT_TRUE(spinUntil([&] { return (shown = shownItemsPage()) && !shown->loading(); }));
    EXPECT_FALSE(shown->error()) << shown->error().value_or(QString()).toStdString();
    EXPECT_EQ(shown->items().size(), 120u);
    EXPECT_EQ(shown->title(), nas::tr(QStringLiteral("video.smart.long")));
    EXPECT_EQ(shown->albumKey(), QStringLiteral("long"));
    // A copy of the log, so that both iterators used below belong to the same list.
    const auto sent = server.requests();
    const auto asked = std::find_if(sent.begin(), sent.end(), [](const auto& r) { return r.target.find("/smart-albums/items") != std::string::npos; });
    ASSERT_NE(asked, sent.end());
    EXPECT_NE(asked->target.find("key=long"), std::string::npos);
    EXPECT_NE(asked->target.find("limit=120"), std::string::npos);
}

TEST_F(VideoSmartAlbumsTest, AnItemActionThatChangesTheItemReloadsTheAlbum) {
    auto* page = new VideoSmartAlbumItemsPage(*session, QStringLiteral("unwatched"), QStringLiteral("Unwatched"), false);
    window = hostPage(page, ui::NasBrightness::light);
    ASSERT_TRUE(spinUntil([&] { return !page->loading(); }));
    ASSERT_FALSE(page->items().empty());
    // Copied before the action, because the reload replaces the list it came from.
    const VideoItem first = page->items().front();
    runTask(page->_runAction(first, QStringLiteral("watched")));
    // The first request is the opening load and the second the reload. Waiting for loading() as
    // well keeps the loop below from reading the old list.
    ASSERT_TRUE(spinUntil([&] { return requestsTo("/api/v1/video/smart-albums/items") == 2 && !page->loading(); }));
    for (const VideoItem& item : page->items()) EXPECT_NE(item.id, first.id) << "a watched item leaves the unwatched album";
    // "Copy path" changes nothing: no reload.
    runTask(page->_runAction(page->items().front(), QStringLiteral("copyPath")));
    spinFor(std::chrono::milliseconds(50));
    EXPECT_EQ(requestsTo("/api/v1/video/smart-albums/items"), 2);
}

TEST_F(VideoSmartAlbumsTest, AFailedLoadShowsTheErrorAndRetryLoadsAgain) {
    server.addKnob({.pathRegex = "/api/v1/video/smart-albums", .status = 500, .body = R"({"code":"boom","message":"counts are down"})", .times = 1});
    VideoSmartAlbumsPage* page = openAlbums();
    ASSERT_TRUE(page->error());
    EXPECT_TRUE(page->error()->contains(QStringLiteral("counts are down")));
    EXPECT_EQ(page->findChildren<ui::NasCard*>().size(), 0);
    auto* failure = page->findChild<ui::NasErrorState*>();
    ASSERT_NE(failure, nullptr);
    // The failing answer was used up by the first load, so this one gets the ordinary counts. It
    // must also clear the error and bring the seven cards back.
    runDetached(page->_load());
    ASSERT_TRUE(spinUntil([&] { return !page->loading(); }));
    EXPECT_FALSE(page->error());
    EXPECT_EQ(page->findChildren<ui::NasCard*>().size(), 7);
    saveScreenshot(*window, QStringLiteral("video_smart_albums_light"));
}

}  // namespace
}  // namespace nas::test
