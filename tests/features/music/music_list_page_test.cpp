// The songs page pieces: grid metrics, the page controls, the batch bar, the failure states, the source folders
// and the dock hidden while the batch bar shows.
#include "features/music/shell/common/music_search_field.h"
#include "features/music/shell/compat/music_registry.h"
#include "features/music/shell/compat/ui/custom_checkbox.h"
#include "features/music/shell/list/controller/music_list_controller.h"
#include "features/music/shell/list/view/music_list_footer.h"
#include "features/music/shell/list/view/music_list_grid.h"
#include "features/music/shell/list/view/music_list_tile_cache.h"
#include "features/music/shell/list/view/music_list_multi_select_bar.h"
#include "features/music/shell/list/view/music_list_page.h"
#include "features/music/shell/music_main_controller.h"
#include "music_fixture.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/menus/nas_context_menu.h"

#include <nlohmann/json.hpp>

#include <QScrollBar>
#include <QApplication>
#include <QMouseEvent>
#include <QTest>

namespace nas::test {
namespace {

using music::MusicListGrid;
using music::MusicListGridLayout;
using music::MusicListPage;

// Tiles share what is left after gaps of 4 pixels, rounded down: 345 gives (345 - 8) / 3 = 112.
// The count stays between 2 and 10, so 100 still gets two narrow tiles of 48, and 3000 gets ten of
// (3000 - 36) / 10 = 296.
TEST(MusicListGridLayoutTest, ColumnsAndTileWidths) {
    struct Case {
        int width;
        int columns;
        int tile;
    } cases[] = {{100, 2, 48}, {229, 2, 112}, {345, 3, 112}, {1149, 9, 124}, {1150, 10, 111}, {3000, 10, 296}};
    for (const auto& c : cases) {
        EXPECT_EQ(MusicListGridLayout::columnsFor(c.width), c.columns) << c.width;
        EXPECT_EQ(MusicListGridLayout::tileWidthFor(c.width), c.tile) << c.width;
    }
}

// The side padding comes off before the columns are worked out. For a page of 1000 that leaves
// 968, and eight columns with seven gaps give (968 - 28) / 8 = 117 after rounding down.
TEST(MusicListGridLayoutTest, APageWidthLeaves16AtEachSide) {
    struct Case {
        int pageWidth;
        int columns;
        int tile;
    } cases[] = {{200, 2, 82}, {300, 2, 132}, {1000, 8, 117}, {1200, 10, 113}, {2000, 10, 193}};
    for (const auto& c : cases) {
        const auto metrics = MusicListGridLayout::metricsFor(c.pageWidth);
        EXPECT_EQ(metrics.columns, c.columns) << c.pageWidth;
        EXPECT_EQ(metrics.cellWidth, c.tile) << c.pageWidth;
        // The 56 pixels under the square cover are the same at each width, so a tile of 132 makes
        // a cell 188 high.
        EXPECT_EQ(metrics.cellHeight, c.tile + 56) << c.pageWidth;
        EXPECT_EQ(metrics.padding.left(), 16);
        EXPECT_EQ(metrics.padding.right(), 16);
    }
}

// Tests call show() first, since view is null until then. A library size meant for the first load
// has to be set before that call, and so does a server failure.
class MusicListPageTest : public MusicWindowTest {
protected:
    std::function<void()> searchFire;
    MusicListPage* view = nullptr;

