// The album, artist and playlist pages: content by state, the wide and narrow layouts, the record's pieces, the
// actions before and after the rows, the track table's taps and menus, the selection bar and the dock, the host
// that the shell shows, and screenshots of the pages.
#include "features/music/shell/compat/music_host.h"
#include "features/music/shell/compat/music_registry.h"
#include "features/music/shell/compat/music_text_table.h"
#include "features/music/shell/detail/album_detail/album_detail_page.h"
#include "features/music/shell/detail/artist_detail/artist_detail_page.h"
#include "features/music/shell/detail/controller/music_detail_cache.h"
#include "features/music/shell/detail/controller/music_detail_controllers.h"
#include "features/music/shell/detail/music_detail_router.h"
#include "features/music/shell/detail/playlist_detail/playlist_detail_page.h"
#include "features/music/shell/detail/view/artist_album_rail.h"
#include "features/music/shell/common/music_paged_list_footer.h"
#include "features/music/shell/common/music_track_helpers.h"
#include "features/music/shell/compat/ui/music_host_window.h"
#include "features/music/shell/detail/view/music_detail_cover.h"
#include "features/music/shell/detail/view/music_detail_host.h"
#include "features/music/shell/detail/view/music_detail_states.h"
#include "features/music/shell/detail/view/music_detail_track_menu.h"
#include "features/music/shell/list/view/music_list_multi_select_bar.h"
#include "features/music/shell/music_main_controller.h"
#include "features/music/shell/play_service/controller/music_play_service_controller.h"
#include "features/music/shell/sub_list/controller/music_sub_list_controller.h"
#include "music_fixture.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "scripted_engine.h"
#include "support/painted_text.h"

#include <QDialog>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

namespace nas::test {
namespace {

using music::AlbumDetailPage;
using music::ArtistDetailPage;
using music::MusicDetailPage;
using music::MusicRegistry;
using music::MusicSubListController;
using music::PlaylistDetailPage;

// Looks the key up in the same text table as the pages, so expectations hold whatever wording the
// table gives for that key.
QString text(const char* key) { return music::MusicCompatTr::tr(QString::fromLatin1(key)); }

// Gives each test a main controller and a player in the shared registry, where the pages pick them
// up, so a test can tap a row in a page and read the result from player or main. Pages live in the
// windows vector and must be gone before the registry is emptied.
class MusicDetailPagesTest : public MusicServerTest {
protected:
    std::shared_ptr<music::MusicMainController> main;
    std::shared_ptr<music::MusicPlayServiceController> player;

