#include "features/music/standalone/music_lyrics_dialog.h"
#include "features/music/standalone/music_track_grid.h"
#include "music_page_fixture.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/feedback/nas_titled_dialog.h"
#include "nas_ui/menus/nas_context_menu.h"
#include "nas_core/i18n.h"

#include <QLabel>
#include <QApplication>
#include <QTest>
#include <QScrollBar>

namespace nas::music::test {
namespace {

// Looks up by type as well as by name, so the result is null when the page shows another kind of
// state or none.
template <class T>
T* shownState(MusicPage* page) {
    return page->findChild<T*>(QStringLiteral("musicPageState"));
}

TEST_F(MusicPageTest, StartAsksForListStatsLibrariesAndFavouritesAtOnce) {
    // Cleared before the page exists, so the counts below hold the page's own first requests and
    // none from the set-up.
    server.clearRequests();
    makePage();
    EXPECT_EQ(targets("^/api/v1/music/list\\?").size(), 1u);
    EXPECT_EQ(targets("^/api/v1/music/stats").size(), 1u);
    EXPECT_EQ(targets("^/api/v1/music/libraries").size(), 1u);
    EXPECT_EQ(targets("^/api/v1/music/favorites/ids").size(), 1u);
    // The library has 48 tracks, so a first page of 36 leaves 12 behind and the cursor must be
    // set.
    EXPECT_EQ(page->tracks().size(), 36u);
    EXPECT_TRUE(page->nextCursor().has_value());
    EXPECT_EQ(page->libraries().size(), 2u);
    EXPECT_TRUE(page->favoriteIds().contains(QStringLiteral("trk-1")));
    ASSERT_TRUE(page->stats());
    auto* stats = page->findChild<QLabel*>(QStringLiteral("musicStats"));
    ASSERT_TRUE(stats);
    EXPECT_TRUE(stats->text().startsWith(QStringLiteral("48 tracks")));
    EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("musicLibraryButton"))->isVisible());
}

TEST_F(MusicPageTest, TypingSendsOneRequestAfterTheLastChangeAndEnterAddsNone) {
    makePage(QSize(1000, 700), ui::NasBrightness::light, std::chrono::milliseconds(150));
    server.clearRequests();
    // Each change comes well within the 150 ms delay, so "r" and "ri" are never sent.
    for (const char* text : {"r", "ri", "riv"}) page->searchText()->setText(QString::fromLatin1(text));
    page->submitSearch(QStringLiteral("riv "));  // the same query once trimmed: no second request
    EXPECT_TRUE(spinUntil([&] { return !targets("q=riv").empty() && !page->loading(); }));
    // Longer than the 150 ms search delay, so a request still pending from the typing would have
    // gone out and been counted.
    spinFor(std::chrono::milliseconds(250));
    EXPECT_EQ(targets("^/api/v1/music/list").size(), 1u);
    EXPECT_EQ(page->query(), QStringLiteral("riv"));
    // A match may lie in any of the three fields, so they are joined before the search.
    for (const auto& t : page->tracks())
        EXPECT_TRUE((t.title + t.artist.value_or("") + t.album.value_or("")).contains(QStringLiteral("riv"), Qt::CaseInsensitive));

    page->submitSearch(QStringLiteral("zzz-nothing"));
    ASSERT_TRUE(spinUntil([&] { return !page->loading(); }));
    auto* empty = shownState<ui::NasEmptyState>(page);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->detailLabel(), nullptr);  // "no matching tracks" alone
}

TEST_F(MusicPageTest, FilterSortAndScanReloadWithTheSameQuery) {
    makePage();
    server.clearRequests();
    // Four changes in a row, none waited for, and each starts a load of its own; a later one
    // replaces those before it.
    page->chooseLibrary(QStringLiteral("mlib-2"));
    page->submitSearch(QStringLiteral("o"));
    page->chooseSort(QStringLiteral("duration"));
    page->toggleOrder();
    // The newest load may be answered before the superseded ones have reached the server: the stand-in has seen
    // all four asks before its log is cleared, or a late one would count as an ask of the scan's.
    ASSERT_TRUE(spinUntil([&] { return targets("^/api/v1/music/list").size() == 4u && !page->loading(); }));
    server.clearRequests();
    ASSERT_TRUE(scanCallback);
    // Stands for the news of a scan. One request must follow, carrying the filter, query, sort and
    // order chosen above.
    scanCallback();
    ASSERT_TRUE(spinUntil([&] { return !targets("^/api/v1/music/list").empty() && !page->loading(); }));
    const auto lists = targets("^/api/v1/music/list");
    ASSERT_EQ(lists.size(), 1u);
    for (const char* part : {"libraryId=mlib-2", "q=o", "sort=duration", "order=desc"})
        EXPECT_NE(lists.front().find(part), std::string::npos) << part << " missing from " << lists.front();
    for (const auto& t : page->tracks()) EXPECT_EQ(t.libraryId, QStringLiteral("mlib-2"));

    page->chooseLibrary(std::nullopt);  // "all libraries" clears the filter
    ASSERT_TRUE(spinUntil([&] { return !page->loading(); }));
    // The log still holds the scan's request, which had the filter. A count of one therefore means
    // the load just made carried no libraryId.
    EXPECT_EQ(targets("libraryId=").size(), 1u);
}

