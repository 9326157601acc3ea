/*
 * Follows shortcuts between the store and the page: the tests change one side and wait for the
 * other to show it. They cover adding and removing favourites, opening a shortcut, the compact
 * tabs, and which failures drop a shortcut. The store is also changed directly with runTask to set
 * up a state. Page updates arrive on later turns of the event loop, hence the waits before most
 * checks.
 */
#include "features/files/files_page_fixture.h"
#include "nas_core/i18n.h"
#include "nas_ui/mobile/nas_app_scaffold.h"
#include "nas_ui/mobile/nas_tab_bar.h"
#include "support/server_words.h"

namespace nas {
namespace {

using namespace std::chrono_literals;
using test::runTask;
using test::spinFor;
using test::spinUntil;

using FilesShortcutsTest = test::FilesPageTest;

const FileShortcut kDocs{"/share/docs", "docs"};

TEST_F(FilesShortcutsTest, FavouriteToggleFromTheEntryMenus) {
    openPage();
    browseTo("/share");
    page->_toggleFavorite(entry("docs"));
    EXPECT_EQ(nextSnack(), "Added to favorites");
    ASSERT_EQ(shortcuts->favorites().size(), 1u);
    EXPECT_EQ(shortcuts->favorites().front(), kDocs);
    // The menus follow the change.
    ASSERT_TRUE(spinUntil([&] { return page->_fileMenuEntries(entry("docs"))[1].label == "Remove from favorites"; }));
    EXPECT_EQ(page->_fileMenuEntries(entry("docs"))[1].icon, ui::NasIcon::starFilled);
    page->_toggleFavorite(entry("docs"));
    ASSERT_TRUE(spinUntil([&] { return shortcuts->favorites().empty(); }));
    // Files cannot be favourites.
    browseTo("/share/docs");
    page->_toggleFavorite(entry("readme.txt"));
    // The refusal gives no signal, so the wait leaves time for a wrong change to arrive.
    spinFor(50ms);
    EXPECT_TRUE(shortcuts->favorites().empty());
}

TEST_F(FilesShortcutsTest, OpeningAShortcutBrowsesItWithoutRecordingIt) {
    runTask(shortcuts->toggleFavorite(kDocs));
    openPage(QSize(420, 760));
    page->setTab("favorites");
    ASSERT_TRUE(spinUntil([&] { return find("filesShortcut:/share/docs") != nullptr; }));
    click(find("filesShortcut:/share/docs"));
    // Waits for the listing to end as well as for the path, because the path alone does not show
    // that loading is over.
    ASSERT_TRUE(spinUntil([&] { return page->currentPath() == "/share/docs" && !page->loading(); }));
    EXPECT_EQ(page->tab(), "browse");
    EXPECT_TRUE(shortcuts->recent().empty());
    EXPECT_EQ(shortcuts->favorites().size(), 1u);
}

// What the server does to the listing of a shortcut's folder, and whether the shortcut survives it.
struct ForgetCase {
    const char* name;
    // Applied after the page has opened, so it is the shortcut's own listing that fails.
    std::function<void(testserver::TestServer&)> breakListing;
    // Expected for the favourite and the recent entry alike.
    bool kept;
    // The text after the error prefix; it is compared whole.
    QString errorStart;
};

TEST_F(FilesShortcutsTest, OnlyAFolderTheServerSaysIsGoneIsForgotten) {
    // The first case needs no knob because its folder does not exist on the server. The offline
    // case has to stay last: it stops the server, and the loop does not start it again.
    const ForgetCase cases[] = {
        {"not found", [](testserver::TestServer&) {}, false, toldByServer(404, "no such folder")},
        {"unavailable",
         [](testserver::TestServer& s) {
             s.addKnob({.pathRegex = "/api/v1/files/list", .status = 503, .body = R"({"code":"busy","message":"later"})"});
         },
         true, toldByServer(503, "later")},
        {"broken answer", [](testserver::TestServer& s) { s.addKnob({.pathRegex = "/api/v1/files/list", .cutBody = true}); },
         true, tr("error.connectionLost")},
        {"offline", [](testserver::TestServer& s) { s.stop(); }, true, tr("error.cannotConnect")},
    };
    for (const ForgetCase& c : cases) {
        SCOPED_TRACE(c.name);
        const FileShortcut gone{QStringLiteral("/share/%1").arg(c.name), c.name};
        // The kept cases use a folder that exists, so the failure comes from the broken listing
        // and not from a missing folder.
        const FileShortcut shortcut = c.kept ? kDocs : gone;
        runTask(shortcuts->toggleFavorite(shortcut));
        runTask(shortcuts->recordRecent(shortcut));
        openPage();
        c.breakListing(server);
        page->_openShortcut(shortcut);
        const QString message = nextSnack();
        EXPECT_EQ(message, "Error\uFF1A" + c.errorStart);
        // Leaves time for a forget that comes after the message.
        spinFor(50ms);
        EXPECT_EQ(shortcuts->isFavorite(shortcut.path), c.kept);
        EXPECT_EQ(shortcuts->hasRecent(), c.kept);
        EXPECT_EQ(page->currentPath(), shortcut.path);
        ASSERT_TRUE(page->error());
        // The kept cases share one shortcut and toggleFavorite flips it. Left in place after
        // "unavailable", it would be removed by the toggle of "broken answer" instead of added.
        runTask(shortcuts->forget(shortcut.path));
        server.clearKnobs();
        // Closes this case's page before the next one is set up.
        window.reset();
    }
}

TEST_F(FilesShortcutsTest, AStalledListingOfAClosedPageForgetsNothing) {
    runTask(shortcuts->toggleFavorite(kDocs));
    openPage();
    // The 404 would normally drop the shortcut, but it is held back for 400 ms. The window closes
    // after about 50 ms and the test then waits 600 ms, so the answer falls due when the page is
    // gone.
    server.addKnob({.pathRegex = "/api/v1/files/list", .status = 404,
                    .body = R"({"code":"not_found","message":"no such folder"})", .stallHeadMs = 400});
    page->_openShortcut(kDocs);
    spinFor(50ms);
    window.reset();
    spinFor(600ms);
    EXPECT_TRUE(shortcuts->isFavorite(kDocs.path));
}

TEST_F(FilesShortcutsTest, CompactTabsListFavouritesAndRecentAndClearRecent) {
    openPage(QSize(420, 760));
    ASSERT_TRUE(page->isCompact());
    auto* scaffold = find<ui::NasAppScaffold>("filesScaffold");
    ASSERT_TRUE(scaffold);
    EXPECT_EQ(scaffold->tabBar()->selectedIndex(), 0);

    scaffold->tabBar()->tap(1);
    ASSERT_TRUE(spinUntil([&] { return page->tab() == "favorites" && find("filesShortcutsEmpty"); }));
    // Looked up again so that the second tap does not rely on a pointer from before the tab
    // change.
    scaffold = find<ui::NasAppScaffold>("filesScaffold");
    scaffold->tabBar()->tap(2);
    ASSERT_TRUE(spinUntil([&] { return page->tab() == "recent" && find("filesShortcutsEmpty"); }));
    // With no recent entries there is nothing to clear, so the button is absent.
    EXPECT_FALSE(find("filesClearRecent"));

    // Recorded while the tab is on screen, which shows that the open list follows the store.
    runTask(shortcuts->recordRecent(kDocs));
    runTask(shortcuts->recordRecent({"/share/music", "music"}));
    ASSERT_TRUE(spinUntil([&] { return find("filesShortcut:/share/music") && find("filesClearRecent"); }));
    click(find("filesClearRecent"));
    ASSERT_TRUE(spinUntil([&] { return !shortcuts->hasRecent() && find("filesShortcutsEmpty"); }));

    // The star of a favourite row removes it.
    runTask(shortcuts->toggleFavorite(kDocs));
    page->setTab("favorites");
    ASSERT_TRUE(spinUntil([&] { return find("filesUnfavorite") != nullptr; }));
    click(find("filesUnfavorite"));
    ASSERT_TRUE(spinUntil([&] { return shortcuts->favorites().empty() && find("filesShortcutsEmpty"); }));
}

}  // namespace
}  // namespace nas
