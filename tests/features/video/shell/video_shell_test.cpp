// The video shell against the stand-in: the library list feeds the navigation and the router, entries map to their
// pages, overlays draw over the page and close on navigation, and an online share rebuilds the page.
#include "features/video/collections/video_collections_page.h"
#include "features/video/detail/video_detail_router.h"
#include "features/video/duplicates/video_duplicates_page.h"
#include "features/video/folders/video_image_library_page.h"
#include "features/video/jp/video_jp_actor_page.h"
#include "features/video/list/video_list_view.h"
#include "features/video/shell/video_home_rows.h"
#include "features/video/shell/video_page.h"
#include "features/video/shell/video_shell_page.h"
#include "nas_ui/controls/nas_button.h"
#include "shell/app_nav_shell.h"
#include "shell/shell_back.h"
#include "support/page_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace nas::test {
namespace {

// Drives the video shell through its navigation, the home tiles and the detail router, and checks
// which page ends up visible. The library list comes first: the navigation rows, the router's
// knowledge of library types and the pages of library entries depend on it, so open() waits for
// it. Pages are built and shown on later turns of the event loop, which is why the tests poll for
// them. The router is a single shared instance, reached by the shell and the tests alike, and
// closing the shell empties it.
void clickTile(QWidget* home, const char* libraryId) {
    auto* tile = home->findChild<VideoHomeSourceTile*>(QStringLiteral("videoHomeSource:") + QLatin1String(libraryId));
    ASSERT_NE(tile, nullptr) << libraryId;
    QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
}

// The window owns the hosted shell, so the plain shell pointer is valid only until the window is
// reset.
class VideoShellTest : public SignedInPageTest {
protected:
    std::unique_ptr<QWidget> window;
    VideoShellPage* shell = nullptr;

