// The album page: its first 200 photos, the empty and error states, the cover badge and sheet, favourites that
// roll back, removal, and the viewer over the loaded photos; and the album view opening it.
#include "features/photo/library/albums/photo_album_detail_page.h"
#include "features/photo/library/photo_page.h"
#include "features/photo/shared/photo_viewer_page.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/grid/nas_tile_grid.h"
#include "nas_ui/menus/nas_action_sheet.h"
#include "nas_ui/menus/nas_context_menu.h"
#include "shell/full_window_route.h"
#include "photo_albums_fixture.h"
#include "support/server_words.h"

#include <QScrollBar>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QAbstractButton>
#include <QLabel>

namespace nas::test {
namespace {

// Opens an album page on a copy of one of the test server's albums and checks what it shows and
// sends. Tests change the server's albums or add failing knobs first, then open() waits for the
// photos. After that they act through the sheet, the menu, clicks on the grid or the page's own
// tasks, and compare the page with the requests and with the server's library. The last test comes
// in through the album list instead.
class PhotoAlbumDetailTest : public PhotoAlbumsTest {
protected:
    // Builds the album the page is given from the server's own record. Description and cover are
    // set only if the record has them, so an automatic cover stays without an id. An unknown id
    // gives an empty album.
    PhotoAlbum seeded(const char* id) {
        return photoState([&](testserver::photo::PhotoState& s) {
            for (const auto& a : s.albums)
                if (a.id == id) {
                    PhotoAlbum album;
                    album.id = QString::fromStdString(a.id);
                    album.name = QString::fromStdString(a.name);
                    if (a.description) album.description = QString::fromStdString(*a.description);
                    if (a.coverItemId) album.coverItemId = QString::fromStdString(*a.coverItemId);
                    return album;
                }
            return PhotoAlbum{};
        });
    }
    // Once the load has ended, a short spin lets the grid lay itself out, since some tests click
    // at cell positions.
    PhotoAlbumDetailPage* open(const char* id) {
        auto* page = host(new PhotoAlbumDetailPage(context(), seeded(id)), QSize(1100, 760));
        EXPECT_TRUE(spinUntil([&] { return !page->loading(); }));
        spinFor(20ms);
        return page;
    }
    // Turns what is on screen into one word. No visible state widget means the grid; a state
    // widget that is neither an error nor an empty state counts as loading.
    QString body(PhotoAlbumDetailPage* page) {
        auto* state = page->findChild<QWidget*>(QStringLiteral("albumState"));
        if (!state || !state->isVisible()) return QStringLiteral("grid");
        if (qobject_cast<ui::NasErrorState*>(state)) return QStringLiteral("error");
        if (qobject_cast<ui::NasEmptyState*>(state)) return QStringLiteral("empty");
        return QStringLiteral("loading");
    }
    // Opens the sheet by the page's own method and waits for it; gives null if none appears in
    // time.
    ui::NasActionSheet* sheetOf(PhotoAlbumDetailPage* page, int index) {
        page->_photoMenu(index);
        ui::NasActionSheet* sheet = nullptr;
        spinUntil([&] { return (sheet = openDialog<ui::NasActionSheet>()) != nullptr; });
        return sheet;
    }
    // Row 0 of the sheet is the cover choice. Its label tells whether the row is enabled, because
    // a disabled parent widget disables its children.
    bool coverRowEnabled(PhotoAlbumDetailPage* page, int index) {
        ui::NasActionSheet* sheet = sheetOf(page, index);
        EXPECT_TRUE(sheet);
        auto* row = sheet ? sheet->findChild<QWidget*>(QStringLiteral("sheetRow:0")) : nullptr;
        const bool enabled = row && row->findChild<QLabel*>()->isEnabled();
        // The sheet is closed and given time to go away, so the next sheetOf() does not find this
        // one.
        sheet->reject();
        spinFor(20ms);
        return enabled;
    }
};

TEST_F(PhotoAlbumDetailTest, AnAlbumShowsItsFirst200PhotosInTheServersOrder) {
    // A rule over all time takes in the whole library.
    photoState([](testserver::photo::PhotoState& s) { s.albums[3].rules = Json::array({{{"kind", "date"}, {"from", 0}, {"to", 4102444800LL}}}); });
    const std::size_t libraryCount = library([](testserver::PhotoLibrary& l) { return l.items.size(); });
    // With 200 photos or fewer the limit would never cut, and the count below would prove nothing.
    ASSERT_GT(libraryCount, 200u);
    PhotoAlbumDetailPage* page = open("album-seed-4");
    EXPECT_EQ(page->items().size(), 200u);
    EXPECT_EQ(body(page), "grid");
    const auto asked = requestsMatching("/api/v1/photo/albums/items");
    // Exactly one request: the page does not go on to fetch the photos after the first 200.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked.front().target.find("limit=200"), std::string::npos) << asked.front().target;
    EXPECT_FALSE(page->coverItemId()) << "an automatic cover has no badge";
}

TEST_F(PhotoAlbumDetailTest, EmptyAndFailedLoadsShowTheirStatesAndRetryLoadsAgain) {
    // Fails a single time, so the retry reaches the real answer. This album has no photos as
    // seeded, which brings the empty state.
    server.addKnob({.pathRegex = "/api/v1/photo/albums/items", .status = 500, .body = R"({"code":"DOWN","message":"shelf jammed"})", .times = 1});
    PhotoAlbumDetailPage* page = open("album-seed-4");
    ASSERT_EQ(body(page), "error");
    EXPECT_TRUE(page->error()->contains("shelf jammed"));
    auto* error = page->findChild<ui::NasErrorState*>(QStringLiteral("albumState"));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->retryButton()->text(), nas::tr(QStringLiteral("common.retry")));
    error->retryButton()->click();
    // Waits for both conditions, because straight after the click the page can still show the
    // state from before.
    ASSERT_TRUE(spinUntil([&] { return !page->loading() && body(page) == "empty"; }));
    EXPECT_FALSE(page->error());
}

// Moves the cover from the first photo to the third. Only the current cover's row is disabled, so
// the two rows swap: photo 2 can no longer be chosen and photo 0 can.
TEST_F(PhotoAlbumDetailTest, TheCoverBadgeMovesWithSetCoverAndItsRowIsDisabledForTheCover) {
    PhotoAlbumDetailPage* page = open("album-seed-1");
    ASSERT_EQ(page->items().size(), 6u);
    ASSERT_EQ(page->coverItemId(), page->items()[0].id);
    EXPECT_FALSE(coverRowEnabled(page, 0));
    EXPECT_TRUE(coverRowEnabled(page, 2));

    ui::NasActionSheet* sheet = sheetOf(page, 2);  // rows: cover, favourite, remove
    ASSERT_TRUE(sheet);
    sheet->choose(0);
    // The badge follows the page's coverItemId, which is awaited because the sheet only starts the
    // change.
    ASSERT_TRUE(spinUntil([&] { return page->coverItemId() == page->items()[2].id; }));
    EXPECT_EQ(lastBody("/api/v1/photo/albums/update"), Json({{"albumId", "album-seed-1"}, {"coverItemId", page->items()[2].id.toStdString()}}));
    EXPECT_TRUE(waitSnack(tr("photo.album.coverSet")));
    EXPECT_FALSE(coverRowEnabled(page, 2));
    EXPECT_TRUE(coverRowEnabled(page, 0));

    // A refused cover change leaves the badge where it was.
    server.addKnob({.pathRegex = "/api/v1/photo/albums/update", .status = 500, .body = R"({"code":"DOWN","message":"read only"})"});
    // Called directly, without the sheet, so that the refused request has ended before the badge
    // is checked.
    runTask(page->_setCover(page->items()[4]));
    EXPECT_EQ(page->coverItemId(), page->items()[2].id);
    EXPECT_TRUE(waitSnack(tr("common.saveFailed", {{"error", toldByServer(500, "read only")}})));
}

// A right click on a photo opens its choices as a menu at the pointer (the sheet is for a long press).
TEST_F(PhotoAlbumDetailTest, ARightClickOpensTheMenuAtThePointer) {
    PhotoAlbumDetailPage* page = open("album-seed-1");
    ASSERT_EQ(page->items().size(), 6u);
    ui::NasTileGrid* grid = page->findChild<ui::NasTileGrid*>();
    ASSERT_TRUE(grid);
    const QPoint at = grid->cellRect(3).center().toPoint();
    // The event carries the place twice, in the viewport and on the screen; the screen position is
    // what the menu is measured against below.
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(grid->viewport(), &click);
    ui::NasMenuPopup* menu = nullptr;
    // The popup is looked up by name among the page's children and must be visible, as a hidden
    // one would not count as open.
    ASSERT_TRUE(spinUntil([&] { return (menu = page->findChild<ui::NasMenuPopup*>("albumPhotoMenu")) != nullptr && menu->isVisible(); }));
    EXPECT_FALSE(openDialog<ui::NasActionSheet>()) << "no sheet in the window's middle";
    const QPoint pointer = grid->viewport()->mapToGlobal(at);
    // The distance is the sum of both offsets, so a menu 15 pixels to the right and 10 below
    // counts 25 and passes.
    EXPECT_LE((menu->geometry().topLeft() - pointer).manhattanLength(), 40)
        << "the menu opens at " << menu->geometry().x() << "," << menu->geometry().y() << ", the pointer is at " << pointer.x() << "," << pointer.y();
    menu->activate(0);  // set as cover
    ASSERT_TRUE(spinUntil([&] { return page->coverItemId() == page->items()[3].id; }));
}

// Checks both ends of a favourite change: the page flips it before the server has answered and
// flips it back on a refusal, while a success also reaches the library.
TEST_F(PhotoAlbumDetailTest, AFavouriteShowsAtOnceAndARefusalRestoresIt) {
    PhotoAlbumDetailPage* page = open("album-seed-1");
    const PhotoItem item = page->items()[1];
    const bool was = page->_isFav(item);
    // The delay of 150 ms keeps the refusal away long enough for the flipped state to be seen.
    server.addKnob({.pathRegex = "/api/v1/photo/favorite", .latencyMs = 150, .status = 500, .body = R"({"code":"DOWN","message":"no hearts today"})"});
    // Started without waiting: runTask would return only after the refusal, when the flip has
    // already been undone.
    runDetached(page->_toggleFav(item));
    EXPECT_EQ(page->_isFav(item), !was) << "shown at once";
    ASSERT_TRUE(spinUntil([&] { return page->_isFav(item) == was; }));
    EXPECT_TRUE(waitSnack(toldByServer(500, "no hearts today")) || snack().contains("no hearts today"));

    // The knob has no limit of its own and would refuse the second attempt too.
    server.clearKnobs();
    runTask(page->_toggleFav(item));
    EXPECT_EQ(page->_isFav(item), !was);
    // Reads the server's own record, so a flip on the page alone would not be enough.
    EXPECT_EQ(library([&](testserver::PhotoLibrary& l) { return l.find(item.id.toStdString())->favorite; }), !was);
}

// Empties an album of two photos step by step. A refused removal keeps both photos and does not
// read the list again; each successful one reloads it.
TEST_F(PhotoAlbumDetailTest, RemovingReloadsAndTheLastRemovalLeadsToTheEmptyState) {
    PhotoAlbumDetailPage* page = open("album-seed-3");
    ASSERT_EQ(page->items().size(), 2u);
    server.addKnob({.pathRegex = "/api/v1/photo/albums/remove", .status = 500, .body = R"({"code":"DOWN","message":"stuck"})", .times = 1});
    runTask(page->_remove(page->items()[0]));
    EXPECT_TRUE(waitSnack(tr("photo.removeFailed", {{"error", toldByServer(500, "stuck")}})));
    EXPECT_EQ(page->items().size(), 2u);
    // The one request is the load from open().
    EXPECT_EQ(requestsTo("/api/v1/photo/albums/items"), 1) << "no reload after a failure";

    runTask(page->_remove(page->items()[0]));
    ASSERT_TRUE(spinUntil([&] { return !page->loading() && page->items().size() == 1u; }));
    // Index 0 is now the photo that was left, because the list has been read again.
    runTask(page->_remove(page->items()[0]));
    ASSERT_TRUE(spinUntil([&] { return !page->loading() && body(page) == "empty"; }));
    // Taking a photo out of an album must not mark it as trashed in the library.
    EXPECT_EQ(library([](testserver::PhotoLibrary& l) { return l.items[10].trashed; }), false) << "the photo stays in the library";
}

// One cell answers clicks in two ways: its top right corner toggles the favourite, the rest opens
// the viewer.
TEST_F(PhotoAlbumDetailTest, ATapOpensTheViewerAtThatPhotoAndTheHeartTogglesTheFavourite) {
    PhotoAlbumDetailPage* page = open("album-seed-1");
    ui::NasTileGrid* grid = page->grid();
    // Cell positions are those of the whole content, so the scroll offset is taken off to get a
    // point in the viewport.
    const QRectF cell = grid->cellRect(3).translated(0, -grid->verticalScrollBar()->value());
    const PhotoItem item = page->items()[3];
    const bool was = page->_isFav(item);
    // The heart is hit 16 pixels in from the right and the top edge: in a cell whose right edge is
    // at 200 and top at 0, the click lands at 184, 16.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(int(cell.right()) - 16, int(cell.top()) + 16));
    ASSERT_TRUE(spinUntil([&] { return page->_isFav(item) != was; }));
    // The click on the heart must stop there and not open the viewer as well.
    EXPECT_FALSE(FullWindowRoute::of(page) && qobject_cast<PhotoViewerPage*>(FullWindowRoute::of(page)->page()));

    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center().toPoint());
    PhotoViewerPage* viewer = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (viewer = window->findChild<PhotoViewerPage*>()) != nullptr; }));
    EXPECT_EQ(viewer->index(), 3);
    // The viewer gets all six loaded photos, not just the one that was tapped, so the user can
    // move on from index 3.
    EXPECT_EQ(viewer->items().size(), 6u);
}