TEST_F(MusicPageTest, TheSortMenuOpensUnderItsButtonInsideTheWindowAndNamesItsFirstOption) {
    makePage(QSize(700, 600));
    auto* button = page->findChild<QWidget*>(QStringLiteral("musicSortButton"));
    ASSERT_TRUE(button);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    auto* menu = button->findChild<ui::NasMenuPopup*>(QStringLiteral("musicSortMenu"));
    ASSERT_TRUE(menu);
    ASSERT_TRUE(spinUntil([&] { return menu->isVisible(); }));
    // A popup's geometry is in screen coordinates, so the window's rectangle is mapped to the
    // screen before the two are compared.
    const QRect inWindow(window->mapToGlobal(QPoint(0, 0)), window->size());
    EXPECT_TRUE(inWindow.contains(menu->geometry())) << menu->geometry().x() << "," << menu->geometry().width();
    EXPECT_EQ(menu->geometry().top(), button->mapToGlobal(QPoint(0, button->height())).y());
    // The button is "sort"; its first option is the title.
    EXPECT_EQ(MusicPage::sortOptions().front().key, std::string("title"));
    EXPECT_NE(nas::tr(QString::fromLatin1(MusicPage::sortOptions().front().labelKey)), button->toolTip());
    menu->close();
}

TEST_F(MusicPageTest, ScrollingNearTheEndLoadsTheNextPageOnce) {
    // The low window keeps 36 cards from fitting, which gives the scroll bar a range to work with.
    makePage(QSize(1000, 480));
    server.clearRequests();
    QScrollBar* bar = page->grid()->verticalScrollBar();
    // Without this range the position set next would be below zero and the test would prove
    // nothing.
    ASSERT_GT(bar->maximum(), MusicPage::kLoadMoreWithin);
    // Ten pixels short of the distance at which the next page is fetched.
    bar->setValue(bar->maximum() - MusicPage::kLoadMoreWithin - 10);  // not yet near the end
    spinFor(std::chrono::milliseconds(50));
    EXPECT_TRUE(targets("cursor=").empty());
    bar->setValue(bar->maximum());
    bar->setValue(bar->maximum() - 1);  // a second scroll while the page is on its way
    // 36 tracks plus the remaining 12 make 48.
    ASSERT_TRUE(spinUntil([&] { return page->tracks().size() == 48u && !page->loadingMore(); }));
    EXPECT_EQ(targets("cursor=").size(), 1u);
    EXPECT_FALSE(page->nextCursor());
    bar->setValue(0);
    bar->setValue(bar->maximum());
    spinFor(std::chrono::milliseconds(50));
    EXPECT_EQ(targets("cursor=").size(), 1u);  // no cursor, no request
    EXPECT_EQ(page->grid()->tracksModel().rowCount(), 48);
}

TEST_F(MusicPageTest, AViewThatTheListDoesNotFillLoadsOnAndAFailedPageIsNotAskedAgainAtOnce) {
    server.clearRequests();
    // So tall that 36 cards do not fill it. No scrolling is possible, so the page has to fetch the
    // rest by itself.
    makePage(QSize(1600, 1500));
    ASSERT_TRUE(spinUntil([&] { return page->tracks().size() == 48u && !page->loadingMore(); }));
    EXPECT_EQ(targets("cursor=").size(), 1u);
    EXPECT_EQ(page->grid()->tracksModel().rowCount(), 48);

    // A next page that fails while the view is still unfilled stays failed until the user scrolls or resizes.
    window.reset();
    // The page was destroyed with its window; the pointer is cleared before makePage() sets it
    // again.
    page = nullptr;
    makePage(QSize(1000, 480));
    server.clearRequests();
    // Added once the first page is in, so the failure meets only the request for the next one.
    server.addKnob({.pathRegex = "/api/v1/music/list", .status = 500, .body = "{}"});
    // Growing the window leaves the view unfilled, which is what sets off the next page.
    window->resize(1600, 1500);
    ASSERT_TRUE(spinUntil([&] { return !targets("cursor=").empty() && !page->loadingMore(); }));
    // Time for a repeated request to show up: a page that retried at once while unfilled would ask
    // over and over.
    spinFor(std::chrono::milliseconds(150));
    EXPECT_EQ(targets("cursor=").size(), 1u);
    EXPECT_EQ(page->tracks().size(), 36u);
    EXPECT_TRUE(snackText().startsWith(QStringLiteral("Could not load"))) << "a next page failed without a word: " << snackText().toStdString();
}