    // Puts a new page into the fixture's window and waits until its first load has ended, whether
    // it succeeded or failed. Tests can therefore read the controller's rows right after it
    // returns.
    void show(bool favorite = false, QSize size = QSize(1000, 700), ui::NasBrightness brightness = ui::NasBrightness::light) {
        view = new MusicListPage(favorite, std::make_unique<HandTimer>(searchFire));
        window->layout()->addWidget(view);
        window->resize(size);
        // For another brightness the page moves into a new host, and window then names that host.
        // Later resizes and screenshots through window thus still reach the page.
        if (brightness != ui::NasBrightness::light) window = hostPage(view, brightness, size);
        ASSERT_TRUE(spinUntil([&] { return !view->controller().loading(); }));
    }
    // This changes only the server's library. A page already shown keeps its old rows until it
    // loads again, as with refreshList().
    void setBulk(std::int64_t count) {
        withLibrary([&](auto& lib) { lib.bulkTracks = count; });
    }
};

TEST_F(MusicListPageTest, PageControlsFollowThePageShown) {
    // With 700 tracks the page text counts three pages. The band scrolling test gets 300 rows on
    // one page, which fits pages of 300, 300 and a rest.
    setBulk(700);
    show();
    auto* footer = view->footer();
    auto& c = view->controller();
    EXPECT_FALSE(footer->prevButton()->isVisible());
    EXPECT_TRUE(footer->nextButton()->isVisible());
    EXPECT_EQ(footer->pageText()->text(), QStringLiteral("第 1 / 3 页"));
    footer->nextButton()->click();
    // This is checked straight after the click, before the events are processed that bring the
    // answer, so the progress mark has to appear at once.
    EXPECT_TRUE(footer->showsProgress());  // the page loads
    ASSERT_TRUE(spinUntil([&] { return !c.loading(); }));
    EXPECT_EQ(c.currentPage(), 2);
    // The last page is the mirror of the first: only the way back is offered.
    runTask(c.goToPage(3));
    EXPECT_TRUE(footer->prevButton()->isVisible());
    EXPECT_FALSE(footer->nextButton()->isVisible());

    setBulk(20);  // one page: no controls
    // The controller still stands on page 3 when the library shrinks to a single page. The reload
    // has to take both buttons away, not only the next one.
    runTask(c.refreshList());
    EXPECT_FALSE(footer->prevButton()->isVisible());
    EXPECT_FALSE(footer->nextButton()->isVisible());
    EXPECT_FALSE(footer->showsProgress());
}

TEST_F(MusicListPageTest, TheBatchBarEnablesItsActionsOnlyWithASelectionAndHidesTheDock) {
    // The main controller is registered before the page is built, because the test reads the
    // dock's state from it. Its hooks are empty, so no player is needed.
    auto main = music::MusicRegistry::instance().put(std::make_shared<music::MusicMainController>(music::MusicMainController::Hooks{}));
    show();
    auto& c = view->controller();
    ASSERT_FALSE(c.rows().empty());
    EXPECT_EQ(view->bar(), nullptr);  // built when multi-select first starts, at the page's foot
    // Selecting a row also turns multi-select on; no separate call starts the mode.
    c.toggleSelection(c.rows().front().id);
    ASSERT_NE(view->bar(), nullptr);
    EXPECT_TRUE(view->bar()->isVisible());
    EXPECT_EQ(view->layout()->indexOf(view->bar()), view->layout()->count() - 1);
    // The dock's flag is waited for, as it may change only after events have been processed. The
    // same holds for its return at the end.
    ASSERT_TRUE(spinUntil([&] { return main->hidePlayerBar(); }));
    EXPECT_FALSE(view->bar()->button(QStringLiteral("remove_from_play_list"))->isVisible());
    EXPECT_TRUE(view->bar()->button(QStringLiteral("delete"))->isEnabled());
    EXPECT_EQ(view->bar()->findChild<QLabel*>(QStringLiteral("musicSelectedCount"))->text(), QStringLiteral("1 已选择"));

    // Select all of the page, then none: every action but leaving is off, and the delete mark is not red.
    view->bar()->findChild<music::CustomCheckbox*>()->setValue(false);
    // With one row already selected the toggle completes the selection instead of clearing it. The
    // checkbox was set to false by hand just before, so the true value read below must have come
    // from sync() taking the controller's state.
    c.toggleSelectAllCurrent();
    EXPECT_TRUE(c.isAllCurrentSelected());
    EXPECT_EQ(c.selection().selectedIds().size(), c.rows().size());
    view->bar()->sync();
    EXPECT_TRUE(view->bar()->findChild<music::CustomCheckbox*>()->value());
    // Leaving the mode also drops the selection, which is why the actions go dark. The bar object
    // stays alive and is only hidden, so its buttons can still be examined.
    c.exitMultiSelectMode();
    view->bar()->sync();
    for (const char* key : {"add_to_play_list", "favorites", "download", "delete"})
        EXPECT_FALSE(view->bar()->button(QString::fromLatin1(key))->isEnabled()) << key;
    EXPECT_TRUE(view->bar()->button(QStringLiteral("cancel"))->isEnabled());
    EXPECT_NE(view->bar()->button(QStringLiteral("delete"))->effectiveIconColor(), ui::nasDanger(view));
    EXPECT_FALSE(view->bar()->isVisible());
    ASSERT_TRUE(spinUntil([&] { return !main->hidePlayerBar(); }));
    // The registry outlives the test, so the controller is taken out again. Otherwise a later
    // test's page could find it and change its dock flag.
    music::MusicRegistry::instance().remove<music::MusicMainController>({}, true);
}

TEST_F(MusicListPageTest, AFailureKeepsTheSongsUnderARetryLineOrFillsAnEmptyPage) {
    // The failure is used up by one request, so the first load fails and the retry gets a normal
    // answer. It must be set before show(), which starts that load.
    server.addKnob({.pathRegex = "/api/v1/music/compat/list", .status = 500, .body = "{}", .times = 1});
    show();
    // Nothing has been loaded yet, so the error fills the body instead of standing as a line above
    // songs.
    EXPECT_EQ(view->currentBody()->objectName(), QStringLiteral("musicListError"));
    auto* error = qobject_cast<ui::NasErrorState*>(view->currentBody());
    ASSERT_TRUE(error);
    error->retryButton()->click();
    ASSERT_TRUE(spinUntil([&] { return !view->controller().rows().empty(); }));
    EXPECT_FALSE(view->failureLine()->isVisible());
    // The row count is kept from before the second failure, to prove that a failed reload neither
    // clears nor shortens the list.
    const auto shown = view->controller().rows().size();

    server.addKnob({.pathRegex = "/api/v1/music/compat/list", .status = 500, .body = "{}", .times = 1});
    runTask(view->controller().refreshList());
    EXPECT_TRUE(view->failureLine()->isVisible());
    EXPECT_EQ(view->controller().rows().size(), shown);
    EXPECT_NE(view->currentBody()->objectName(), QStringLiteral("musicListError"));
}

TEST_F(MusicListPageTest, BelowSixHundredPixelsTheSearchComesFirstAndTheFoldersOpenInASheet) {
    show(true, QSize(420, 700));
    ASSERT_TRUE(view->phoneLayout());
    EXPECT_EQ(view->topBar()->height(), 60);
    // Position is compared rather than existence, because the same search field and sort button
    // are moved around between the narrow and the wide layout.
    EXPECT_LT(view->searchField()->x(), view->findChild<QWidget*>(QStringLiteral("musicSortButton"))->x());
    QWidget* sheet = view->openSourcePanel();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->objectName(), QStringLiteral("musicSourceSheet"));
    ASSERT_TRUE(spinUntil([&] { return sheet->isVisible(); }));
    EXPECT_EQ(sheet->findChildren<music::CustomCheckbox*>().size(), 3);
    EXPECT_NEAR(sheet->geometry().bottom(), window->geometry().bottom(), 4);  // at the window's bottom edge
    sheet->close();
    // Wide again: the folders come first and the search goes to the right.
    window->resize(1000, 700);
    ASSERT_TRUE(spinUntil([&] { return !view->phoneLayout(); }));
    EXPECT_EQ(view->topBar()->height(), 50);
    // The layout flag can change before the widgets have their new places, so the order is waited
    // for and not read once.
    EXPECT_TRUE(spinUntil([&] { return view->searchField()->x() > view->findChild<QWidget*>(QStringLiteral("musicSortButton"))->x(); }));
    auto* menu = view->openSortMenu();
    ASSERT_TRUE(menu);
    // This is three rows more than the eleven of the songs page, dividers included.
    EXPECT_EQ(menu->rows().size(), 14u);  // the favourites page adds the favourite-time choices
}

TEST_F(MusicListPageTest, AFailedPageChangeKeepsThePageShownAndItsRetryAsksForThatPageAgain) {
    setBulk(700);
    show();
    auto& c = view->controller();
    // This has to be a copy. A reference to the controller's rows would compare equal to itself
    // even if the failed page change had replaced them.
    const auto firstPage = c.rows();
    server.addKnob({.pathRegex = "/api/v1/music/compat/list", .status = 500, .body = "{}", .times = 1});
    // The request for page 2 fails. The controller must not move its page number ahead of the
    // answer, or the list shown and the number would disagree.
    runTask(c.nextPage());
    EXPECT_EQ(c.rows(), firstPage);
    EXPECT_EQ(c.currentPage(), 1);
    EXPECT_TRUE(c.hasMore());
    EXPECT_TRUE(view->failureLine()->isVisible());
    EXPECT_TRUE(view->footer()->nextButton()->isVisible());  // the footer's own way to try again
    // The failed request for page 2 is forgotten here, so the first request found below is the one
    // sent by the retry.
    server.clearRequests();
    view->failureLine()->findChild<ui::NasButton*>()->click();
    // Both parts are needed: loading may still be false just after the click, and only the page
    // number proves that the new answer has arrived.
    ASSERT_TRUE(spinUntil([&] { return !c.loading() && c.currentPage() == 2; }));
    EXPECT_EQ(nlohmann::json::parse(requestsTo("/compat/list").front().body)["page"], 2);
    EXPECT_FALSE(view->failureLine()->isVisible());
}

TEST_F(MusicListPageTest, SourceFoldersAndSortComeFromTheirMenus) {
    show();
    QWidget* popup = view->openSourcePanel();
    ASSERT_TRUE(popup);
    auto boxes = popup->findChildren<music::CustomCheckbox*>();
    ASSERT_EQ(boxes.size(), 3);  // the stand-in's three folders
    // Of the three folders one is marked as invalid, yet it still has its checkbox in the panel.
    EXPECT_EQ(popup->findChildren<QWidget*>(QStringLiteral("musicSourceInvalid")).size(), 1);
    saveScreenshot(*popup, "music_source_panel_light");
    // The requests of the first load are dropped so that the wait below can only be met by the
    // load that the checkbox starts.
    server.clearRequests();
    QTest::mouseClick(boxes.front(), Qt::LeftButton);
    EXPECT_TRUE(boxes.front()->value());
    ASSERT_TRUE(spinUntil([&] { return !requestsTo("/compat/list").empty() && !view->controller().loading(); }));
    const auto body = nlohmann::json::parse(requestsTo("/compat/list").back().body);
    // Ticking the first box sends that folder alone. The filter goes to the server in the list
    // request instead of being applied to the rows at hand.
    EXPECT_EQ(body["sourceList"], nlohmann::json::array({"/music"}));
    popup->close();

    auto* menu = view->openSortMenu();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->rows().size(), 11u);  // eight choices under three dividers: no favourite time on the songs page
    // The index counts the menu's rows from zero.
    menu->activate(1);  // title, descending
    ASSERT_TRUE(spinUntil([&] { return !view->controller().loading(); }));
    EXPECT_EQ(view->controller().sortOrder(), music::MusicListSortOrder::desc);
}

