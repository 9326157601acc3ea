// The track-list overlay: the area's switch (trimmed names, blank names ignored, closed by the shell's reset), an
// overlay's own registered controller per instance, a page that shows the asked list over itself and closes the
// switch when it goes, the history page, and a series list asking for its entry's tracks.
#include "features/music/shell/common/music_frame_pieces.h"
#include "features/music/shell/compat/music_registry.h"
#include "features/music/shell/compat/music_text_table.h"
#include "features/music/shell/list/service/music_list_api_service.h"
#include "features/music/shell/list/view/music_list_grid.h"
#include "features/music/shell/music_main_controller.h"
#include "features/music/shell/music_shell_pages.h"
#include "features/music/shell/sub_list/controller/music_sub_list_controller.h"
#include "features/music/shell/sub_list/controller/music_sub_list_overlay_controller.h"
#include "features/music/shell/sub_list/view/music_sub_list_header.h"
#include "features/music/shell/sub_list/view/music_sub_list_overlay.h"
#include "features/music/shell/sub_list/view/music_sub_list_row_actions.h"
#include "features/music/shell/sub_list/view/music_sub_list_table.h"
#include "music_fixture.h"
#include "nas_ui/menus/nas_action_sheet.h"
#include "nas_ui/paint/text_label.h"

#include <QTest>
#include <nlohmann/json.hpp>

namespace nas::test {
namespace {

using music::MusicRegistry;
using music::MusicSubListController;
using music::MusicSubListOverlay;
using music::MusicSubListOverlayController;
using music::MusicSubListPayload;

// The overlay switch, the pages and the rows find one another through process-wide objects and not
// through pointers passed between them. A test therefore opens a list on the switch and looks at
// the host, or clicks in the overlay and looks at the switch. The registry is emptied after each
// test so that nothing registered in one can be found in the next.
class MusicSubListOverlayTest : public MusicServerTest {
protected:
    void TearDown() override {
        MusicRegistry::instance().reset();
        MusicServerTest::TearDown();
    }
    // Oldest request first, so back() is the latest question the overlay asked. Without a
    // clearRequests it covers everything since the test began.
    std::vector<nlohmann::ordered_json> listBodies() {
        std::vector<nlohmann::ordered_json> out;
        for (const auto& r : requestsTo("/compat/list")) out.push_back(nlohmann::ordered_json::parse(r.body));
        return out;
    }
};

// The change count is the heart of this test: it goes up only when the payload really becomes
// another one. Opening gives 1, opening the same list again leaves it at 1, the shell's reset
// gives 2, and closing an already closed switch leaves it at 2.
TEST_F(MusicSubListOverlayTest, TheSwitchTrimsIgnoresBlankNamesAndTheShellsResetClosesIt) {
    auto overlays = MusicSubListOverlayController::findOrCreate();
    EXPECT_EQ(MusicSubListOverlayController::findOrCreate(), overlays);  // one per area
    int changes = 0;
    QObject::connect(overlays.get(), &MusicSubListOverlayController::payloadChanged, [&] { ++changes; });
    // Three spaces trim to nothing, and a list without a name is not opened at all.
    overlays->open(QStringLiteral("series"), QStringLiteral("   "));
    EXPECT_FALSE(overlays->payload());
    // Kind and name are both trimmed before they are stored. That is why the second call, written
    // without spaces, counts as the same list.
    overlays->open(QStringLiteral(" series "), QStringLiteral("  Harbor Tapes "), 41);
    ASSERT_TRUE(overlays->payload());
    EXPECT_EQ(*overlays->payload(), (MusicSubListPayload{QStringLiteral("series"), QStringLiteral("Harbor Tapes"), 41}));
    overlays->open(QStringLiteral("series"), QStringLiteral("Harbor Tapes"), 41);  // the same list: no change
    EXPECT_EQ(changes, 1);

    // The switch is not handed to this controller; selectPage has to reach it on its own.
    music::MusicMainController main(music::MusicMainController::Hooks{});
    main.selectPage();  // the shell's reset
    EXPECT_FALSE(overlays->payload());
    EXPECT_EQ(changes, 2);
    overlays->close();  // nothing open: no change
    EXPECT_EQ(changes, 2);
}

// Two overlays with equal arguments must not share a controller, or sorting or searching in one
// would change the other, and closing one would take the controller from both.
TEST_F(MusicSubListOverlayTest, EachOverlayRegistersAControllerOfItsOwnThatLeavesWithIt) {
    const music::MusicSubListOverlayArgs args{.kind = QStringLiteral("series"), .name = QStringLiteral("Night Drive"), .seriesIndexId = 7};
    auto first = std::make_unique<MusicSubListOverlay>(args);
    auto second = std::make_unique<MusicSubListOverlay>(args);
    EXPECT_NE(first->controllerTag(), second->controllerTag());
    // The tag starts with kind, name, series index (7), two flags, sort field and sort order.
    // These are the same for both overlays, so what keeps the tags apart comes after this prefix.
    EXPECT_TRUE(first->controllerTag().startsWith(QStringLiteral("music_sub_list_series_Night Drive_7_false_false_filename_asc_")));
    auto& registry = MusicRegistry::instance();
    EXPECT_EQ(registry.find<MusicSubListController>(first->controllerTag()).get(), &first->controller());
    EXPECT_NE(&first->controller(), &second->controller());
    EXPECT_EQ(first->controller().sortBy(), music::MusicSubListSortBy::filename);
    // Copied out first, because the overlay that owns the tag is destroyed on the next line.
    const QString tag = first->controllerTag();
    // Destroying an overlay takes only its own controller out of the registry; the one of the
    // second overlay stays.
    first.reset();
    EXPECT_FALSE(registry.isRegistered<MusicSubListController>(tag));
    EXPECT_TRUE(registry.isRegistered<MusicSubListController>(second->controllerTag()));
}

// Follows the switch through a page's whole life: open, change to another list, close by the back
// button, and close because the page is destroyed. The overlay is looked up right after open
// without waiting, so the host has to react to the signal at once.
TEST_F(MusicSubListOverlayTest, APageShowsTheAskedListOverItselfAndClosesTheSwitchWhenItGoes) {
    auto* host = new music::MusicOverlayHost(new QWidget);
    auto window = hostPage(host, ui::NasBrightness::light, {900, 640});
    // Ties the host to the switch. It comes before the first open, so the overlay has to appear
    // through the change signal.
    music::attachMusicSubListOverlay(*host);
    EXPECT_FALSE(host->overlay());

    auto overlays = MusicSubListOverlayController::findOrCreate();
    overlays->open(QStringLiteral("series"), QStringLiteral("Night Drive"), 5);
    auto* shown = dynamic_cast<MusicSubListOverlay*>(host->overlay());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->controller().listName(), QStringLiteral("Night Drive"));
    overlays->open(QStringLiteral("series"), QStringLiteral("Long Play"), 9);  // another list: a fresh overlay
    // The old pointer is only compared here, never followed, since its overlay may already be
    // gone; it is set anew before the next use.
    ASSERT_NE(host->overlay(), shown);
    shown = dynamic_cast<MusicSubListOverlay*>(host->overlay());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->controller().listName(), QStringLiteral("Long Play"));

