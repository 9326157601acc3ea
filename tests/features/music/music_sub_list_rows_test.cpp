// The track rows: what a row reads (the audio chip, the cover and its fixed fallback, the folder it browses), taps
// that play, pause and resume without restarting, the heart, no hover while the list scrolls, the phone row's
// sheet, the desktop row's menu, the wave of the playing row, the hover sort menu's gate, and the row actions of
// the controller (a refused favourite, a delete that tops the list up, a playlist removal).
#include "features/music/shell/compat/music_registry.h"
#include "features/music/shell/compat/music_text_table.h"
#include "features/music/shell/compat/ui/music_host_window.h"
#include "features/music/shell/play_service/controller/music_play_service_controller.h"
#include "features/music/shell/sub_list/controller/music_sub_list_controller.h"
#include "features/music/shell/sub_list/controller/music_sub_list_overlay_controller.h"
#include "features/music/shell/sub_list/view/music_hover_menu_gate.h"
#include "features/music/shell/sub_list/view/music_sub_list_row_actions.h"
#include "features/music/shell/sub_list/view/music_sub_list_row_facts.h"
#include "features/music/shell/sub_list/view/music_sub_list_rows.h"
#include "features/music/shell/sub_list/view/music_sub_list_scaffold.h"
#include "features/music/shell/sub_list/view/music_sub_list_table.h"
#include "music_fixture.h"
#include "nas_core/detached_task.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/menus/nas_action_sheet.h"
#include "scripted_engine.h"
#include "testserver/data/music_compat_playlists.h"

#include <QApplication>
#include <QCheckBox>
#include <nlohmann/json.hpp>
#include <QScrollBar>
#include <QTest>