// A drag on the grid's viewport from `from` to `to` (viewport coordinates) with the primary button.
void drag(QWidget* viewport, QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = {}) {
    QMouseEvent press(QEvent::MouseButtonPress, from, viewport->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton, modifiers);
    QApplication::sendEvent(viewport, &press);
    // Four moves end exactly on the target. A drag of 20 pixels down passes 5, 10, 15 and 20, so
    // the grid sees a growing band instead of one jump.
    for (int step = 1; step <= 4; ++step) {
        const QPoint at = from + (to - from) * step / 4;
        QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, modifiers);
        QApplication::sendEvent(viewport, &move);
    }
    // At the release the left button is the cause of the event but is no longer among the held
    // ones, as Qt reports it for a real mouse.
    QMouseEvent release(QEvent::MouseButtonRelease, to, viewport->mapToGlobal(to), Qt::LeftButton, Qt::NoButton, modifiers);
    QApplication::sendEvent(viewport, &release);
}

// The three single steps below do what drag() does in one go. Tests use them to look at the band
// while the button is still down.
void press(QWidget* viewport, QPoint at, Qt::KeyboardModifiers modifiers = {}) {
    QMouseEvent event(QEvent::MouseButtonPress, at, viewport->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, modifiers);
    QApplication::sendEvent(viewport, &event);
}
void moveTo(QWidget* viewport, QPoint at, Qt::KeyboardModifiers modifiers = {}) {
    QMouseEvent event(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, modifiers);
    QApplication::sendEvent(viewport, &event);
}
void release(QWidget* viewport, QPoint at, Qt::KeyboardModifiers modifiers = {}) {
    QMouseEvent event(QEvent::MouseButtonRelease, at, viewport->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, modifiers);
    QApplication::sendEvent(viewport, &event);
}