// A change made inside an album has to show in the list behind it. The album drops from two photos
// to one, and closing it must set off one new read of the list.
TEST_F(PhotoAlbumDetailTest, TheAlbumViewOpensAnAlbumAndFetchesTheListWhenItCloses) {
    auto* albums = host(new PhotoPage(context(), settings.store, {.view = PhotoPageView::album}), QSize(1100, 760));
    ASSERT_TRUE(spinUntil([&] { return !albums->loading(); }));
    auto* row = albums->findChild<QAbstractButton*>(QStringLiteral("albumRow:album-seed-3"));
    ASSERT_TRUE(row);
    row->click();
    PhotoAlbumDetailPage* page = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (page = window->findChild<PhotoAlbumDetailPage*>()) != nullptr && !page->loading(); }));
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("albumTitle"))->text(), "Garden");
    // An album without a description gets no label at all, not an empty one.
    EXPECT_FALSE(page->findChild<QLabel*>(QStringLiteral("albumDescription")));
    runTask(page->_remove(page->items()[0]));
    // Forgets the requests made so far, so the count below starts at the moment of closing.
    server.clearRequests();
    page->findChild<QAbstractButton*>(QStringLiteral("albumBack"))->click();
    ASSERT_TRUE(spinUntil([&] { return requestsTo("/api/v1/photo/albums") == 1; }));
    // The request being sent does not mean that its answer is in, so the new number is awaited
    // separately.
    EXPECT_TRUE(spinUntil([&] { return albums->albums()[2].items == 1; }));
}

}  // namespace
}  // namespace nas::test