namespace nas::test {
namespace {

using music::MusicListItem;
using music::MusicSubListController;
using music::MusicSubListOptions;
using music::MusicSubListRowActions;
using music::MusicSubListRowFacts;
using music::MusicSubListRowLayout;
using music::MusicSubListScaffold;

// Sets only what names a file. All other fields keep their defaults, so each test adds just the
// one it is about.
MusicListItem song(qint64 id, const char* folder, const char* name) {
    MusicListItem item;
    item.id = id;
    item.path = QString::fromUtf8(folder);
    item.filename = QString::fromUtf8(name);
    return item;
}

// Depth and rate win over the bit rate when they are there. The rate is shown in thousands without
// idle zeros: 44100 gives "44.1khz", 48000 gives "48khz". Otherwise the bit rate is shown in whole
// thousands, 128400 as "128kbps". A zero counts like a missing value, so three zeros give no chip
// at all.
TEST(MusicSubListRowFactsTest, TheAudioChipNamesDepthAndRateOrTheBitRate) {
    struct Case {
        std::optional<qint64> depth, rate, bitrate;
        const char* chip;
    } cases[] = {{16, 44100, 320000, "16bit|44.1khz"}, {24, 48000, std::nullopt, "24bit|48khz"}, {std::nullopt, std::nullopt, 320000, "320kbps"},
                 {std::nullopt, 0, 128400, "128kbps"},  {0, 0, 0, ""},                        {std::nullopt, std::nullopt, std::nullopt, ""}};
    for (const auto& c : cases) {
        MusicListItem item;
        item.bitDepth = c.depth;
        item.sampleRate = c.rate;
        item.bitrate = c.bitrate;
        EXPECT_EQ(MusicSubListRowFacts::audioTagText(item), QString::fromUtf8(c.chip)) << c.chip;
    }
}

// A cover URL needs two things, a file path and the mark that the file holds a picture; with
// either one missing it stays empty. The fallback picture depends on the path alone, so a row
// keeps its picture between loads.
TEST(MusicSubListRowFactsTest, CoversComeFromTheFilesOwnPictureElseAFallbackFixedPerPath) {
    MusicListItem noPath = song(1, "", "");
    EXPECT_TRUE(MusicSubListRowFacts::coverPath(noPath).isEmpty());
    MusicListItem plain = song(2, "/music/Harbor", "Low Tide.flac");
    EXPECT_EQ(MusicSubListRowFacts::coverPath(plain), QStringLiteral("/music/Harbor/Low Tide.flac"));
    EXPECT_TRUE(MusicSubListRowFacts::coverUrl(plain, 120).isEmpty());  // no cover of its own: no request
    plain.hasInnerCover = 1;
    EXPECT_TRUE(MusicSubListRowFacts::coverUrl(plain, 120).contains(QStringLiteral("size=120")));
    noPath.hasInnerCover = 1;
    EXPECT_TRUE(MusicSubListRowFacts::coverUrl(noPath, 120).isEmpty());

    QSet<QString> pictures;
    // Forty names in one folder that differ only in their number, to see how the choice of picture
    // spreads over similar paths.
    for (int i = 0; i < 40; ++i) {
        const QString path = QStringLiteral("/music/Harbor/Song %1.mp3").arg(i);
        const QString picture = MusicSubListRowFacts::fallbackPicture(path);
        EXPECT_EQ(MusicSubListRowFacts::fallbackPicture(path), picture);  // the same path always gets the same picture
        // Each chosen name must also load at the small size of 46, or a row would show nothing in
        // place of its cover.
        EXPECT_FALSE(music::musicPackagedPictureAt(picture, 46).isNull()) << picture.toStdString();
        pictures << picture;
    }
    // More than five different pictures shows that the choice really varies with the path; the
    // upper bound of twenty limits how many there may be.
    EXPECT_GT(pictures.size(), 5);
    EXPECT_LE(pictures.size(), 20);
}

// Entering the button opens at once, while leaving the button or the menu only starts the delay.
// Entering either of the two calls the closing off, which lets the pointer cross the gap between
// them.
TEST(MusicHoverMenuGateTest, TheMenuClosesOnlyWhenThePointerLeftButtonAndMenuForTheDelay) {
    std::function<void()> fire;
    int opens = 0, closes = 0;
    music::MusicHoverMenuGate gate([&] { ++opens; }, [&] { ++closes; }, std::make_unique<HandTimer>(fire));
    gate.enterButton();
    EXPECT_EQ(opens, 1);
    gate.leaveButton();
    ASSERT_TRUE(fire);
    gate.enterMenu();  // reached the menu in time
    EXPECT_FALSE(gate.closing());
    gate.leaveMenu();
    gate.enterButton();  // back on the button in time
    EXPECT_FALSE(gate.closing());
    // The open callback runs on each entry of the button, even while the menu has not been closed,
    // so it has to bear being called again.
    EXPECT_EQ(opens, 2);
    gate.leaveButton();
    gate.enterMenu();
    gate.leaveMenu();
    // Only now does the delay run out with the pointer on neither part. The single close counted
    // below also proves that none of the earlier moves closed the menu.
    std::exchange(fire, nullptr)();
    EXPECT_EQ(closes, 1);
}

// Tests the rows in a real window: a scaffold with its controller and table, and a registered
// player on a ScriptedEngine. Tests call show, send mouse events to places computed from the
// table's own layout, and then check the player, the controller or the requests.
class MusicSubListRowsTest : public MusicWindowTest {
protected:
    // Lives in the window that show creates, so it is null before the first show and must not be
    // used once that window is gone.
    MusicSubListScaffold* view = nullptr;
    std::shared_ptr<music::MusicPlayServiceController> player;
    // Stays null until the player calls its factory, so a test asserts it before reading its
    // counts.
    music::ScriptedEngine* engine = nullptr;