// The band runs from the centre of one tile to the centre of the next, so it overlaps exactly
// those two. The list is not scrolled, so viewport and content positions agree when the rectangle
// is compared.
TEST_F(MusicListPageTest, ABandSelectsTheTilesItTouchesAndShiftAddsToTheSelection) {
    show();
    auto& c = view->controller();
    auto* grid = view->grid();
    ASSERT_GE(c.rows().size(), 8u);
    const QRectF first = grid->cellRect(0), second = grid->cellRect(1);
    const int columns = grid->metrics().columns;
    ASSERT_GE(columns, 3);
    // Across the first two tiles of the first row; the band shows while it is drawn.
    press(grid->viewport(), first.center().toPoint());
    moveTo(grid->viewport(), second.center().toPoint());
    ASSERT_TRUE(c.dragRect().has_value());
    EXPECT_EQ(*c.dragRect(), QRectF(first.center().toPoint(), second.center().toPoint()).normalized());
    release(grid->viewport(), second.center().toPoint());
    EXPECT_TRUE(c.selection().multiSelect());
    EXPECT_EQ(c.selection().selectedIds(), (QSet<qint64>{c.rows()[0].id, c.rows()[1].id}));
    EXPECT_FALSE(c.dragSelecting());
    EXPECT_FALSE(c.dragRect().has_value());
    // A band over the next row replaces the selection; with Shift it adds to it.
    const QRectF below = grid->cellRect(columns);
    // Moving by 2 and 9 is about 9.2 pixels, just past the 8 that still count as a tap, and it
    // stays inside one tile. The band therefore hits a single song.
    drag(grid->viewport(), below.center().toPoint(), (below.center() + QPointF(2, 9)).toPoint());
    EXPECT_EQ(c.selection().selectedIds(), QSet<qint64>{c.rows()[std::size_t(columns)].id});
    drag(grid->viewport(), first.center().toPoint(), (first.center() + QPointF(2, 9)).toPoint(), Qt::ShiftModifier);
    EXPECT_EQ(c.selection().selectedIds(), (QSet<qint64>{c.rows()[std::size_t(columns)].id, c.rows()[0].id}));
}