    void SetUp() override {
        MusicServerTest::SetUp();
        // The record cache is a singleton and outlives a test. A record kept by an earlier test
        // would let a page skip its outline and its detail request.
        music::MusicDetailCache::instance().clear();
        main = MusicRegistry::instance().put(std::make_shared<music::MusicMainController>(music::MusicMainController::Hooks{}));
        // The scripted engine takes the place of a real audio engine, so playing, pausing and
        // resuming can be checked without sound output. The engine is made by the player through
        // this factory and gets the player's owner object.
        player = std::make_shared<music::MusicPlayServiceController>([](QObject* owner) { return new music::ScriptedEngine(owner); });
        player->setAudioCacheEnabled(false);
        MusicRegistry::instance().put(player);
    }
    // Takes things down from the outside in: pages first, while the player and the registry they
    // refer to still exist, then the player, the registry and the cache, and last the base fixture
    // that was set up first.
    void TearDown() override {
        windows.clear();
        // Runs the deletions that closing the windows put off with deleteLater. Left in the queue,
        // those objects would still be alive when the registry is reset and would be destroyed at
        // some later event loop run.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        player->onClose();
        MusicRegistry::instance().reset();
        music::MusicDetailCache::instance().clear();
        MusicServerTest::TearDown();
    }
    // Puts the page into a window of the given size and keeps that window in the vector. The
    // returned pointer is borrowed: it dangles after windows.clear(). The newest window is
    // windows.back(), which some tests rely on. The page's type is passed through so that the
    // caller needs no cast.
    template <class Page>
    Page* show(Page* page, QSize size, ui::NasBrightness brightness = ui::NasBrightness::light) {
        windows.push_back(hostPage(page, brightness, size));
        return page;
    }
    // Waits for the record and the first page of rows.
    static bool settled(MusicDetailPage& page) {
        // The table is asked for anew in each round because it can still be null while the outline
        // or an error view is shown. Empty rows count as not settled, so a list that stays empty
        // makes this wait fail; tests of empty lists wait on loading() instead.
        return spinUntil([&] {
            auto* table = page.table();
            return table && !table->controller().loading() && !table->controller().rows().empty();
        });
    }
    // Collects the text of each label that is not hidden somewhere between itself and its window.
    // Asking relative to the window leaves out whether the window itself is on screen.
    static QStringList labelsOf(const QWidget* root) {
        QStringList out;
        for (auto* label : root->findChildren<QLabel*>())
            if (label->isVisibleTo(root->window())) out << label->text();
        return out;
    }
    // Owns the windows made by show(). Tests clear it midway as well, to run a page's destructor
    // and look at what leaving the page does.
    std::vector<std::unique_ptr<QWidget>> windows;
};

TEST_F(MusicDetailPagesTest, TheAlbumPageGoesFromItsOutlineToTheWideOrNarrowLayoutAt1024) {
    // The two widths sit on either side of the switch: 1024 is the first wide one and 1023 the
    // last narrow one.
    for (const int width : {1024, 1023}) {
        SCOPED_TRACE(width);
        // Without this the second pass would find the record kept by the first one and go straight
        // to the layout, so there would be no outline to look at.
        music::MusicDetailCache::instance().clear();
        // Holds the record back for 150 ms so that the outline is still the content when it is
        // read below. The knob is spent after one request, hence it is set again in each pass.
        server.addKnob({.pathRegex = "/api/v1/music/compat/album/detail", .latencyMs = 150, .times = 1});
        auto* page = show(new AlbumDetailPage(QStringLiteral("Night Drive"), QStringLiteral("Lanterna Vey")), QSize(width, 760));
        auto* skeleton = qobject_cast<QWidget*>(page->content());
        ASSERT_TRUE(dynamic_cast<music::MusicDetailSkeleton*>(skeleton));
        // The outline must already have the shape of the layout that follows it, so it is held to
        // the same limit of 1024. The cast fits because the assertion above has checked the type.
        EXPECT_EQ(static_cast<music::MusicDetailSkeleton*>(skeleton)->wide(), width >= 1024);
        ASSERT_TRUE(settled(*page));
        EXPECT_EQ(page->wide(), width >= 1024);
        EXPECT_EQ(page->sidePanel() != nullptr, width >= 1024);
        EXPECT_EQ(page->table()->columnHeader() != nullptr, width >= 1024);
        ASSERT_TRUE(page->selectionBar());
        // The bar is built together with the layout and stays hidden until multi-select is turned
        // on.
        EXPECT_FALSE(page->selectionBar()->isVisible());
        // The copy action lives in the wide side panel only.
        EXPECT_EQ(page->actions()->button(QStringLiteral("copy")) != nullptr, width >= 1024);
        windows.clear();
    }
}

// A desktop table narrower than its columns need leaves out the columns it has no room for, the artist's before the
// duration's, so that the titles and the header's words are never squeezed to an ellipsis that keeps nothing.
TEST_F(MusicDetailPagesTest, ANarrowTrackTableDropsTheArtistColumnFirstThenTheDuration) {
    // The page is 1200 wide so that it gets the desktop layout with a column header. After that
    // the table alone is narrowed, which leaves the page in that layout.
    auto* page = show(new AlbumDetailPage(QStringLiteral("Night Drive"), QStringLiteral("Lanterna Vey")), QSize(1200, 800));
    ASSERT_TRUE(settled(*page));
    music::MusicDetailTrackTable* table = page->table();
    ASSERT_TRUE(table->columnHeader());
    struct Case {
        int width;
        bool artist, duration;
    };
    // At 760 both columns fit, at 460 the artist's has gone and the duration's remains, and at 330
    // both have gone. The title column is expected at each width.
    for (const Case& c : {Case{760, true, true}, Case{460, false, true}, Case{330, false, false}}) {
        SCOPED_TRACE(c.width);
        table->setFixedWidth(c.width);
        // A fixed width reaches the widget through its layout, so first the size is awaited, and
        // then the pending events are run so that the columns are laid out for it before the texts
        // are read.
        ASSERT_TRUE(spinUntil([&] { return table->width() == c.width; }));
        QCoreApplication::processEvents();
        const QStringList texts = shownTexts(table);
        EXPECT_TRUE(texts.contains(text("music_detail_col_track")));
        EXPECT_EQ(texts.contains(text("music_detail_col_artist")), c.artist);
        EXPECT_EQ(texts.contains(text("music_detail_col_duration")), c.duration);
        // A text may still be cut, but not to nothing: with the ellipsis counted, six characters
        // means at least five of the original ones are left.
        for (const QString& shown : texts)
            if (shown.endsWith(QChar(0x2026))) EXPECT_GE(shown.size(), 6) << "cut to nothing: " << shown.toStdString();
    }
}

// Feeds the album page one made-up record after another and reads the labels it builds from it.
// The track count picks the type: 3 gives a single, 4 and 6 an EP, 7 an album, so the cases lie on
// both sides of each limit.
TEST_F(MusicDetailPagesTest, TheRecordsPiecesFollowTheRecord) {
    struct Case {
        const char* name;
        const char* body;
        // The key of the type's text, as musicAlbumTypeKey should give it for the record's track
        // count.
        const char* chip;
        // Whether the info block has a link to the artist: true for the record that names an
        // artist, false for those without one.
        bool artistLink;
        // Whole label texts, not fragments. In the second case 3900 seconds become one hour and
        // five minutes, as 3600 + 300. In the first, the record has listeners but no play count,
        // and the missing count reads as 0.
        QStringList shown;
        // Labels that must be absent because the record has nothing for them: no total duration
        // when it is 0, and no popularity heading when the crowd data holds no figures.
        QStringList hidden;
    } cases[] = {
        {"three tracks, no year, only listeners",
         R"({"found":true,"name":"Tidal Rooms","artist":"Orla Fenwick","track_count":3,"total_duration":0,"crowd":{"cached":true,"listeners":5}})",
         "music_detail_type_single", true, {QStringLiteral("—"), QStringLiteral("0 播放 · 5 听众"), QStringLiteral("3 首 · ")},
         {text("music_detail_total_duration")}},
        {"four tracks", R"({"found":true,"name":"Tidal Rooms","track_count":4,"total_duration":3900,"year":"2019","crowd":{"cached":true}})",
         "music_detail_type_ep", false, {QStringLiteral("2019"), QStringLiteral("1 小时 05 分"), QStringLiteral("4 首 · 1 小时 05 分")},
         {text("music_detail_hot")}},
        {"six tracks", R"({"found":true,"name":"Tidal Rooms","track_count":6,"crowd":{"cached":true}})", "music_detail_type_ep", false, {}, {}},
        {"seven tracks", R"({"found":true,"name":"Tidal Rooms","track_count":"7","crowd":{"cached":true}})", "music_detail_type_album", false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        music::MusicDetailCache::instance().clear();
        server.addKnob({.pathRegex = "/api/v1/music/compat/album/detail", .status = 200, .body = c.body, .times = 1});
        auto* page = show(new AlbumDetailPage(QStringLiteral("Tidal Rooms"), {}), QSize(1200, 800));
        // Waits for the info block and not for settled(), since these checks need the record but
        // no track rows.
        ASSERT_TRUE(spinUntil([&] { return page->infoBlock() != nullptr; }));
        const QStringList labels = labelsOf(page);
        // Uses the count as the controller parsed it. The last case sends it as the string "7", so
        // it also shows that a quoted number is read as a number.
        EXPECT_EQ(music::musicAlbumTypeKey(page->controller().info()->trackCount), QString::fromLatin1(c.chip));
        EXPECT_EQ(page->infoBlock()->findChild<QWidget*>(QStringLiteral("musicDetailLink")) != nullptr, c.artistLink);
        for (const QString& s : c.shown) EXPECT_TRUE(labels.contains(s)) << s.toStdString();
        for (const QString& s : c.hidden) EXPECT_FALSE(labels.contains(s)) << s.toStdString();
        windows.clear();
    }
}

TEST_F(MusicDetailPagesTest, FailureAndNotFoundShowTheirViewsAndRetryLoadsAgain) {
    // The failure is served once, so the click on retry gets the server's normal answer.
    server.addKnob({.pathRegex = "/api/v1/music/compat/artist/detail", .status = 500, .body = "{}", .times = 1});
    auto* page = show(new ArtistDetailPage(QStringLiteral("Lanterna Vey")), QSize(1200, 800));
    ASSERT_TRUE(spinUntil([&] { return dynamic_cast<music::MusicDetailErrorView*>(page->content()) != nullptr; }));
    EXPECT_TRUE(labelsOf(page).contains(text("music_detail_load_failed")));
    auto* retry = page->findChild<QWidget*>(QStringLiteral("musicDetailRetry"));
    ASSERT_TRUE(retry);
    QTest::mouseClick(retry, Qt::LeftButton);
    ASSERT_TRUE(settled(*page));
    // Exactly two requests, the failed one and the one from the click: the page does not try again
    // by itself after a failure.
    EXPECT_EQ(requestsTo("/compat/artist/detail").size(), 2u);
    windows.clear();

    auto* missing = show(new ArtistDetailPage(QStringLiteral("Nobody Here")), QSize(1200, 800));
    // An unknown artist ends in the same view class as a failed load, so the text below is what
    // tells the two apart.
    ASSERT_TRUE(spinUntil([&] { return dynamic_cast<music::MusicDetailErrorView*>(missing->content()) != nullptr; }));
    EXPECT_TRUE(labelsOf(missing).contains(text("music_detail_artist_not_found")));
}

TEST_F(MusicDetailPagesTest, LeavingDropsTheControllersAndReopeningShowsTheKeptRecordInItsFirstFrame) {
    auto& registry = MusicRegistry::instance();
    // The registry tags are made of the kind, the name and the artist. With an empty artist the
    // tag still ends in its separator.
    const QString tag = QStringLiteral("album_detail::Night Drive::"), tracksTag = QStringLiteral("album_tracks::Night Drive::");
    auto* page = show(new AlbumDetailPage(QStringLiteral("Night Drive"), {}), QSize(1200, 800));
    ASSERT_TRUE(settled(*page));
    EXPECT_TRUE(registry.isRegistered<music::AlbumDetailController>(tag));
    EXPECT_TRUE(registry.isRegistered<MusicSubListController>(tracksTag));
    // Destroying the page must unregister its two controllers at once; the checks below run
    // without the event loop in between. A controller left behind would be met by the next page
    // with the same tag.
    windows.clear();
    EXPECT_FALSE(registry.isRegistered<music::AlbumDetailController>(tag));
    EXPECT_FALSE(registry.isRegistered<MusicSubListController>(tracksTag));

    // The cache is left as the first visit filled it. The controllers are gone by now, so the
    // record seen in the first frame can come only from there.
    auto* again = show(new AlbumDetailPage(QStringLiteral("Night Drive"), {}), QSize(1200, 800));
    EXPECT_TRUE(again->infoBlock());  // the layout, not the outline, before any answer
    EXPECT_TRUE(registry.isRegistered<music::AlbumDetailController>(tag));
}

TEST_F(MusicDetailPagesTest, ActionsWaitForRowsButCopyWorksWithTheRecord) {
    // Delays the track list and not the record, which opens a gap of 300 ms where the action
    // buttons exist but there are no rows for them to act on.
    server.addKnob({.pathRegex = "/api/v1/music/compat/list", .latencyMs = 300, .times = 1});
    auto* page = show(new AlbumDetailPage(QStringLiteral("Night Drive"), QStringLiteral("Lanterna Vey")), QSize(1200, 800));
    ASSERT_TRUE(spinUntil([&] { return page->actions() != nullptr; }));
    for (const char* key : {"play", "shuffle", "favorite", "download"}) EXPECT_FALSE(page->actions()->button(QString::fromLatin1(key))->isEnabled()) << key;
    EXPECT_FALSE(page->multiSelectToggle()->button()->isEnabled());
    auto* copy = page->actions()->button(QStringLiteral("copy"));
    // Copy needs the name and artist from the record and no rows, so it is usable already in the
    // gap.
    ASSERT_TRUE(copy->isEnabled());
    QTest::mouseClick(copy, Qt::LeftButton);
    ASSERT_FALSE(dialogs->clipboard.isEmpty());
    EXPECT_TRUE(dialogs->clipboard.back().startsWith(QStringLiteral("Night Drive - Lanterna Vey（")));
    ASSERT_TRUE(settled(*page));
    for (const char* key : {"play", "shuffle", "favorite", "download"}) EXPECT_TRUE(page->actions()->button(QString::fromLatin1(key))->isEnabled()) << key;
    EXPECT_TRUE(page->multiSelectToggle()->button()->isEnabled());
}

// The playing track's row is found however the rows came: on a further page, and again when a sort puts other rows
// in place of those shown.
TEST_F(MusicDetailPagesTest, ThePlayingRowIsFoundOnFurtherPagesAndAfterTheRowsAreReplaced) {
    // Puts 900 tracks into one album, which the list serves in pages of 300, so a track can lie on
    // a page that is not loaded yet.
    withLibrary([](testserver::MusicCompatLibrary& lib) {
        lib.bulkTracks = 900;
        lib.bulkAlbums = 1;
    });
    auto* page = show(new AlbumDetailPage(QStringLiteral("Album 0"), {}), QSize(1200, 800));
    ASSERT_TRUE(settled(*page));
    music::MusicDetailTrackTable* table = page->table();
    MusicSubListController& tracks = table->controller();
    // Loads page after page until none is left. It gives up with false when a page adds no rows,
    // because hasMore() might then stay true and the loop would never end.
    const auto loadAll = [&] {
        while (tracks.hasMore()) {
            const std::size_t had = tracks.rows().size();
            runTask(tracks.loadMore(false));
            if (tracks.rows().size() <= had) return false;
        }
        return true;
    };
    // Finds a track's present row by its file, with -1 when it is not among the loaded rows, which
    // is the value currentRow() is compared with.
    const auto rowOf = [&](const QString& path) {
        for (std::size_t i = 0; i < tracks.rows().size(); ++i)
            if (tracks.rows()[i].playablePath() == path) return int(i);
        return -1;
    };
    table->tapRow(5);
    ASSERT_TRUE(spinUntil([&] { return player->isPlaying() && table->currentRow() == 5; }));
    // Keeps the path and not the index, because the index stops naming this track as soon as the
    // sort changes.
    const QString playing = tracks.rows()[5].playablePath();

    // In the other order the track lies on the last page: not found until that page is there.
    tracks.setSort(music::MusicSubListSortBy::albumOrder, music::MusicSubListSortOrder::desc);
    ASSERT_TRUE(spinUntil([&] { return !tracks.loading() && tracks.rows().size() == 300; }));
    // The track should not be in these 300 rows, so rowOf() gives -1 and the table must agree and
    // drop its old mark on row 5.
    EXPECT_EQ(table->currentRow(), rowOf(playing));
    ASSERT_TRUE(loadAll());
    ASSERT_EQ(tracks.rows().size(), 900u);
    // Row 5 of 900 would be row 894 in an exactly reversed list. The check asks only for the third
    // page, which starts at 600.
    EXPECT_GE(rowOf(playing), 600);
    EXPECT_EQ(table->currentRow(), rowOf(playing));

    // Back to the first order: the row is in the first page again.
    tracks.setSort(music::MusicSubListSortBy::albumOrder, music::MusicSubListSortOrder::asc);
    ASSERT_TRUE(spinUntil([&] { return !tracks.loading() && tracks.rows().size() == 300; }));
    EXPECT_EQ(table->currentRow(), 5);
}

// Favouriting a whole album of 900 tracks flags every row in one pass: the views are told once, not once per track.
TEST_F(MusicDetailPagesTest, FavouritingEveryTrackTellsTheViewsOnce) {
    withLibrary([](testserver::MusicCompatLibrary& lib) {
        lib.bulkTracks = 900;
        lib.bulkAlbums = 1;
    });
    // All 900 rows are loaded before the click, so that the action covers the whole album and not
    // just its first page.
    auto* page = show(new AlbumDetailPage(QStringLiteral("Album 0"), {}), QSize(1200, 800));
    ASSERT_TRUE(settled(*page));
    MusicSubListController& tracks = page->table()->controller();
    while (tracks.hasMore()) runTask(tracks.loadMore(false));
    ASSERT_EQ(tracks.rows().size(), 900u);
    ASSERT_TRUE(spinUntil([&] { return page->actions() && page->actions()->button(QStringLiteral("favorite"))->isEnabled(); }));
    // The revision goes up when the rows change, so the difference taken after the click counts
    // how often the views were told.
    const quint64 before = tracks.rowsRevision();
    QTest::mouseClick(page->actions()->button(QStringLiteral("favorite")), Qt::LeftButton);
    const auto allFavourites = [&] {
        return std::all_of(tracks.rows().begin(), tracks.rows().end(), [](const music::MusicListItem& row) { return row.isFavorite; });
    };
    ASSERT_TRUE(spinUntil(allFavourites));
    // A separate step for each track would make this difference up to 900.
    EXPECT_EQ(tracks.rowsRevision() - before, 1u);
}

// Follows one table through its two meanings of a tap: outside multi-select it drives the player,
// inside it changes only the selection.
TEST_F(MusicDetailPagesTest, RowTapsPlayPauseAndResumeAndMultiSelectOnlyToggles) {
    auto* page = show(new AlbumDetailPage(QStringLiteral("Night Drive"), {}), QSize(1200, 800));
    ASSERT_TRUE(settled(*page));
    music::MusicDetailTrackTable* table = page->table();
    MusicSubListController& tracks = table->controller();
    ASSERT_GE(tracks.rows().size(), 2u);

    table->tapRow(1);
    ASSERT_TRUE(spinUntil([&] { return player->isPlaying(); }));
    EXPECT_EQ(player->currentIndex(), 1);
    ASSERT_TRUE(spinUntil([&] { return table->currentRow() == 1; }));
    table->tapRow(1);  // the playing track: pause
    // The pause shows in the player right after the tap, so it is checked without waiting, unlike
    // starting and resuming.
    EXPECT_FALSE(player->isPlaying());
    table->tapRow(1);  // again: resume
    ASSERT_TRUE(spinUntil([&] { return player->isPlaying(); }));
    table->tapRow(0);  // another row: the list from there
    ASSERT_TRUE(spinUntil([&] { return table->currentRow() == 0; }));

    // A row with another id but the same file is the current one.
    music::MusicListItem same = tracks.rows().front();
    // Row 0 is the playing one here. A new id alone must not make it another track, since the
    // comparison can rest on the file.
    same.id = 987654;
    EXPECT_TRUE(music::isTrackCurrent(same, *player));
    same.filename = QStringLiteral("other.mp3");
    // The path has to go as well as the name; otherwise it would still point to the playing file
    // and the row would remain current.
    same.fullPath.clear();
    EXPECT_FALSE(music::isTrackCurrent(same, *player));

    // Multi-select: taps toggle, no menu, room for the bar, the dock hides after the frame and comes back.
    EXPECT_TRUE(table->openMenuOf(0, QPoint(10, 10)));
    page->multiSelectToggle()->button()->click();
    ASSERT_TRUE(tracks.multiSelect());
    EXPECT_TRUE(page->selectionBar()->isVisible());
    EXPECT_EQ(table->bottomSpace(), 150);
    // Remembered so that the tap below can be shown to select row 1 without moving the player
    // there.
    const int current = player->currentIndex();
    table->tapRow(1);
    EXPECT_TRUE(tracks.selection().isSelected(tracks.rows()[1].id));
    EXPECT_EQ(player->currentIndex(), current);
    EXPECT_FALSE(table->openMenuOf(1, QPoint(10, 10)));
    // Hiding the dock is put off until after the frame, so it has to be awaited and cannot be
    // checked right after the click.
    ASSERT_TRUE(spinUntil([&] { return main->hidePlayerBar(); }));
    windows.clear();  // leaving in multi-select mode brings the dock back
    ASSERT_TRUE(spinUntil([&] { return !main->hidePlayerBar(); }));
}

// Works on controllers without a page: the menu entries depend on the kind of list, the track and
// the last argument, and need no table.
TEST_F(MusicDetailPagesTest, TheTrackMenuOffersRemovalInPlaylistsOnly) {
    MusicSubListController album(music::MusicSubListSortBy::filename, QStringLiteral("album"), QStringLiteral("Night Drive"));
    MusicSubListController playlist(music::MusicSubListSortBy::filename, QStringLiteral("playlist"), QStringLiteral("Evening"),
                                    {.listId = 3});
    music::MusicListItem item;
    item.id = 5;
    item.filename = QStringLiteral("a.mp3");
    item.isFavorite = true;
    // Turns a menu into a plain list of texts, with a bar for each divider, so that order and
    // grouping are compared in one step.
    const auto labels = [](const std::vector<ui::NasMenuEntry>& entries) {
        QStringList out;
        for (const auto& e : entries) out << (e.isDivider ? QStringLiteral("|") : e.label);
        return out;
    };
    // The track is already a favourite, so the heart's entry offers to undo it.
    const QStringList albumMenu = {text("open"), text("file_browse"), QStringLiteral("|"), text("unfavorite"), text("download"),
                                   QStringLiteral("|"), text("add_to_play_list"), QStringLiteral("|"), text("delete")};
    EXPECT_EQ(labels(music::detailTrackMenuEntries(album, item, false)), albumMenu);
    QStringList playlistMenu = albumMenu;
    // Index 7 lies right after the entry for adding to a playlist and before the divider that sets
    // deletion apart.
    playlistMenu.insert(7, text("remove_from_play_list"));
    EXPECT_EQ(labels(music::detailTrackMenuEntries(playlist, item, false)), playlistMenu);
    // With the last argument true there are no entries at all, even for a playlist.
    EXPECT_TRUE(music::detailTrackMenuEntries(playlist, item, true).empty());
    EXPECT_TRUE(music::detailTrackMenuEntries(album, item, false).back().danger);
    // Outside a playlist a removal sends nothing.
    EXPECT_FALSE(runTask(album.removeFromPlayListItem(item, 0)));
    EXPECT_TRUE(requestsTo("/playlist/index/remove").empty());

    // "文件浏览" opens the files app at the track's folder.
    QStringList opened;
    // The callback writes into a local list, so it has to be cleared before that list goes out of
    // scope.
    music::AppRoutes::setNavigationCallback([&](const QString& path) { opened << path; });
    item.fullPath = QStringLiteral("/music/Pop/a.mp3");
    music::detailTrackMenuEntries(album, item, false)[1].onSelected();
    // With neither a full path nor a folder there is nowhere to go, so the next call must not
    // navigate.
    item.fullPath.clear();
    item.path.clear();
    music::openTrackInFiles(item);
    music::AppRoutes::clearNavigationCallback();
    // One entry and not two: the menu entry led to the folder, with the file name cut off, and the
    // track without a path added nothing.
    EXPECT_EQ(opened, QStringList{QStringLiteral("/music/Pop")});
}

TEST_F(MusicDetailPagesTest, TheTrackMenuPlaysFavouritesAndReloadsTheListOnceATrackLeftIt) {
    auto* page = show(new PlaylistDetailPage(1, QStringLiteral("Night Drive")), QSize(1200, 800));
    ASSERT_TRUE(settled(*page));
    music::MusicDetailTrackTable* table = page->table();
    MusicSubListController& tracks = table->controller();
    ASSERT_GE(tracks.rows().size(), 3u);
    ASSERT_FALSE(tracks.hasMore());  // so that every later list request is a reload
    // Chooses an entry of the row's menu as shown.
    const auto choose = [&](int row, const char* key) {
        const auto entries = music::detailTrackMenuEntries(tracks, tracks.rows()[std::size_t(row)], false);
        const auto at = std::find_if(entries.begin(), entries.end(), [&](const ui::NasMenuEntry& e) { return e.label == text(key); });
        ASSERT_NE(at, entries.end()) << key;
        auto* menu = qobject_cast<ui::NasMenuPopup*>(table->openMenuOf(row, QPoint(10, 10)));
        ASSERT_TRUE(menu);
        menu->activate(std::size_t(at - entries.begin()));
    };
    // Counts requests for the first page, as each reload starts there. The word boundary keeps
    // pages such as 10 or 12 from being counted.
    const auto reloads = [&] {
        std::size_t count = 0;
        static const QRegularExpression firstPage(QStringLiteral("\"page\":1\\b"));
        for (const auto& r : requestsTo("/compat/list")) count += firstPage.match(QString::fromStdString(r.body)).hasMatch();
        return count;
    };

    // "打开" is the row's tap: the list plays from that row.
    choose(1, "open");
    ASSERT_TRUE(spinUntil([&] { return player->isPlaying() && table->currentRow() == 1; }));

    // The heart acts on the row in place, without a reload.
    const std::size_t listed = reloads();
    const bool wasFavorite = tracks.rows()[2].isFavorite;
    choose(2, wasFavorite ? "unfavorite" : "favorites");
    ASSERT_TRUE(spinUntil([&] { return tracks.rows()[2].isFavorite != wasFavorite; }));
    EXPECT_EQ(requestsTo("/compat/favorite/batch").size(), 1u);
    EXPECT_EQ(reloads(), listed);

    // Taken out of the playlist: the row goes and the list is read again.
    const qint64 removed = tracks.rows()[0].id;
    choose(0, "remove_from_play_list");
    ASSERT_TRUE(spinUntil([&] { return reloads() == listed + 1 && !tracks.loading(); }));
    ASSERT_EQ(requestsTo("/playlist/index/remove").size(), 1u);
    EXPECT_NE(requestsTo("/playlist/index/remove")[0].body.find(std::to_string(removed)), std::string::npos);
    for (const auto& row : tracks.rows()) EXPECT_NE(row.id, removed);

    // Deleted after the question: the same.
    music::setMusicHostWindow(windows.back().get());
    const qint64 deleted = tracks.rows()[0].id;
    choose(0, "delete");
    QDialog* question = nullptr;
    // The dialog appears some time after the menu entry is chosen. Each round looks it up again,
    // and the visibility is asked only once it has been found.
    ASSERT_TRUE(spinUntil([&] { return (question = windows.back()->findChild<QDialog*>(QStringLiteral("musicDeleteDialog"))) && question->isVisible(); }));
    QTest::mouseClick(question->findChild<ui::NasButton*>(QStringLiteral("musicDialogConfirm")), Qt::LeftButton);
    // The result is stored so that the host window can be reset before the assertion. A failing
    // assertion leaves the test at once and would leave the pointer to a window that is soon
    // destroyed.
    const bool reread = spinUntil([&] { return reloads() == listed + 2 && !tracks.loading(); });
    music::setMusicHostWindow(nullptr);
    ASSERT_TRUE(reread);
    EXPECT_EQ(requestsTo("/compat/delete").size(), 1u);
    for (const auto& row : tracks.rows()) EXPECT_NE(row.id, deleted);
}

TEST_F(MusicDetailPagesTest, TheArtistPageSidePanelSearchRailAndSort) {
    // One width from each of the three steps of the side panel; the 380 for 1400 is checked again
    // below on a real page.
    const std::pair<int, int> widths[] = {{800, 300}, {1000, 340}, {1400, 380}};
    for (const auto& [available, side] : widths) EXPECT_EQ(MusicDetailPage::sideWidthFor(available), side) << available;

    auto* page = show(new ArtistDetailPage(QStringLiteral("Lanterna Vey")), QSize(1400, 800));
    ASSERT_TRUE(settled(*page));
    ASSERT_TRUE(page->sidePanel());
    EXPECT_EQ(page->sidePanel()->width(), 380);
    EXPECT_EQ(page->sortButton()->text(), text("music_detail_sort_album"));
    ASSERT_TRUE(page->rail());
    EXPECT_TRUE(page->rail()->isVisible());

    // Typing hides the rail at once; the list asks after its pause; clearing shows it again.
    QLineEdit* editor = page->searchField()->editor();
    QTest::keyClicks(editor, QStringLiteral("Night"));
    EXPECT_FALSE(page->rail()->isVisible());
    EXPECT_EQ(page->controller().search(), QStringLiteral("Night"));
    // Clearing through the controller must reach the view too: the rail comes back and the typed
    // text disappears from the field.
    page->controller().clearSearch();
    EXPECT_TRUE(page->rail()->isVisible());
    EXPECT_TRUE(editor->text().isEmpty());

    page->controller().setSortBy(music::MusicSubListSortBy::hot);
    EXPECT_EQ(page->sortButton()->text(), text("music_detail_sort_hot"));

    // An album of the rail opens with this artist's name.
    auto router = music::MusicDetailRouter::instance();
    // The page's rail() is the section around the rail, so the widget with the album cards is
    // looked up inside it.
    auto* rail = page->rail()->findChild<music::ArtistAlbumRail*>();
    ASSERT_TRUE(rail);
    ASSERT_FALSE(rail->cards().empty());
    QTest::mouseClick(rail->cards().front(), Qt::LeftButton);
    ASSERT_TRUE(router->top());
    EXPECT_EQ(router->top()->kind, music::MusicDetailKind::album);
    // The router's target carries the artist along with the album, so that the album page asks for
    // this artist's record and not just for any album of that name.
    EXPECT_EQ(router->top()->artist, QStringLiteral("Lanterna Vey"));
}

TEST_F(MusicDetailPagesTest, TheHostBuildsThePageOfTheTargetAndAnEmptyPlaylistShowsItsEmptyState) {
    // The list answers with no rows and a total of 0, which is a finished load and not a failure.
    server.addKnob({.pathRegex = "/api/v1/music/compat/list", .status = 200,
                    .body = R"({"items":[],"pagination":{"total":0,"total_pages":0,"page":1,"has_next_page":false}})", .times = 1});
    // The target holds the kind, the name, an empty artist and the list's id. The id 77 comes back
    // in the object name below.
    auto* host = show(new music::MusicDetailHost({music::MusicDetailKind::playlist, QStringLiteral("Evening"), {}, 77}), QSize(1200, 800));
    EXPECT_EQ(host->objectName(), QStringLiteral("playlist-detail-playlist:77"));
    EXPECT_EQ(music::musicDetailKindName(host->target().kind), QStringLiteral("MusicDetailKind.playlist"));
    auto* page = dynamic_cast<PlaylistDetailPage*>(host->page());
    ASSERT_TRUE(page);
    music::MusicDetailTrackTable* table = page->table();
    ASSERT_TRUE(table);
    // settled() would never come true here because it asks for at least one row, so only the end
    // of loading is awaited.
    ASSERT_TRUE(spinUntil([&] { return !table->controller().loading(); }));
    EXPECT_TRUE(table->emptyState()->isVisible());
    EXPECT_FALSE(table->pagedFooter()->isVisible());
    EXPECT_EQ(page->countLine()->text(), QStringLiteral("0 首"));
    EXPECT_TRUE(page->cover()->url().isEmpty());
    for (const char* key : {"play", "shuffle", "favorite", "download"}) EXPECT_FALSE(page->actions()->button(QString::fromLatin1(key))->isEnabled());
    // Copy works from the name and the count, so an empty playlist can be copied while the actions
    // that need rows stay disabled.
    QTest::mouseClick(page->actions()->button(QStringLiteral("copy")), Qt::LeftButton);
    ASSERT_FALSE(dialogs->clipboard.isEmpty());
    EXPECT_EQ(dialogs->clipboard.back(), QStringLiteral("Evening（0 首）"));

    // This host is a temporary and is destroyed with its page at the end of the statement, so the
    // page is looked at within it and not kept.
    EXPECT_TRUE(dynamic_cast<AlbumDetailPage*>(music::MusicDetailHost({music::MusicDetailKind::album, QStringLiteral("Night Drive"), {}, 0}).page()));
}

TEST_F(MusicDetailPagesTest, APhoneWindowGetsPhoneRowsAndTheListSpinsUntilItsFirstRows) {
    // Keeps the first rows away for 300 ms, long enough to see the loading state.
    server.addKnob({.pathRegex = "/api/v1/music/compat/list", .latencyMs = 300, .times = 1});
    auto* page = show(new PlaylistDetailPage(1, QStringLiteral("Night Drive")), QSize(560, 900));
    music::MusicDetailTrackTable* table = page->table();
    ASSERT_TRUE(table);
    EXPECT_TRUE(table->loadingState()->isVisible());
    // A list that is still loading has no rows either, and must not be taken for an empty one.
    EXPECT_FALSE(table->emptyState()->isVisible());
    ASSERT_TRUE(settled(*page));
    EXPECT_FALSE(table->loadingState()->isVisible());
    EXPECT_TRUE(table->phoneRows());
    EXPECT_FALSE(table->columnHeader());
    EXPECT_EQ(table->cellRect(1).height(), music::MusicDetailTrackTable::kPhoneRowHeight);
    // A phone row's "more" opens its menu near the window's right edge, 60 % down.
    QWidget* top = table->window();
    // The window's own size is used, so the point moves with it: in a window of 560 by 900 it is
    // 504 across and 540 down.
    EXPECT_EQ(table->moreAnchorOf(0), top->mapToGlobal(QPoint(top->width() - 56, int(top->height() * 0.6))));
    // The room left below the last row in a phone layout outside multi-select; the wide layout's
    // multi-select bar takes 150 in the test above.
    EXPECT_EQ(table->bottomSpace(), 112);
}

TEST_F(MusicDetailPagesTest, TheSidePanelsIntroductionShowsAllItsFoldedLines) {
    server.addKnob({.pathRegex = "/api/v1/music/compat/artist/detail", .status = 200,
                    .body = R"({"found":true,"name":"Orla Fenwick","track_count":4,"album_count":1,)"
                            R"("crowd":{"cached":true,"summary":"Recorded over one winter in a harbour town, the songs follow the tide in and out."}})",
                    .times = 1});
    auto* page = show(new ArtistDetailPage(QStringLiteral("Orla Fenwick")), QSize(1280, 800));
    // The introduction's body comes with the record, so both the block and the label in it are
    // awaited before the pointer is taken.
    ASSERT_TRUE(spinUntil([&] { return page->intro() && page->intro()->body(); }));
    QLabel* body = page->intro()->body();
    // The text wraps in the side panel: the body is as high as its lines at the width it got there.
    ASSERT_TRUE(spinUntil([&] { return body->width() > 0 && body->height() == body->heightForWidth(body->width()); }))
        << body->height() << " " << body->heightForWidth(body->width());
    // The equality above would also hold for a text on one line. A minimum height makes sure that
    // there was something to wrap.
    EXPECT_GT(body->height(), 30);
}

// A suite of its own with the same fixture, so that the screenshots can be run or left out by a
// test filter.
class MusicDetailScreenshots : public MusicDetailPagesTest {};

TEST_F(MusicDetailScreenshots, AlbumArtistAndPlaylistLightAndDark) {
    for (ui::NasBrightness brightness : {ui::NasBrightness::light, ui::NasBrightness::dark}) {
        const QString tone = brightness == ui::NasBrightness::dark ? QStringLiteral("dark") : QStringLiteral("light");
        struct Shot {
            const char* name;
            // A function and not a finished page: each page is built just when its window is made
            // and belongs to that window, so no two of them are alive at the same time.
            std::function<MusicDetailPage*()> make;
            QSize size;
        } shots[] = {
            {"album_wide", [] { return new AlbumDetailPage(QStringLiteral("Night Drive"), QStringLiteral("Lanterna Vey")); }, {1280, 800}},
            {"album_narrow", [] { return new AlbumDetailPage(QStringLiteral("Night Drive"), QStringLiteral("Lanterna Vey")); }, {560, 900}},
            {"artist_wide", [] { return new ArtistDetailPage(QStringLiteral("Lanterna Vey")); }, {1280, 800}},
            {"artist_narrow", [] { return new ArtistDetailPage(QStringLiteral("Lanterna Vey")); }, {560, 900}},
            {"playlist_wide", [] { return new PlaylistDetailPage(1, QStringLiteral("Night Drive")); }, {1280, 800}},
            {"playlist_narrow", [] { return new PlaylistDetailPage(1, QStringLiteral("Night Drive")); }, {560, 900}},
        };
        for (const Shot& shot : shots) {
            auto* page = show(shot.make(), shot.size, brightness);
            ASSERT_TRUE(settled(*page)) << shot.name;
            // settled() ends with the arrival of the rows. The extra 100 ms let the event loop
            // finish layout and painting that follow, so that the picture shows the final state.
            spinFor(std::chrono::milliseconds(100));
            // The tone is part of the file name; otherwise the dark pictures would overwrite the
            // light ones.
            saveScreenshot(*windows.back(), QStringLiteral("music_detail_%1_%2").arg(QString::fromLatin1(shot.name), tone));
            windows.clear();
        }
    }
}

}  // namespace
}  // namespace nas::test
