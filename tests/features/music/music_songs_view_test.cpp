// The songs page pieces: grid metrics, the page controls, the batch bar, the failure states, the source folders
// and the dock hidden while the batch bar shows.
#include "features/music/shell/compat/music_registry.h"
#include "features/music/shell/compat/ui/custom_checkbox.h"
#include "features/music/shell/list/controller/music_list_controller.h"
#include "features/music/shell/list/view/music_list_footer.h"
#include "features/music/shell/list/view/music_list_grid.h"
#include "features/music/shell/list/view/music_list_multi_select_bar.h"
#include "features/music/shell/list/view/music_songs_view.h"
#include "features/music/shell/music_main_controller.h"
#include "music_fixture.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/menus/nas_context_menu.h"

#include <nlohmann/json.hpp>

#include <QApplication>
#include <QMouseEvent>

namespace nas::test {
namespace {

using music::MusicListGridLayout;
using music::MusicSongsView;

// The rows bound the column count at 2 and 10 and fit a 4 pixel gap with widths rounded down. At
// 1150 there are 10 columns and (1150 - 9 * 4) / 10 = 111.4, so 111; one pixel less gives 9
// columns and the wider tile of 124. At 3000 the count stays at 10 and the tiles grow instead.
TEST(MusicListGridLayoutTest, ColumnsAndTileWidths) {
    struct Case {
        int width;
        int columns;
        int tile;
    } cases[] = {{100, 2, 48}, {229, 2, 112}, {345, 3, 112}, {1149, 9, 124}, {1150, 10, 111}, {3000, 10, 296}};
    for (const auto& c : cases) {
        EXPECT_EQ(MusicListGridLayout::columnsFor(c.width), c.columns) << c.width;
        EXPECT_EQ(MusicListGridLayout::tileWidthFor(c.width), c.tile) << c.width;
        const auto metrics = MusicListGridLayout::metricsFor(c.width);
        // A cell is taller than its tile by a fixed 56, whatever the width.
        EXPECT_EQ(metrics.cellHeight, c.tile + 56) << c.width;
    }
}

class MusicSongsViewTest : public MusicWindowTest {
protected:
    std::function<void()> searchFire;
    MusicSongsView* view = nullptr;