TEST_F(MusicListPageTest, AShortPressIsTheTilesOwnTapAndABandOverNothingEndsMultiSelectUnlessItWasOn) {
    show();
    auto& c = view->controller();
    auto* grid = view->grid();
    // Columns are 4 pixels apart, so 2 pixels past a tile's right edge is the middle of the gap. A
    // drag straight down from there stays between the two columns.
    const QPoint gap = (grid->cellRect(0).topRight() + QPointF(2, 10)).toPoint();  // between two tiles
    // Off at the press: a band over no tile leaves multi-select off.
    drag(grid->viewport(), gap, gap + QPoint(0, 20));
    EXPECT_FALSE(c.selection().multiSelect());
    // A press that moves 8 pixels or less is a tap: in multi-select mode it toggles the tile under it.
    c.toggleSelection(c.rows()[0].id);
    const QPoint centre = grid->cellRect(1).center().toPoint();
    press(grid->viewport(), centre);
    // The move of 5 and 5 is about 7.1 pixels in a straight line, although the two parts add up to
    // 10. It must count as a tap, so the limit does not apply to the sum.
    moveTo(grid->viewport(), centre + QPoint(5, 5));
    EXPECT_FALSE(c.dragRect().has_value());
    release(grid->viewport(), centre + QPoint(5, 5));
    EXPECT_EQ(c.selection().selectedIds(), (QSet<qint64>{c.rows()[0].id, c.rows()[1].id}));
    // On at the press: with Shift the earlier selection stays; without, the empty band clears it but stays on.
    drag(grid->viewport(), gap, gap + QPoint(0, 20), Qt::ShiftModifier);
    EXPECT_EQ(c.selection().selectedIds().size(), 2);
    drag(grid->viewport(), gap, gap + QPoint(0, 20));
    EXPECT_TRUE(c.selection().selectedIds().isEmpty());
    EXPECT_TRUE(c.selection().multiSelect());
}