    void SetUp() override {
        MusicWindowTest::SetUp();
        player = std::make_shared<music::MusicPlayServiceController>([this](QObject* owner) {
            engine = new music::ScriptedEngine(owner);
            return engine;
        });
        player->setAudioCacheEnabled(false);
        music::MusicRegistry::instance().put(player);
        setBulk(40);
    }
    // The order matters. The host window pointer is cleared before the window it names is
    // destroyed, and the view goes before the player it may still be using. Then the player leaves
    // the registry and is closed, and the registry is emptied for the next test.
    void TearDown() override {
        music::setMusicHostWindow(nullptr);
        window.reset();
        music::MusicRegistry::instance().remove<music::MusicPlayServiceController>({}, true);
        player->onClose();
        music::MusicRegistry::instance().reset();
        MusicWindowTest::TearDown();
    }
    // May be called again within a test to show another list or size; the old window is then taken
    // down first, in the same order as in TearDown. It returns once the first page has rows, so it
    // cannot be used for a list that is empty.
    void show(QSize size = {1000, 700}, MusicSubListOptions options = {}, const QString& kind = QStringLiteral("album"),
              const QString& name = QStringLiteral("Album 0")) {
        music::setMusicHostWindow(nullptr);
        window.reset();
        auto controller = std::make_shared<MusicSubListController>(music::MusicSubListSortBy::filename, kind, name, options);
        view = new MusicSubListScaffold(controller, {});
        window = hostPage(view, ui::NasBrightness::light, size);
        music::setMusicHostWindow(window.get());
        ASSERT_TRUE(spinUntil([&] { return !c().loading() && !c().rows().empty(); }));
    }
    // Takes effect at the next load only; a test calls show, or searches, afterwards to see the
    // new library.
    void setBulk(std::int64_t count) {
        withLibrary([&](auto& lib) {
            lib.bulkTracks = count;
            lib.bulkAlbums = 1;
        });
    }
    // This and the shortcuts below go through view, so show has to come first.
    MusicSubListController& c() { return view->controller(); }
    music::MusicSubListTable* table() { return view->body()->table(); }
    // The table gives the cell's place in the whole content; taking off the scroll position turns
    // it into a place in the viewport. A row at 300 with the bar at 120 is clicked at 180. The
    // result does not follow later scrolling, so it is asked for again before each click.
    QRectF rowRect(int row) { return table()->cellRect(row).translated(0, -table()->verticalScrollBar()->value()); }
    // Nothing is scrolled into view here: the point has to be visible already, or the click misses
    // the row.
    void clickAt(QPointF at) { QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, at.toPoint()); }
    // Sends the move straight to the viewport without touching the real pointer. No button is
    // held, so it counts as hovering, and sendEvent returns only after it was handled, so the
    // hovered row can be read right away.
    void hoverAt(QPointF at) {
        QMouseEvent move(QEvent::MouseMove, at, table()->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(table()->viewport(), &move);
    }
};

// The same tap means three things depending on the state: start the list at this row, pause it, or
// resume it. A fourth meaning, selecting, takes over in multi-select mode.
TEST_F(MusicSubListRowsTest, ATapPlaysFromTheRowAndTappingThePlayingRowPausesAndResumesWithoutRestarting) {
    show();
    clickAt(rowRect(2).center());
    ASSERT_TRUE(spinUntil([&] { return player->isPlaying() && player->currentIndex() == 2; }));
    EXPECT_EQ(player->playlist().size(), 40u);
    ASSERT_TRUE(engine);
    // The number of opens after the first tap. If it is still the same after the third tap, the
    // song was resumed where it stood and not opened again.
    const std::size_t opens = engine->opens.size();
    clickAt(rowRect(2).center());
    ASSERT_TRUE(spinUntil([&] { return !player->isPlaying(); }));
    EXPECT_EQ(engine->pauses, 1);
    clickAt(rowRect(2).center());
    ASSERT_TRUE(spinUntil([&] { return player->isPlaying(); }));
    EXPECT_EQ(engine->opens.size(), opens);  // resumed, not started again
    EXPECT_EQ(player->currentIndex(), 2);

    c().toggleMultiSelectMode();  // in multi-select mode a tap only selects
    clickAt(rowRect(5).center());
    EXPECT_TRUE(c().selection().isSelected(c().rows()[5].id));
    EXPECT_EQ(player->currentIndex(), 2);
}

// The animation needs both conditions at once, a playing song and its row in view. The test takes
// each one away in turn and waits for the wave to stop.
TEST_F(MusicSubListRowsTest, ThePlayingRowsWaveMovesOnlyWhileItPlaysInView) {
    show();
    EXPECT_FALSE(table()->waveRunning());
    clickAt(rowRect(1).center());
    ASSERT_TRUE(spinUntil([&] { return table()->waveRunning(); }));
    player->pause();
    ASSERT_TRUE(spinUntil([&] { return !table()->waveRunning(); }));
    // Run detached, because the test waits for what the table shows and not for the end of the
    // play task.
    runDetached(player->play());
    ASSERT_TRUE(spinUntil([&] { return table()->waveRunning(); }));
    // The song is still playing here; with 40 rows in the list, row 1 is out of sight at the far
    // end.
    table()->verticalScrollBar()->setValue(table()->verticalScrollBar()->maximum());  // the row scrolled away
    ASSERT_TRUE(spinUntil([&] { return !table()->waveRunning(); }));
}

TEST_F(MusicSubListRowsTest, TheHeartFlipsTheFavouriteOnceTheServerTookItAndARefusalChangesNothing) {
    show();
    // A copy of the row from before the tap; a reference into the list would not keep the old
    // favourite state to compare with.
    const MusicListItem first = c().rows().front();
    server.clearRequests();
    clickAt(MusicSubListRowLayout::heart(rowRect(0)).center());
    ASSERT_TRUE(spinUntil([&] { return c().rows().front().isFavorite != first.isFavorite; }));
    EXPECT_EQ(requestsTo("/compat/favorite/batch").size(), 1u);
    EXPECT_EQ(player->playlist().size(), 0u);  // the heart does not play

    // The heart was flipped once above. The refused second toggle must leave that state alone, so
    // the row still differs from the copy taken at the start.
    server.addKnob({.pathRegex = ".*/compat/favorite/batch", .status = 500, .body = "{}", .times = 1});
    runTask(c().toggleFavorite(c().rows().front()));
    EXPECT_NE(c().rows().front().isFavorite, first.isFavorite);
}

// While the list moves, rows pass under a resting pointer, and each would light up for a moment.
// The hover is therefore dropped to -1 until the scrolling flag goes out by itself.
TEST_F(MusicSubListRowsTest, RowsTakeNoHoverWhileTheListScrolls) {
    show();
    hoverAt(rowRect(1).center());
    EXPECT_EQ(table()->hoveredRow(), 1);
    c().markScrolling();
    EXPECT_TRUE(c().scrolling());
    hoverAt(rowRect(3).center());
    EXPECT_EQ(table()->hoveredRow(), -1);
    ASSERT_TRUE(spinUntil([&] { return !c().scrolling(); }));
    hoverAt(rowRect(4).center());
    EXPECT_EQ(table()->hoveredRow(), 4);
}

// Covers the phone layout in two parts: first the sheet of a row in a playlist, then a tap on a
// series entry. In both parts the player's list must stay empty, since neither action is a play.
TEST_F(MusicSubListRowsTest, ThePhoneRowsMoreOpensItsSheetAndASeriesRowOpensItsSeries) {
    // The playlist is written straight into the server's state. The lock lives inside the lambda,
    // so it is released before show makes the server read the same state.
    const std::int64_t listId = [&] {
        std::lock_guard lock(server.state().mutex);
        auto& playlists = server.state().slot<testserver::MusicCompatPlaylists>();
        const std::int64_t id = playlists.nextId++;
        playlists.lists.push_back({id, "Night Walks", "2026-01-05 10:00:00", {100000, 100001, 100002}});
        return id;
    }();
    show({480, 720}, {.listId = listId});
    ASSERT_TRUE(table()->phoneRows());
    clickAt(MusicSubListRowLayout::more(rowRect(0)).center());
    ui::NasActionSheet* sheet = nullptr;
    // The sheet is found by its object name and counts only once it is visible.
    ASSERT_TRUE(spinUntil([&] {
        sheet = window->findChild<ui::NasActionSheet*>(QStringLiteral("musicSubListRowSheet"));
        return sheet && sheet->isVisible();
    }));
    EXPECT_TRUE(sheet->findChild<QWidget*>(QStringLiteral("musicSubListSheetHeader")));
    QStringList labels;
    for (const auto& entry : MusicSubListRowActions::sheetEntries(c(), 0)) labels << (entry.isDivider ? QStringLiteral("-") : entry.label);
    // The dividers belong to the order that is checked. This list was opened with a playlist id,
    // and the entry for taking a track out of the playlist, 移出歌单, is among the labels.
    EXPECT_EQ(labels.join(u'|'), QStringLiteral("打开|文件浏览|-|收藏|下载|-|添加到歌单|移出歌单|-|删除"));
    sheet->reject();
    EXPECT_EQ(player->playlist().size(), 0u);  // "more" does not play

    // In multi-select mode a row has no entries of its own, and opening the sheet gives null, so a
    // caller must check the result.
    c().toggleMultiSelectMode();
    EXPECT_TRUE(MusicSubListRowActions::sheetEntries(c(), 0).empty());
    EXPECT_EQ(MusicSubListRowActions::openSheet(window.get(), c(), 0), nullptr);

    setBulk(0);  // the whole library, narrowed to one of its series entries by the search
    // Takes the name from the library, so the search is sure to have a match; an empty result
    // stops the test right below.
    const std::string seriesName = withLibrary([](auto& lib) {
        for (const auto& t : lib.tracks)
            if (t.showType == "series" && !t.filename.empty()) return t.filename;
        return std::string();
    });
    ASSERT_FALSE(seriesName.empty());
    show({480, 720}, {}, QStringLiteral("series"), QStringLiteral("Everything"));
    c().onSearchChanged(QString::fromStdString(seriesName));
    // Held by reference, so the wait below sees the rows of the search answer once they replace
    // the earlier ones.
    const auto& rows = c().rows();
    const auto isSeries = [](const MusicListItem& row) { return row.isSeries() && !row.filename.trimmed().isEmpty(); };
    ASSERT_TRUE(spinUntil([&] { return !c().loading() && std::any_of(rows.begin(), rows.end(), isSeries); }));
    const auto series = std::find_if(rows.begin(), rows.end(), isSeries);
    const int at = int(series - rows.begin());
    // Brings the row into view, as the click works on viewport positions. The rectangle is
    // computed after this, with the new scroll value.
    table()->verticalScrollBar()->setValue(int(table()->cellRect(at).top()));
    clickAt(rowRect(at).center());
    const auto overlays = music::MusicSubListOverlayController::findOrCreate();
    ASSERT_TRUE(overlays->payload());
    EXPECT_EQ(overlays->payload()->seriesIndexId, series->id);
    EXPECT_EQ(player->playlist().size(), 0u);  // a series is opened, not played
}

// The desktop menu has the two system entries, which the phone sheet above does not list, and no
// playlist removal, since this list has no playlist id.
TEST_F(MusicSubListRowsTest, TheDesktopMenuKeepsItsOrderIsEmptyInMultiSelectAndTheSystemActionsAnswerTheirRefusal) {
    show();
    QStringList labels;
    for (const auto& entry : MusicSubListRowActions::contextEntries(c(), 0)) labels << (entry.isDivider ? QStringLiteral("-") : entry.label);
    EXPECT_EQ(labels.join(u'|'), QStringLiteral("打开|文件浏览|-|收藏|下载|-|添加到歌单|-|在系统中选中|在系统中打开|-|删除"));
    // Sends a real right-click event besides reading the entries, which shows that the table
    // itself brings up the menu.
    QContextMenuEvent right(QContextMenuEvent::Mouse, rowRect(0).center().toPoint(), table()->viewport()->mapToGlobal(rowRect(0).center().toPoint()));
    QApplication::sendEvent(table()->viewport(), &right);
    ASSERT_TRUE(table()->contextMenu());

    // Both system actions answer with a message of their own. Two different texts are checked one
    // after the other, so the second toast has to take the place of the first.
    MusicSubListRowActions::openInSystem(c().rows().front());
    EXPECT_EQ(toastText(), music::text("music_open_in_system_unsupported"));
    MusicSubListRowActions::showInSystem(c().rows().front());
    EXPECT_EQ(toastText(), music::text("music_show_in_system_unsupported"));

    c().toggleMultiSelectMode();
    EXPECT_TRUE(MusicSubListRowActions::contextEntries(c(), 0).empty());
}

// The list has 700 tracks and shows a full page of 300. After the delete 299 are left, and the
// list has to fetch the next page by itself.
TEST_F(MusicSubListRowsTest, DeletingOneRowOfAFullPageTopsTheListUpFromTheServer) {
    setBulk(700);
    show();
    ASSERT_EQ(c().rows().size(), 300u);
    // Copied, because the row disappears from the list during the test.
    const MusicListItem gone = c().rows()[4];
    // The task is kept and not awaited yet: it cannot finish before the dialog is answered, and
    // waiting for it here would leave nobody to press the button. It is run to its end after the
    // click.
    auto deleting = c().deleteItem(gone);
    QDialog* dialog = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        dialog = window->findChild<QDialog*>(QStringLiteral("musicDeleteDialog"));
        return dialog && dialog->isVisible();
    }));
    auto* ok = dialog->findChild<ui::NasButton*>(QStringLiteral("musicDialogConfirm"));
    ASSERT_TRUE(ok);
    QTest::mouseClick(ok, Qt::LeftButton);
    runTask(std::move(deleting));
    ASSERT_TRUE(spinUntil([&] { return c().rows().size() > 299u && !c().loadingMore(); }));
    EXPECT_EQ(c().currentPage(), 2);  // 299 rows left: the next page came without a scroll
    EXPECT_FALSE(c().multiSelect());
    // Looks through the old rows and the newly fetched ones, so the deleted track may not come
    // back with the next page either.
    for (const auto& row : c().rows()) EXPECT_NE(row.id, gone.id);
}