    // The click goes the long way round: the header closes the switch, and the switch makes the
    // host drop the overlay. Both steps are waited for, as neither has to be done when the click
    // returns.
    QTest::mouseClick(shown->header()->backButton(), Qt::LeftButton);  // the header's back closes the switch
    ASSERT_TRUE(spinUntil([&] { return !overlays->payload(); }));
    ASSERT_TRUE(spinUntil([&] { return host->overlay() == nullptr; }));

    overlays->open(QStringLiteral("series"), QStringLiteral("Night Drive"), 5);
    ASSERT_TRUE(host->overlay());
    window.reset();  // the page goes: no list stays open for the next page
    EXPECT_FALSE(overlays->payload());
}

// The history page uses the same header and controller as the other lists, but its back button and
// sort menu do not exist at all. Code that works on any track-list header has to expect null from
// both.
TEST_F(MusicSubListOverlayTest, TheHistoryPageAsksForTheHistoryWithoutBackOrSort) {
    auto* page = music::makeMusicHistoryPage();
    auto window = hostPage(page, ui::NasBrightness::light, {1000, 700});
    ASSERT_TRUE(spinUntil([&] { return !page->controller().loading(); }));
    EXPECT_EQ(page->header()->title()->text(), music::text("music_menu_library_history"));
    EXPECT_EQ(page->header()->backButton(), nullptr);
    EXPECT_EQ(page->header()->sortMenu(), nullptr);
    // The request carries the history flag and no album filter.
    const auto bodies = listBodies();
    ASSERT_FALSE(bodies.empty());
    EXPECT_EQ(bodies.back()["isHistory"], 1);
    EXPECT_FALSE(bodies.back().contains("albums"));
}