TEST_F(MusicListPageTest, ABandHeldAtTheTopEdgeScrollsTheListAndKeepsSelecting) {
    setBulk(300);
    show(false, QSize(1000, 600));
    auto& c = view->controller();
    auto* grid = view->grid();
    ASSERT_EQ(c.rows().size(), 300u);
    auto* bar = grid->verticalScrollBar();
    bar->setValue(bar->maximum());
    const int startScroll = bar->value();
    // The forty ticks below move 400 pixels in all. The start must be well above that, or the bar
    // would stop at zero and the sum would not come out.
    ASSERT_GT(startScroll, 1000);
    // From below the last row upwards, then held 5 pixels below the top edge.
    const QPoint from(int(grid->cellRect(0).center().x()), grid->viewport()->height() - 5);
    press(grid->viewport(), from);
    moveTo(grid->viewport(), QPoint(from.x(), 5));
    const auto firstHits = grid->performHitTest();
    ASSERT_FALSE(firstHits.isEmpty());
    // At 5 pixels from the edge, 25 of the 30 pixels of the zone are used: 12 * 25 / 30 = 10,
    // negative for upwards.
    EXPECT_NEAR(MusicListGrid::autoScrollStep(5, 600), -10, 1e-9);
    // The ticks are called by hand, and no events are processed in between, so the distance
    // scrolled is exact and does not hang on a timer.
    for (int tick = 0; tick < 40; ++tick) grid->autoScrollTick();
    EXPECT_EQ(bar->value(), startScroll - 40 * 10);
    // The band stays fixed to the content: it reaches further up and hits more tiles.
    const auto laterHits = grid->performHitTest();
    // If the band were fixed to the viewport it would keep its size while the list moved beneath
    // it. Being tied to the content, its start stays at the old row and the hits only grow.
    EXPECT_GT(laterHits.size(), firstHits.size());
    EXPECT_TRUE(laterHits.contains(*firstHits.begin()));
    release(grid->viewport(), QPoint(from.x(), 5));
    // The release must keep the ids of the last hit test, including those of tiles that have
    // scrolled out of the viewport.
    EXPECT_EQ(c.selection().selectedIds(), laterHits);
    // Released, the timer moves nothing.
    const int after = bar->value();
    grid->autoScrollTick();
    EXPECT_EQ(bar->value(), after);
}

// The speed rises evenly by 0.4 for each pixel into the zone: 29 gives -0.4, 15 gives -6 and the
// edge itself -12. A pointer outside the viewport, as at 640, is held to 12 and goes no faster.
TEST(MusicListGridTest, AutoScrollStepsWithinThirtyPixelsOfAnEdge) {
    struct Case {
        double y;
        double step;
    } cases[] = {{0, -12}, {15, -6}, {29, -0.4}, {30, 0}, {300, 0}, {570, 0}, {585, 6}, {600, 12}, {640, 12}};
    for (const auto& c : cases) EXPECT_NEAR(MusicListGrid::autoScrollStep(c.y, 600), c.step, 1e-9) << c.y;
}

TEST(MusicListTileCacheTest, RebuildsOnlyForAnotherCountOrWidthAndHitsOnlyOverlaps) {
    music::MusicListTileCache cache;
    std::vector<qint64> ids = {1, 2, 0, 4, 5, 6, 7};
    // sync() tells whether it laid the tiles out anew. The calls below go to another width and
    // back, and each real change must give true.
    EXPECT_TRUE(cache.sync(ids, 300));
    EXPECT_FALSE(cache.sync(ids, 300.001));  // the third decimal does not count
    EXPECT_TRUE(cache.sync(ids, 301));
    EXPECT_TRUE(cache.sync(ids, 300));
    ASSERT_EQ(cache.entries().size(), 6u);  // the entry without an id is placed but never hit
    // Two columns of 132 at 16 and 152; rows 192 apart.
    EXPECT_EQ(cache.entries()[0].rect, QRectF(16, 0, 132, 188));
    EXPECT_EQ(cache.entries()[1].rect, QRectF(152, 0, 132, 188));
    // The index in entries() is not the position in the list. The third id is 0 and gets no entry,
    // but its place in the second row stays empty, so id 4 sits in the right column.
    EXPECT_EQ(cache.entries()[2].rect, QRectF(152, 192, 132, 188));  // id 4 at position 3
    // A shared edge is no hit, an overlap of one pixel is. The band from 187 to 197 takes the last
    // pixel of the first row and the start of the second, while the one from 188 to 192 takes
    // nothing. The band from 500 to 900 meets the rows starting at 384 and 576.
    struct Case {
        QRectF band;
        QSet<qint64> hits;
    } cases[] = {
        {QRectF(20, 10, 10, 10), {1}},
        {QRectF(20, 10, 200, 200), {1, 2, 4}},
        {QRectF(148, 0, 4, 600), {}},          // the gap between the columns: edges only touch
        {QRectF(20, 188, 10, 4), {}},          // between two rows
        {QRectF(20, 187, 200, 10), {1, 2, 4}},
        {QRectF(0, 500, 300, 400), {5, 6, 7}},
        {QRectF(20, 2000, 10, 10), {}},
    };
    for (const auto& c : cases) EXPECT_EQ(cache.hitTest(c.band), c.hits) << c.band.x() << "," << c.band.y();
}