TEST_F(MusicPageTest, ANextPageOfAListNoLongerShownIsDropped) {
    makePage();
    // Used up by a single request, so the next page is held for 300 ms while the search is
    // answered at normal speed.
    server.addKnob({.pathRegex = "/api/v1/music/list", .latencyMs = 300, .times = 1});
    runDetached(page->loadMore());  // the next page of the unfiltered list, slow
    page->submitSearch(QStringLiteral("Echo"));  // a new query replaces the list meanwhile
    ASSERT_TRUE(spinUntil([&] { return !page->loading(); }));
    // Outlasts the 300 ms delay, so the late page has been answered by the time the list is
    // checked.
    spinFor(std::chrono::milliseconds(450));
    EXPECT_FALSE(page->loadingMore());
    for (const auto& t : page->tracks()) EXPECT_TRUE(t.title.contains(QStringLiteral("Echo")) || t.album.value_or("").contains(QStringLiteral("Echo")));
    // The grid's rows must agree with the page's list; a late page added to only one of them would
    // show here.
    EXPECT_EQ(page->grid()->tracksModel().rowCount(), int(page->tracks().size()));
}

TEST_F(MusicPageTest, AFailedLoadShowsTheErrorAndRetryRecovers) {
    // Only the statistics fail, yet the whole page shows the error, even though the list itself
    // could be answered. The knob works once, so the retry gets through.
    server.addKnob({.pathRegex = "/api/v1/music/stats", .status = 500, .body = R"({"error":{"code":"boom","message":"stats down"}})", .times = 1});
    makePage();
    auto* error = shownState<ui::NasErrorState>(page);
    ASSERT_TRUE(error);
    EXPECT_TRUE(page->error().has_value());
    error->retryButton()->click();
    ASSERT_TRUE(spinUntil([&] { return !page->loading() && page->grid()->isVisible(); }));
    EXPECT_EQ(page->tracks().size(), 36u);
}

TEST_F(MusicPageTest, ARefusedFavouriteFlipsBackAndAnAcceptedOneStays) {
    makePage();
    const MusicTrack track = page->tracks().front();
    const bool before = page->favoriteIds().contains(track.id);
    // The $ keeps the knob away from /favorites/ids, and a single use leaves the second toggle to
    // succeed.
    server.addKnob({.pathRegex = "/api/v1/music/favorite$", .status = 500, .body = R"({"message":"favourites offline"})", .times = 1});
    runTask(page->toggleFavorite(track));
    // runTask returns after the refusal has been handled, so the set must already be back to what
    // it was.
    EXPECT_EQ(page->favoriteIds().contains(track.id), before);
    EXPECT_TRUE(spinUntil([&] { return snackText().contains(QStringLiteral("favourites offline")); })) << "flipped back without a word";
    runTask(page->toggleFavorite(track));
    EXPECT_EQ(page->favoriteIds().contains(track.id), !before);
}