    // The widget is laid out in the fixture's window, or for another brightness moved to a hosted
    // page that takes over as `window`. The wait at the end lets the first load finish, so tests
    // start from settled rows or a settled failure.
    void show(bool favorite = false, QSize size = QSize(1000, 700), ui::NasBrightness brightness = ui::NasBrightness::light) {
        view = new MusicSongsView(favorite, std::make_unique<HandTimer>(searchFire));
        window->layout()->addWidget(view);
        window->resize(size);
        if (brightness != ui::NasBrightness::light) window = hostPage(view, brightness, size);
        ASSERT_TRUE(spinUntil([&] { return !view->controller().loading(); }));
    }
    // The page sees a new count when it next loads, so the paging test calls this before show()
    // and follows the later call with refreshList().
    void setBulk(std::int64_t count) {
        withLibrary([&](auto& lib) { lib.bulkTracks = count; });
    }
};

// 700 tracks make three pages, which gives a first, a middle and a last page to check: the
// previous button is hidden on the first and the next button on the last.
TEST_F(MusicSongsViewTest, PageControlsFollowThePageShown) {
    setBulk(700);
    show();
    auto* footer = view->footer();
    auto& c = view->controller();
    EXPECT_FALSE(footer->prevButton()->isVisible());
    EXPECT_TRUE(footer->nextButton()->isVisible());
    EXPECT_EQ(footer->pageText()->text(), QStringLiteral("第 1 / 3 页"));
    footer->nextButton()->click();
    EXPECT_TRUE(footer->showsProgress());  // the page loads
    // Progress is checked before this wait, because the wait is what lets the answer in and ends
    // the loading state.
    ASSERT_TRUE(spinUntil([&] { return !c.loading(); }));
    EXPECT_EQ(c.currentPage(), 2);
    runTask(c.goToPage(3));
    EXPECT_TRUE(footer->prevButton()->isVisible());
    EXPECT_FALSE(footer->nextButton()->isVisible());

    setBulk(20);  // one page: no controls
    runTask(c.refreshList());
    EXPECT_FALSE(footer->prevButton()->isVisible());
    EXPECT_FALSE(footer->nextButton()->isVisible());
    EXPECT_FALSE(footer->showsProgress());
}

TEST_F(MusicSongsViewTest, TheBatchBarEnablesItsActionsOnlyWithASelectionAndHidesTheDock) {
    // The main controller has to be in the registry for the batch bar to have a dock to hide. It
    // goes in before the view is made and is taken out at the end, since the registry is shared by
    // the whole process.
    auto main = music::MusicRegistry::instance().put(std::make_shared<music::MusicMainController>(music::MusicMainController::Hooks{}));
    show();
    auto& c = view->controller();
    ASSERT_FALSE(c.rows().empty());
    EXPECT_FALSE(view->bar()->isVisible());
    c.toggleSelection(c.rows().front().id);
    EXPECT_TRUE(view->bar()->isVisible());
    // The bar shows as soon as the row is selected, but the dock's flag may follow later, hence
    // the wait.
    ASSERT_TRUE(spinUntil([&] { return main->hidePlayerBar(); }));
    EXPECT_FALSE(view->bar()->button(QStringLiteral("remove_from_play_list"))->isVisible());
    EXPECT_TRUE(view->bar()->button(QStringLiteral("delete"))->isEnabled());
    EXPECT_EQ(view->bar()->findChild<QLabel*>(QStringLiteral("musicSelectedCount"))->text(), QStringLiteral("1 已选择"));

    // Select all of the page, then none: every action but leaving is off, and the delete mark is not red.
    view->bar()->findChild<music::CustomCheckbox*>()->setValue(false);
    // One row is already selected at this point, so the toggle has to complete a partial selection
    // and not clear it.
    c.toggleSelectAllCurrent();
    EXPECT_TRUE(c.isAllCurrentSelected());
    EXPECT_EQ(c.selection().selectedIds().size(), c.rows().size());
    // The checkbox was set to false by hand above, so finding it true after sync() shows that the
    // bar takes its value from the controller's selection.
    view->bar()->sync();
    EXPECT_TRUE(view->bar()->findChild<music::CustomCheckbox*>()->value());
    c.exitMultiSelectMode();
    view->bar()->sync();
    for (const char* key : {"add_to_play_list", "favorites", "download", "delete"})
        EXPECT_FALSE(view->bar()->button(QString::fromLatin1(key))->isEnabled()) << key;
    EXPECT_TRUE(view->bar()->button(QStringLiteral("cancel"))->isEnabled());
    EXPECT_NE(view->bar()->button(QStringLiteral("delete"))->effectiveIconColor(), ui::nasDanger(view));
    ASSERT_TRUE(spinUntil([&] { return !main->hidePlayerBar(); }));
    music::MusicRegistry::instance().remove<music::MusicMainController>({}, true);
}

// Each knob answers one list request with a 500 and is then used up. The first meets an empty
// page, so the error state fills the body; the second meets a page with songs, which stay while
// the failure line shows.
TEST_F(MusicSongsViewTest, AFailureKeepsTheSongsUnderARetryLineOrFillsAnEmptyPage) {
    server.addKnob({.pathRegex = "/api/v1/music/compat/list", .status = 500, .body = "{}", .times = 1});
    show();
    EXPECT_EQ(view->currentBody()->objectName(), QStringLiteral("musicListError"));
    auto* error = qobject_cast<ui::NasErrorState*>(view->currentBody());
    ASSERT_TRUE(error);
    // The knob is spent by now, so the retry reaches the normal answer and the rows arrive.
    error->retryButton()->click();
    ASSERT_TRUE(spinUntil([&] { return !view->controller().rows().empty(); }));
    EXPECT_FALSE(view->failureLine()->isVisible());
    const auto shown = view->controller().rows().size();

    server.addKnob({.pathRegex = "/api/v1/music/compat/list", .status = 500, .body = "{}", .times = 1});
    runTask(view->controller().refreshList());
    EXPECT_TRUE(view->failureLine()->isVisible());
    EXPECT_EQ(view->controller().rows().size(), shown);
    EXPECT_NE(view->currentBody()->objectName(), QStringLiteral("musicListError"));
}

TEST_F(MusicSongsViewTest, SourceFoldersAndSortComeFromTheirMenus) {
    show();
    QWidget* popup = view->openSourcePanel();
    ASSERT_TRUE(popup);
    auto boxes = popup->findChildren<music::CustomCheckbox*>();
    ASSERT_EQ(boxes.size(), 3);  // the stand-in's three folders
    EXPECT_EQ(popup->findChildren<QWidget*>(QStringLiteral("musicSourceInvalid")).size(), 1);
    saveScreenshot(*popup, "music_source_panel_light");
    // Dropping the earlier requests makes sure that the list request found below was caused by the
    // click on the folder.
    server.clearRequests();
    QTest::mouseClick(boxes.front(), Qt::LeftButton);
    EXPECT_TRUE(boxes.front()->value());
    // Both conditions are needed: loading() alone could still be false from before the click, and
    // a request alone does not mean that its answer has been taken in.
    ASSERT_TRUE(spinUntil([&] { return !requestsTo("/compat/list").empty() && !view->controller().loading(); }));
    const auto body = nlohmann::json::parse(requestsTo("/compat/list").back().body);
    EXPECT_EQ(body["sourceList"], nlohmann::json::array({"/music"}));
    popup->close();

    auto* menu = view->openSortMenu();
    ASSERT_TRUE(menu);
    ASSERT_FALSE(menu->rows().empty());
    menu->activate(1);  // title, descending
    ASSERT_TRUE(spinUntil([&] { return !view->controller().loading(); }));
    EXPECT_EQ(view->controller().sortOrder(), music::MusicListSortOrder::desc);
}

// A drag on the grid's viewport from `from` to `to` (viewport coordinates) with the primary button.
void drag(QWidget* viewport, QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = {}) {
    // sendEvent delivers each event before it returns, so callers can check the selection right
    // after drag(). The press and the release name the left button as their cause; the moves name
    // none but report it as held, as Qt does for real ones.
    QMouseEvent press(QEvent::MouseButtonPress, from, viewport->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton, modifiers);
    QApplication::sendEvent(viewport, &press);
    for (int step = 1; step <= 4; ++step) {
        // The move is split into quarters, and the fourth lands exactly on `to`: an offset of (2,
        // 8) times 4 / 4 is (2, 8) again, so the band reaches its full size before the release.
        const QPoint at = from + (to - from) * step / 4;
        QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, modifiers);
        QApplication::sendEvent(viewport, &move);
    }
    QMouseEvent release(QEvent::MouseButtonRelease, to, viewport->mapToGlobal(to), Qt::LeftButton, Qt::NoButton, modifiers);
    QApplication::sendEvent(viewport, &release);
}

TEST_F(MusicSongsViewTest, ABandSelectsTheTilesItTouchesAndShiftAddsToTheSelection) {
    show();
    auto& c = view->controller();
    auto* grid = view->grid();
    ASSERT_GE(c.rows().size(), 8u);
    const QRectF first = grid->cellRect(0), second = grid->cellRect(1);
    // Tiles fill row by row, so with n columns the index n is the first tile of the second row.
    const int columns = grid->metrics().columns;
    ASSERT_GE(columns, 3);
    // Across the first two tiles of the first row.
    drag(grid->viewport(), first.center().toPoint(), second.center().toPoint());
    EXPECT_TRUE(c.selection().multiSelect());
    EXPECT_EQ(c.selection().selectedIds(), (QSet<qint64>{c.rows()[0].id, c.rows()[1].id}));
    // The release has to end the drag and clear the band while the selection it made stays.
    EXPECT_FALSE(c.dragSelecting());
    EXPECT_TRUE(grid->band().isNull());
    // A band over the next row replaces the selection; with Shift it adds to it.
    const QRectF below = grid->cellRect(columns);
    drag(grid->viewport(), below.center().toPoint(), (below.center() + QPointF(2, 8)).toPoint());
    EXPECT_EQ(c.selection().selectedIds(), QSet<qint64>{c.rows()[std::size_t(columns)].id});
    // Moving 2 by 8 pixels from a tile's centre stays inside that tile, so the band adds just the
    // first song to the one already selected.
    drag(grid->viewport(), first.center().toPoint(), (first.center() + QPointF(2, 8)).toPoint(), Qt::ShiftModifier);
    EXPECT_EQ(c.selection().selectedIds(), (QSet<qint64>{c.rows()[std::size_t(columns)].id, c.rows()[0].id}));
    // The hit test covers only the tiles the band touches.
    EXPECT_TRUE(grid->idsTouching(QRectF()).isEmpty());
    // Shrinking the rectangle by 4 on each side keeps it clear of the neighbouring tiles, so a
    // single id is expected.
    EXPECT_EQ(grid->idsTouching(first.adjusted(4, 4, -4, -4)), QSet<qint64>{c.rows()[0].id});
}

TEST_F(MusicSongsViewTest, ScreenshotsOfTheGridWithTheBatchBar) {
    struct Case {
        ui::NasBrightness brightness;
        QSize size;
        const char* name;
    } cases[] = {{ui::NasBrightness::light, {1100, 720}, "music_songs_light_wide"},
                 {ui::NasBrightness::dark, {1100, 720}, "music_songs_dark_wide"},
                 {ui::NasBrightness::dark, {420, 720}, "music_songs_dark_compact"}};
    for (const auto& c : cases) {
        // Each case builds its own view and host page, because brightness and size are given to
        // hostPage when the page is made.
        view = new MusicSongsView(false, std::make_unique<HandTimer>(searchFire));
        auto host = hostPage(view, c.brightness, c.size);
        ASSERT_TRUE(spinUntil([&] { return !view->controller().loading(); }));
        // Selecting a song brings up the batch bar for the picture.
        view->controller().toggleSelection(view->controller().rows().front().id);
        // The result is not asserted: the wait gives a thumbnail time to arrive, and the picture
        // is saved either way.
        spinUntil([&] { return view->grid()->heldThumbnails() > 0; });
        saveScreenshot(*host, QString::fromUtf8(c.name));
    }
}

}  // namespace
}  // namespace nas::test