TEST_F(MusicListPageTest, ScreenshotsOfTheGridWithTheBatchBar) {
    struct Case {
        bool favorite;
        ui::NasBrightness brightness;
        QSize size;
        const char* name;
    } cases[] = {{false, ui::NasBrightness::light, {1100, 720}, "music_songs_light_wide"},
                 {false, ui::NasBrightness::dark, {1100, 720}, "music_songs_dark_wide"},
                 {false, ui::NasBrightness::light, {420, 720}, "music_songs_light_compact"},
                 {false, ui::NasBrightness::dark, {420, 720}, "music_songs_dark_compact"},
                 {true, ui::NasBrightness::light, {1100, 720}, "music_favorites_light_wide"},
                 {true, ui::NasBrightness::dark, {1100, 720}, "music_favorites_dark_wide"},
                 {true, ui::NasBrightness::light, {420, 720}, "music_favorites_light_compact"},
                 {true, ui::NasBrightness::dark, {420, 720}, "music_favorites_dark_compact"}};
    for (const auto& c : cases) {
        // Each round builds its own page and host instead of using show(), so neither size nor
        // selection carries over to the next picture.
        view = new MusicListPage(c.favorite, std::make_unique<HandTimer>(searchFire));
        auto host = hostPage(view, c.brightness, c.size);
        ASSERT_TRUE(spinUntil([&] { return !view->controller().loading(); }));
        // Only the songs pages get a selection and with it the batch bar; the favourites are
        // pictured without one.
        if (!c.favorite) view->controller().toggleSelection(view->controller().rows().front().id);
        // The wait gives covers a chance to arrive, but its result is not asserted. The picture is
        // taken in either case.
        spinUntil([&] { return view->grid()->heldThumbnails() > 0; });
        saveScreenshot(*host, QString::fromUtf8(c.name));
    }
}

TEST_F(MusicListPageTest, ScreenshotOfABandBeingDrawnNextToAHoveredTile) {
    show(false, QSize(1100, 720));
    auto* grid = view->grid();
    auto* viewport = grid->viewport();
    // The pointer rests on the sixth tile, then a band is drawn over the first row.
    const QPoint rest = grid->cellRect(5).center().toPoint();
    // No button is held in this event, which is what makes it a hover and not a step of a drag.
    QMouseEvent hover(QEvent::MouseMove, rest, viewport->mapToGlobal(rest), Qt::NoButton, Qt::NoButton, {});
    QApplication::sendEvent(viewport, &hover);
    EXPECT_TRUE(grid->lookOf(5).hovered);
    spinUntil([&] { return grid->heldThumbnails() > 0; });
    QTest::qWait(200);  // the hover growth runs its 160 ms
    saveScreenshot(*window, QStringLiteral("music_songs_light_wide_hover"));
    const QPoint from = (grid->cellRect(0).topLeft() + QPointF(30, 40)).toPoint();
    press(viewport, from);
    // The end lies below the centre of the third tile but still within the first row, so the band
    // covers three tiles and none of the second row.
    moveTo(viewport, (grid->cellRect(2).center() + QPointF(0, 60)).toPoint());
    // The hit test is run directly, so the selection is up to date before it is counted and
    // pictured.
    grid->performHitTest();
    EXPECT_EQ(view->controller().selection().selectedIds().size(), 3);
    spinUntil([&] { return grid->heldThumbnails() > 0; });
    saveScreenshot(*window, QStringLiteral("music_songs_light_wide_band"));
    // The drag is ended before the fixture goes away, so no band is left open.
    release(viewport, (grid->cellRect(2).center() + QPointF(0, 60)).toPoint());
}

}  // namespace
}  // namespace nas::test