TEST_F(MusicPageTest, CopyingTheStreamLinkGivesTheServerLinkAndItsMinutes) {
    makePage();
    // The address is relative and is expected back with the server's base in front. 3599 seconds
    // are 59 full minutes, as the remainder is dropped and not rounded up to 60.
    server.addKnob({.pathRegex = "/api/v1/music/stream-url", .status = 200,
                    .body = R"({"url":"/api/v1/music/stream/trk-1?exp=1&sig=abc","expiresInSec":3599,"transcoded":false})", .times = 1});
    runTask(page->copyPlayUrl(page->tracks().front()));
    ASSERT_EQ(dialogs->clipboard.size(), 1);
    EXPECT_EQ(dialogs->clipboard.front(), server.baseUrl() + QStringLiteral("/api/v1/music/stream/trk-1?exp=1&sig=abc"));
    EXPECT_TRUE(snackText().contains(QStringLiteral("59 minutes"))) << snackText().toStdString();

    // A link on another host is refused instead of copied.
    server.addKnob({.pathRegex = "/api/v1/music/stream-url", .status = 200,
                    .body = R"({"url":"http://elsewhere.invalid/x","expiresInSec":60,"transcoded":false})", .times = 1});
    runTask(page->copyPlayUrl(page->tracks().front()));
    // Still one entry, the link copied before.
    EXPECT_EQ(dialogs->clipboard.size(), 1);
}

TEST_F(MusicPageTest, AddingToAPlaylistReportsEachOutcome) {
    makePage();
    const MusicTrack track = page->tracks()[3];
    // Listing the playlists fails: the join failure is shown, nothing escapes.
    server.addKnob({.pathRegex = "/api/v1/music/playlists$", .status = 503, .body = "{}", .times = 1});
    runTask(page->addToPlaylist(track));
    EXPECT_TRUE(snackText().startsWith(QStringLiteral("Could not add to the playlist"))) << snackText().toStdString();
    // snackText() reads the message now showing, so the old one is cleared before the next outcome
    // is awaited.
    ui::NasSnackHost::of(page)->dismissCurrent();

    // Not run with runTask: the call waits for a choice in the dialog, and the test has to go on
    // to make that choice.
    runDetached(page->addToPlaylist(track));
    ui::NasTitledDialog* choice = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (choice = page->findChild<ui::NasTitledDialog*>(QStringLiteral("musicPlaylistChoice"))) != nullptr; }));
    // Options are numbered from 0, so this is the second playlist, the same one read back as
    // items[1] below.
    choice->findChild<ui::NasButton*>(QStringLiteral("musicPlaylistOption1"))->click();
    ASSERT_TRUE(spinUntil([&] { return snackText().startsWith(QStringLiteral("Added to Empty")); })) << snackText().toStdString();
    const auto playlists = runTask(session->client().musicPlaylistList());
    EXPECT_EQ(playlists.items[1].tracks, 1);
}

TEST_F(MusicPageTest, CardsPlayTheListFromTheirIndexAndTheMenuFindsTheTrack) {
    makePage();
    // Reports a tap on the sixth card directly, without a mouse event. The whole list goes to the
    // player along with the index, so playback can continue past the tapped track.
    page->grid()->tapped(5);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].second, 5);
    EXPECT_EQ(opened[0].first.size(), page->tracks().size());
    // The menu is given a track, not a position, so its play entry has to find index 7 again in
    // the page's list.
    auto menu = page->menuFor(page->tracks()[7]);
    ASSERT_EQ(menu.size(), 6u);
    EXPECT_TRUE(menu[2].isDivider);
    menu[0].onSelected();
    EXPECT_EQ(opened.back().second, 7);
}

TEST_F(MusicPageTest, TheLyricsDialogShowsSourceTagsAndTimes) {
    // The parts are joined with "  |  ". A title is added only when it is set and not empty, and
    // "Not timed" only when the lyrics are not synced.
    const struct {
        const char* source;
        bool synced;
        std::optional<QString> title;
        const char* expected;
    } cases[] = {
        {"lrc", true, QStringLiteral("Night"), "LRC file  |  Night"},
        {"embedded", false, std::nullopt, "Embedded in the file  |  Not timed"},
        {"remote", true, QString(), "Online"},
    };
    makePage();
    for (const auto& c : cases) {
        MusicLyricsResponse lyrics;
        lyrics.source = QString::fromLatin1(c.source);
        lyrics.synced = c.synced;
        lyrics.title = c.title;
        EXPECT_EQ(MusicLyricsDialog::headerLine(lyrics), QString::fromUtf8(c.expected)) << c.source;
    }

    // Fails the load that open() starts; the knob is then spent, so calling load() again succeeds.
    server.addKnob({.pathRegex = "/api/v1/music/lyrics", .status = 500, .body = "{}", .times = 1});
    auto* dialog = new MusicLyricsDialog(*session, page->tracks().front(), page);
    dialog->open();
    ASSERT_TRUE(spinUntil([&] { return !dialog->loading(); }));
    ASSERT_TRUE(dialog->error());
    EXPECT_TRUE(dialog->error()->startsWith(QStringLiteral("Could not load the lyrics")));
    runTask(dialog->load());  // retry
    // A successful load must also clear the error left by the one before it.
    EXPECT_FALSE(dialog->error());
    ASSERT_TRUE(dialog->lyrics());
    EXPECT_FALSE(dialog->lyrics()->lines.empty());
    EXPECT_TRUE(dialog->findChild<QLabel*>(QStringLiteral("musicLyricsHeader")));
    // Ends the dialog here instead of leaving it to its parent page in TearDown.
    delete dialog;
}

}  // namespace
}  // namespace nas::music::test