    void open() {
        shell = new VideoShellPage(*session, settings.store);
        window = hostPage(shell, ui::NasBrightness::light);
        ASSERT_TRUE(spinUntil([&] { return !shell->libraries().empty(); }));
    }
    void TearDown() override {
        // The shell was built on the session and the settings store, so it is destroyed before the
        // base class tears down.
        window.reset();
        SignedInPageTest::TearDown();
    }
    QWidget* host() const { return shell->nav()->page(); }
    template <class T>
    T* shown() const {
        // Hidden pages of the same type can still be in the tree, so only a visible one counts;
        // the result is null when there is none.
        for (T* page : host()->findChildren<T*>())
            if (page->isVisible()) return page;
        return nullptr;
    }
    // Pairs a key with a function that builds the overlay. The key is captured by copy because the
    // function is called after this one has returned.
    static VideoDetailEntry entry(const QString& key) {
        return {key, [key](bool) {
                    auto* label = new QLabel(key);
                    label->setObjectName(QStringLiteral("overlayPage"));
                    return static_cast<QWidget*>(label);
                }};
    }
};

TEST_F(VideoShellTest, TheLibrariesFeedTheNavigationAndTheRouter) {
    open();
    ui::NasSideNav* nav = shell->nav()->sideNav();
    ASSERT_NE(nav, nullptr);
    for (const auto& library : shell->libraries()) EXPECT_NE(nav->rowFor("lib:" + library.id), nullptr) << library.id.toStdString();
    EXPECT_NE(nav->rowFor("jp_rank"), nullptr) << "a movie-code library shows the performer entries";
    EXPECT_NE(nav->rowFor("jp_actor"), nullptr);
    EXPECT_TRUE(VideoDetailRouter::instance().isJpLibrary(QStringLiteral("lib-jp")));
    EXPECT_FALSE(VideoDetailRouter::instance().isJpLibrary(QStringLiteral("lib-movie")));
    EXPECT_TRUE(VideoDetailRouter::instance().shellActive());
    // A library entry takes its title from the library itself, a fixed entry from the translated
    // texts.
    EXPECT_EQ(shell->_titleOf(QStringLiteral("lib:lib-tv")), QStringLiteral("TV"));
    EXPECT_EQ(shell->_titleOf(QStringLiteral("history")), tr(QStringLiteral("video.nav.history")));
}

TEST_F(VideoShellTest, EntriesMapToTheirPagesAndTheHomePageOpensALibraryEntry) {
    open();
    ASSERT_TRUE(spinUntil([&] { return shown<VideoHomePage>() != nullptr; }));
    auto* home = shown<VideoHomePage>();
    // The home being visible does not mean its tiles are there; they are waited for separately,
    // since clickTile fails without one.
    ASSERT_TRUE(spinUntil([&] { return home->findChild<VideoHomeSourceTile*>(QStringLiteral("videoHomeSource:lib-tv")) != nullptr; }));
    clickTile(home, "lib-tv");
    // The selection changes within the click itself, while the page belonging to it is waited for.
    EXPECT_EQ(shell->selection()->value(), QStringLiteral("lib:lib-tv"));
    ASSERT_TRUE(spinUntil([&] { return shown<VideoListView>() != nullptr; }));
    EXPECT_EQ(shown<VideoListView>()->config().scope.libraryId, QStringLiteral("lib-tv"));
    EXPECT_TRUE(shown<VideoListView>()->config().embedded);

    shell->nav()->select(QStringLiteral("lib:lib-movie"));
    // The list of lib-tv has the same type, so finding a VideoListView is not enough: the library
    // id tells the new page from the old one.
    ASSERT_TRUE(spinUntil([&] { auto* list = shown<VideoListView>(); return list && list->config().scope.libraryId == QStringLiteral("lib-movie"); }));
    shell->nav()->select(QStringLiteral("collections"));
    EXPECT_TRUE(spinUntil([&] { return shown<VideoCollectionsPage>() != nullptr; }));
    shell->nav()->select(QStringLiteral("duplicates"));
    EXPECT_TRUE(spinUntil([&] { return shown<VideoDuplicatesPage>() != nullptr; }));
    // _content is called directly and its page is not placed in the shell, so the test deletes it.
    QWidget* fallback = shell->_content(QStringLiteral("no-such-entry"));
    EXPECT_NE(qobject_cast<VideoHomePage*>(fallback), nullptr) << "an entry without a page of its own takes the home row";
    delete fallback;
    fallback = shell->_content(QStringLiteral("lib:no-such-library"));
    EXPECT_NE(qobject_cast<VideoHomePage*>(fallback), nullptr) << "a library that is not listed gives the home, not an unknown list";
    delete fallback;
    // Built and deleted without a turn of the event loop between, so the page must stand being
    // destroyed right after its construction.
    delete makeVideoPage(*session, {}, QString());
    QWidget* empty = makeVideoPage(*session, {}, QString());
    EXPECT_NE(qobject_cast<VideoHomePage*>(empty), nullptr) << "an empty library id is the home page, not an unfiltered list";
    delete empty;
}

TEST_F(VideoShellTest, OutsideTheShellTheHomePushesEachLibraryByItsType) {
    auto* home = new VideoHomePage(*session, {});
    const auto window = hostPage(home, ui::NasBrightness::light);
    ASSERT_TRUE(spinUntil([&] { return home->findChild<VideoHomeSourceTile*>(QStringLiteral("videoHomeSource:lib-jp")) != nullptr; }));
    // The null pointer passed in only carries the page type. The search covers the widgets of the
    // whole application, because a pushed page need not lie under the home.
    const auto pushed = [](auto* none) {
        using Page = std::remove_pointer_t<decltype(none)>;
        for (QWidget* w : QApplication::allWidgets())
            if (auto* page = qobject_cast<Page*>(w)) return page;
        return static_cast<Page*>(nullptr);
    };
    clickTile(home, "lib-jp");
    ASSERT_TRUE(spinUntil([&] { return pushed(static_cast<VideoJpActorPage*>(nullptr)) != nullptr; }));
    // The first pushed page may still cover the home, but QTest sends the click straight to the
    // tile.
    clickTile(home, "lib-img");
    ASSERT_TRUE(spinUntil([&] { return pushed(static_cast<VideoImageLibraryPage*>(nullptr)) != nullptr; }));
}

TEST_F(VideoShellTest, ALibraryEntryChosenBeforeItsLibraryIsListedGetsItsPageOnceListed) {
    server.addKnob({.pathRegex = "^/api/v1/video/libraries$", .latencyMs = 600, .times = 1});
    // open() is not used here, as it would wait for the very list that the knob delays by 600 ms.
    shell = new VideoShellPage(*session, settings.store);
    window = hostPage(shell, ui::NasBrightness::light);
    shell->selection()->select(QStringLiteral("lib:lib-img"));
    ASSERT_TRUE(spinUntil([&] { return shown<VideoHomePage>() != nullptr; })) << "not listed yet: the home";
    // Nothing is selected again: the arrival of the list alone must replace the home with the
    // library's page.
    ASSERT_TRUE(spinUntil([&] { return shown<VideoImageLibraryPage>() != nullptr; }));
    EXPECT_EQ(shown<VideoHomePage>(), nullptr);
}

TEST_F(VideoShellTest, OverlaysDrawOverThePageAndCloseOnNavigation) {
    open();
    VideoDetailRouter& router = VideoDetailRouter::instance();
    router.open(entry(QStringLiteral("video:m1")));
    router.open(entry(QStringLiteral("series:Harbor Lights")));
    auto* overlay = host()->findChild<SubPageScope*>(QStringLiteral("videoOverlay"));
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->property("entryKey").toString(), QStringLiteral("series:Harbor Lights"));
    EXPECT_TRUE(spinUntil([&] { return overlay->isVisible(); }));
    router.back();
    // Looked up afresh, because going back may have replaced the overlay widget found before.
    overlay = host()->findChild<SubPageScope*>(QStringLiteral("videoOverlay"));
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->property("entryKey").toString(), QStringLiteral("video:m1"));

    shell->nav()->select(QStringLiteral("home"));
    // Gives an unwanted close time to happen before the entry is counted; one entry is left of the
    // two opened, as back() removed the other.
    spinFor(std::chrono::milliseconds(50));
    EXPECT_EQ(router.entries().size(), 1u) << "selecting the shown entry again keeps the overlays";
    shell->nav()->select(QStringLiteral("favorites"));
    ASSERT_TRUE(spinUntil([&] { return router.entries().empty(); }));
    EXPECT_EQ(host()->findChild<SubPageScope*>(QStringLiteral("videoOverlay")), nullptr);
}