// Goes from a row entry to the rows of its series: openSeries sets the switch, the host shows the
// overlay, and its controller asks the server with the entry's id as series_index_id.
TEST_F(MusicSubListOverlayTest, ASeriesRowOpensItsSeriesWhichListsTheTracksOfItsFolder) {
    const auto series = withLibrary([](auto& lib) {
        for (const auto& t : lib.tracks)
            if (t.showType == "series") return t;
        // Without any series entry an empty track is returned, and the check on its id right below
        // stops the test.
        return testserver::CompatTrack{};
    });
    ASSERT_GT(series.id, 0);
    music::MusicListItem entry;
    entry.id = series.id;
    entry.filename = QStringLiteral("  Night Drive ");
    entry.showType = QStringLiteral("series");
    auto* host = new music::MusicOverlayHost(new QWidget);
    auto window = hostPage(host, ui::NasBrightness::light, {900, 640});
    music::attachMusicSubListOverlay(*host);

    // An entry with id 0 cannot be asked for by its series index, so openSeries leaves the switch
    // alone and no overlay appears.
    music::MusicListItem withoutId = entry;
    withoutId.id = 0;
    music::MusicSubListRowActions::openSeries(withoutId);
    EXPECT_FALSE(host->overlay());
    music::MusicSubListRowActions::openSeries(entry);
    auto* shown = dynamic_cast<MusicSubListOverlay*>(host->overlay());
    ASSERT_TRUE(shown);
    ASSERT_TRUE(spinUntil([&] { return !shown->controller().loading(); }));
    const auto bodies = listBodies();
    ASSERT_FALSE(bodies.empty());
    EXPECT_EQ(bodies.back()["series_index_id"], series.id);
    const auto& rows = shown->controller().rows();
    ASSERT_FALSE(rows.empty());
    // The answer must hold the tracks inside the series' folder and not series entries again, or
    // opening a series would only lead to another series row.
    for (const auto& row : rows) {
        EXPECT_EQ(row.path.toStdString(), series.folder);
        EXPECT_FALSE(row.isSeries());
    }
}

}  // namespace
}  // namespace nas::test

namespace nas::test {
namespace {

// Takes pictures for a person to look at; nothing compares them. The assertions only make sure
// that each page, menu and sheet has reached the state it should be shown in.
TEST_F(MusicSubListOverlayTest, Screenshots) {
    // The history gets its content from the first twelve library tracks. Series entries and tracks
    // without a positive id are passed over, so fewer than twelve may end up in it.
    withLibrary([](auto& lib) {
        for (std::size_t i = 0; i < 12 && i < lib.tracks.size(); ++i)
            if (lib.tracks[i].id > 0 && lib.tracks[i].showType.empty()) lib.history.push_back(lib.tracks[i].fullPath());
    });
    struct Case {
        ui::NasBrightness brightness;
        QSize size;
        const char* name;
    } cases[] = {{ui::NasBrightness::light, {1100, 720}, "music_history_light_wide"},
                 {ui::NasBrightness::dark, {1100, 720}, "music_history_dark_wide"},
                 {ui::NasBrightness::light, {460, 720}, "music_history_light_compact"},
                 {ui::NasBrightness::dark, {460, 720}, "music_history_dark_compact"}};
    for (const auto& k : cases) {
        auto* page = music::makeMusicHistoryPage();
        auto window = hostPage(page, k.brightness, k.size);
        // Waits for rows as well as for the end of loading, so that no empty table is
        // photographed.
        ASSERT_TRUE(spinUntil([&] { return !page->controller().loading() && !page->controller().rows().empty(); }));
        saveScreenshot(*window, QString::fromUtf8(k.name));
    }

    // A series opened over a page, with its sort menu open and, on a phone, a row's sheet.
    auto* host = new music::MusicOverlayHost(new QWidget);
    auto window = hostPage(host, ui::NasBrightness::light, {1100, 720});
    music::attachMusicSubListOverlay(*host);
    MusicSubListOverlayController::findOrCreate()->open(QStringLiteral("album"), QStringLiteral("Strings in Autumn"));
    auto* shown = dynamic_cast<MusicSubListOverlay*>(host->overlay());
    ASSERT_TRUE(shown);
    ASSERT_TRUE(spinUntil([&] { return !shown->controller().loading() && !shown->controller().rows().empty(); }));
    saveScreenshot(*window, QStringLiteral("music_sub_list_series_light_wide"));
    ui::NasMenuPopup* menu = shown->header()->sortMenu()->open();
    ASSERT_TRUE(menu);
    saveScreenshot(*menu, QStringLiteral("music_sub_list_sort_menu_light"));
    // Closed before the window shrinks, so the menu is not open over the compact layout.
    shown->header()->sortMenu()->closeMenu();

    // The same overlay is reused at phone width. The table changes to phone rows some time after
    // the resize, and the sheet is opened only once it has.
    window->resize(460, 720);
    ASSERT_TRUE(spinUntil([&] { return shown->body()->table()->phoneRows(); }));
    ui::NasActionSheet* sheet = music::MusicSubListRowActions::openSheet(window.get(), shown->controller(), 0);
    ASSERT_TRUE(sheet);
    saveScreenshot(*sheet, QStringLiteral("music_sub_list_sheet_light_compact"));
}

}  // namespace
}  // namespace nas::test