// The address a row names for its cover depends on whether the list is moving. At rest it is a URL
// with size 120; while scrolling it is empty unless the picture is at hand. When the list stops,
// the rows in view must be announced as changed so that they ask again.
TEST_F(MusicSubListRowsTest, WhileTheListScrollsRowsNameOnlyCoversAtHandAndTheRowsInViewLoadTheirsOnceItRests) {
    // The answer is written by hand because the rows need has_inner_cover set to 1; without it the
    // address would be empty at rest too, and the test could not tell the two states apart.
    nlohmann::ordered_json items = nlohmann::ordered_json::array();
    for (int i = 0; i < 5; ++i)
        items.push_back({{"id", 900 + i}, {"path", "/music/Covers"}, {"filename", "Lamp " + std::to_string(i) + ".flac"}, {"has_inner_cover", 1}});
    const std::string body =
        nlohmann::ordered_json{{"items", items}, {"pagination", {{"total", 5}, {"page", 1}, {"limit", 300}, {"has_next_page", false}}}}.dump();
    server.addKnob({.pathRegex = ".*/compat/list", .status = 200, .body = body});
    show();
    // Asks the model afresh each time, since the answer changes with the scrolling state and not
    // with the row's data.
    const auto thumbOf = [&](int row) { return table()->model()->index(row, 0).data(ui::kNasTileThumbRole).toString(); };
    EXPECT_TRUE(thumbOf(0).contains(QStringLiteral("size=120")));
    c().markScrolling();
    EXPECT_TRUE(thumbOf(0).isEmpty());  // not at hand: no load while passing by
    std::vector<QModelIndex> refreshed;
    // A view asks for a row's picture again only when the model says that it changed. Without this
    // signal the rows would keep their empty covers after the scrolling ends.
    QObject::connect(table()->model(), &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex& top, const QModelIndex&) { refreshed.push_back(top); });
    ASSERT_TRUE(spinUntil([&] { return !c().scrolling(); }));
    ASSERT_FALSE(refreshed.empty());  // the rows in view name their covers again
    EXPECT_FALSE(thumbOf(0).isEmpty());
}

// The list was opened without a playlist id, so there is nothing to remove the row from: the task
// ends without any request.
TEST_F(MusicSubListRowsTest, RemovingARowFromThePlaylistSendsNothingOutsideAPlaylist) {
    show();
    server.clearRequests();
    runTask(c().removeFromPlayListItem(c().rows().front()));
    EXPECT_TRUE(requestsTo("/playlist/index/remove").empty());
}

}  // namespace
}  // namespace nas::test