TEST_F(VideoShellTest, AnOnlineShareReloadsTheLibrariesAndRebuildsThePage) {
    open();
    shell->nav()->select(QStringLiteral("lib:lib-movie"));
    ASSERT_TRUE(spinUntil([&] { return shown<VideoListView>() != nullptr; }));
    // A QPointer turns null when its object is destroyed, so the test can tell that the old list
    // is really gone and does not mistake it for the rebuilt one.
    QPointer<VideoListView> before = shown<VideoListView>();
    ASSERT_TRUE(publishHeard("video.smb.online"));
    ASSERT_TRUE(spinUntil([&] { return shell->reloadTick() == 1; }, std::chrono::seconds(15)));
    ASSERT_TRUE(spinUntil([&] { return before.isNull(); }));
    // The rebuilt page shows on a later turn of the event loop.
    ASSERT_TRUE(spinUntil([&] { return shown<VideoListView>() != nullptr; }));
    // The same library after the rebuild shows that the reload kept the selected entry.
    EXPECT_EQ(shown<VideoListView>()->config().scope.libraryId, QStringLiteral("lib-movie"));
}

TEST_F(VideoShellTest, ClosingTheShellLeavesTheRouterIdle) {
    open();
    VideoDetailRouter::instance().open(entry(QStringLiteral("video:m1")));
    // Closes the shell with an overlay still open, so the router has to drop the entry by itself.
    // The reset in TearDown then finds an empty pointer and does nothing.
    window.reset();
    EXPECT_FALSE(VideoDetailRouter::instance().shellActive());
    EXPECT_TRUE(VideoDetailRouter::instance().entries().empty());
}

}  // namespace
}  // namespace nas::test