namespace nas::test {
namespace {

// What the stand-in answers to the track lists' own keys: one row per song with "dedupe", album order, no series
// entries among an artist's tracks.
TEST_F(MusicSubListOverlayTest, TheStandInAnswersTheTrackListsKeys) {
    const auto service = music::MusicListApiService::instance();
    const auto artist = QStringList{QStringLiteral("Aurelia Quartet")};
    // The two questions differ in dedupe alone, so a smaller second answer can only come from it.
    const auto all = runTask(service->listPaged(1, 300, {.artists = artist}));
    const auto once = runTask(service->listPaged(1, 300, {.artists = artist, .dedupe = true}));
    ASSERT_FALSE(once.items.empty());
    EXPECT_LT(once.items.size(), all.items.size());  // the same song in two formats counts once
    // Within one artist a title may appear once. The set finds a song that is still listed twice
    // even when the total has become smaller.
    QSet<QString> titles;
    for (const auto& row : once.items) {
        EXPECT_FALSE(titles.contains(row.title)) << row.title.toStdString();
        titles.insert(row.title);
    }

    const auto ordered = runTask(service->listPaged(1, 300, {.artists = QStringList{QStringLiteral("Lanterna Vey")}, .sortBy = QStringLiteral("album_order")}));
    // With fewer than two rows the loop below would compare nothing and pass for no reason.
    ASSERT_GT(ordered.items.size(), 1u);
    for (std::size_t i = 1; i < ordered.items.size(); ++i) {
        const auto& a = ordered.items[i - 1];
        const auto& b = ordered.items[i];
        // Compares the album first and the file name only within the same album. Equal neighbours
        // are allowed; a step backwards is not.
        EXPECT_LE(std::tie(a.album, a.filename), std::tie(b.album, b.filename));
        EXPECT_FALSE(b.isSeries());
    }
}

}  // namespace
}  // namespace nas::test

namespace nas::test {
namespace {

// The two pages carry their overlay host in different places: the songs page is the host itself,
// the albums page has it somewhere among its children. Hence the cast for one and findChild for
// the other, as findChild does not look at the widget it is called on.
TEST_F(MusicSubListOverlayTest, ASeriesTileOfTheSongsPageOpensItsSeriesOverThePageAndAlbumPagesHostItToo) {
    QWidget* page = music::buildMusicPage(QStringLiteral("songs"));
    auto* host = dynamic_cast<music::MusicOverlayHost*>(page);
    ASSERT_TRUE(host);
    auto window = hostPage(page, ui::NasBrightness::light, {1000, 700});
    auto* grid = host->findChild<music::MusicListGrid*>();
    ASSERT_TRUE(grid);
    // A made-up entry is enough: the overlay, its trimmed name and its series index 77 are checked
    // at once, without waiting for an answer from the server.
    music::MusicListItem series;
    series.id = 77;
    series.filename = QStringLiteral(" Harbor Tapes ");
    series.showType = QStringLiteral("series");
    grid->openItem(series);
    auto* shown = dynamic_cast<MusicSubListOverlay*>(host->overlay());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->controller().listName(), QStringLiteral("Harbor Tapes"));
    EXPECT_EQ(shown->controller().options().seriesIndexId, 77);
    // Destroying the first page also closes the switch, so the second half starts with no list
    // open.
    window.reset();
    EXPECT_FALSE(MusicSubListOverlayController::findOrCreate()->payload());

    QWidget* albums = music::buildMusicPage(QStringLiteral("albums"));
    window = hostPage(albums, ui::NasBrightness::light, {1000, 700});
    auto* albumHost = albums->findChild<music::MusicOverlayHost*>();
    ASSERT_TRUE(albumHost);
    // Opened on the switch directly this time, which shows that the albums page answers to it
    // without any tile being tapped.
    MusicSubListOverlayController::findOrCreate()->open(QStringLiteral("album"), QStringLiteral("Strings in Autumn"));
    EXPECT_TRUE(dynamic_cast<MusicSubListOverlay*>(albumHost->overlay()));
}

}  // namespace
}  // namespace nas::test
