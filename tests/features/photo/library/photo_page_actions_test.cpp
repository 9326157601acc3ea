// What the library page does with one photo and with the selection: the menu, favourites that roll back, the
// favourites page, the selection bar, deleting, and the scan and pruning tasks.
#include "features/photo/library/photo_page.h"
#include "features/photo/library/photo_timeline_model.h"
#include "features/photo/library/photo_timeline_tab.h"
#include "nas_core/detached_task.h"
#include "nas_ui/feedback/nas_titled_dialog.h"
#include "nas_ui/grid/nas_tile_grid.h"
#include "nas_ui/menus/nas_action_sheet.h"
#include "nas_ui/mobile/nas_bulk.h"
#include "../photo_page_fixture.h"
#include "support/server_words.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QRegularExpression>

namespace nas::test {
namespace {

// The tests call the page's own actions and compare three sides: what the page shows, what the
// server's library holds and which requests arrived. Actions that end by themselves go through
// runTask(), which returns when they are done. Actions that stop at a dialog, or whose state in
// between matters, go through runDetached(), and the test then answers or watches them.
class PhotoPageActionsTest : public PhotoPageTest {
protected:
    // The server's library is changed before the page is built, because the page loads as soon as
    // it is hosted. Items 0 to 9 are cleared, so the library needs at least ten, and a favourites
    // page opened this way lists favourites from further down.
    PhotoPage* open(PhotoPageParams params = {}) {
        // The newest photos start as no favourites.
        library([](testserver::PhotoLibrary& l) {
            for (int i = 0; i < 10; ++i) l.items[std::size_t(i)].favorite = false;
        });
        auto* page = host(new PhotoPage(context(), settings.store, params), QSize(1200, 800));
        // Set before a scan or pruning starts, so that their waits already use these times.
        page->setTaskWaitTiming({20ms, 10s});
        settle(page);
        return page;
    }
    // The first page and the further pages have separate flags, and a finished first page can
    // start a further one, so both must be down together. A failed assertion here leaves only this
    // helper, and the calling test goes on.
    void settle(PhotoPage* page) {
        ASSERT_TRUE(spinUntil([&] { return !page->loading() && !page->loadingMore(); }));
        spinFor(20ms);
    }
    // A divider becomes "-", so one comparison of lists checks the labels, their order and the
    // place of the separator.
    static QStringList labels(const std::vector<ui::NasMenuEntry>& entries) {
        QStringList out;
        for (const auto& e : entries) out << (e.isDivider ? QStringLiteral("-") : e.label);
        return out;
    }
    // Reads the server's copy and not the page's, which may run ahead of it while a request is
    // under way. The id must exist, since the result of find() is dereferenced unchecked.
    bool favoriteOnServer(const QString& id) {
        return library([&](testserver::PhotoLibrary& l) { return l.find(id.toStdString())->favorite; });
    }
    // Returns null when no dialog opens in time, which is why callers assert on the result before
    // using it.
    ui::NasTitledDialog* deleteDialog() {
        ui::NasTitledDialog* found = nullptr;
        spinUntil([&] { return (found = openDialog<ui::NasTitledDialog>()) != nullptr; });
        return found;
    }
};

// item is a copy taken while the photo was no favourite, and it stays that way. The later answers
// of _isFavorite(item) therefore come from what the page remembers on top of the item, not from
// the item's own field.
TEST_F(PhotoPageActionsTest, TheMenuFollowsTheFavouriteAndAFailedToggleRollsBack) {
    PhotoPage* page = open();
    const PhotoItem item = page->visibleItems().front();
    ASSERT_FALSE(item.favorite);
    const QStringList plain = labels(page->_photoMenuEntries(item, 0));
    EXPECT_EQ(plain, QStringList({tr("photo.longPress.open"), tr("photo.similar.title"), tr("photo.longPress.save"), tr("photo.longPress.favorite"),
                                  "-", tr("photo.timeline.select"), tr("photo.longPress.delete")}));
    EXPECT_TRUE(page->_photoMenuEntries(item, 0).back().danger);

    runTask(page->_toggleFavorite(item));
    EXPECT_TRUE(page->_isFavorite(item));
    EXPECT_TRUE(favoriteOnServer(item.id));
    // Index 3 is the favourite entry in the list checked above; the same place now offers the
    // opposite action.
    EXPECT_EQ(labels(page->_photoMenuEntries(item, 0))[3], tr("photo.longPress.unfavorite")) << "no reload needed";

    server.addKnob({.pathRegex = "/api/v1/photo/favorite", .status = 500, .body = R"({"code":"DOWN","message":"try later"})"});
    // The page holds true at this point, so this toggle asks for false and fails. Falling back to
    // item.favorite would give false as well; only restoring the state just before the toggle
    // gives true.
    runTask(page->_toggleFavorite(item));
    EXPECT_TRUE(page->_isFavorite(item)) << "back to the state before the toggle";
    EXPECT_TRUE(spinUntil([&] { return snack().contains("try later"); })) << snack().toStdString();

    // The long-press sheet offers the same actions without the separator.
    page->_longPressPhoto(0);
    auto* sheet = openDialog<ui::NasActionSheet>();
    ASSERT_TRUE(sheet);
    // The menu has seven entries, one of them the divider, which leaves six rows.
    EXPECT_EQ(sheet->rowCount(), 6u);
    sheet->reject();
}

TEST_F(PhotoPageActionsTest, OnTheFavouritesPageATileLeavesOnlyIfStillUnfavouritedWhenTheServerConfirms) {
    PhotoPage* page = open({.favoritesOnly = true});
    ASSERT_GE(page->items().size(), 2u);
    const PhotoItem first = page->items()[0], second = page->items()[1];

    runTask(page->_toggleFavorite(first));
    // runTask() returns after the server has confirmed, so the tile must already be gone without a
    // further wait.
    EXPECT_EQ(std::count_if(page->items().begin(), page->items().end(), [&](const PhotoItem& i) { return i.id == first.id; }), 0);

    // Un-favourited and favourited again before the first answer: the tile stays.
    server.addKnob({.pathRegex = "/api/v1/photo/favorite", .latencyMs = 300, .times = 1});
    // Only this first request is delayed, by 300 ms. The second toggle starts about 50 ms later
    // and is answered at once, so the confirmation of the un-favouriting arrives when the page
    // already holds the photo as a favourite again.
    runDetached(page->_toggleFavorite(second));
    spinFor(50ms);
    runTask(page->_toggleFavorite(second));
    // Together with the 50 ms above this passes the 300 ms delay, so the late confirmation has
    // landed before the tiles are counted.
    spinFor(400ms);
    EXPECT_EQ(std::count_if(page->items().begin(), page->items().end(), [&](const PhotoItem& i) { return i.id == second.id; }), 1);
    EXPECT_TRUE(page->_isFavorite(second));
}

// The two photos start from different states that look the same: a carries an override of false
// and b carries none. A rollback that wrote one common value would pass for a and leave a needless
// override on b.
TEST_F(PhotoPageActionsTest, AFailedBatchFavouriteRestoresEachPhotosEarlierState) {
    PhotoPage* page = open();
    const PhotoItem a = page->visibleItems()[0], b = page->visibleItems()[1];
    runTask(page->_toggleFavorite(a));  // a now has an override of true
    runTask(page->_toggleFavorite(a));  // and of false
    ASSERT_FALSE(page->_isFavorite(a));
    page->toggleSelecting();
    page->toggleSelected(a.id);
    page->toggleSelected(b.id);
    server.addKnob({.pathRegex = "/api/v1/photo/favorite", .latencyMs = 200, .status = 500, .body = R"({"code":"DOWN","message":"no"})"});
    // Nothing between this call and the next checks turns the event loop, so they see the state
    // the page sets before the server has answered. The delayed answer then brings the rollback.
    runDetached(page->_batchFavorite());
    EXPECT_TRUE(page->_isFavorite(a)) << "shown at once";
    EXPECT_TRUE(page->_isFavorite(b));
    EXPECT_FALSE(page->selecting());
    EXPECT_TRUE(spinUntil([&] { return !page->_isFavorite(a); })) << "rolled back when the server refused";
    EXPECT_FALSE(page->_isFavorite(b));
    // _isFavorite() gives false both for an override of false and for no override, so the model is
    // asked whether one exists.
    EXPECT_FALSE(page->model()->favoriteOverride(b.id)) << "no override where there was none";

    // The knob has no limit on its uses and would make the next batch fail too. Selection mode
    // ended with the first batch, so it is entered again.
    server.clearKnobs();
    page->toggleSelecting();
    page->toggleSelected(b.id);
    runTask(page->_batchFavorite());
    EXPECT_TRUE(favoriteOnServer(b.id));
    // Only b is in the body, which also shows that the ticks of the failed batch did not carry
    // over.
    EXPECT_EQ(lastBody("/api/v1/photo/favorite"), Json::parse(R"({"ids":[")" + b.id.toStdString() + R"("],"favorite":true})"));
}

TEST_F(PhotoPageActionsTest, TheSelectionBarEnablesItsActionsByTheCount) {
    PhotoPage* page = open();
    page->toggleSelecting();
    // "others" stands for favourite and delete, which need at least one photo; similar needs
    // exactly one.
    struct Case {
        int selected;
        bool similar, others;
    };
    const Case cases[] = {{0, false, false}, {1, true, true}, {2, false, true}};
    // The counts must rise from case to case, because the loop inside adds ticks and removes none.
    // The size of the selection doubles as the next index: with none ticked it takes item 0, with
    // one ticked item 1.
    for (const Case& c : cases) {
        while (int(page->selected().size()) < c.selected) page->toggleSelected(page->visibleItems()[page->selected().size()].id);
        spinFor(10ms);
        auto* bar = page->findChild<QWidget*>(QStringLiteral("photoSelectBar"));
        ASSERT_TRUE(bar && bar->isVisible());
        EXPECT_EQ(bar->findChild<QWidget*>(QStringLiteral("selectSimilar"))->isEnabled(), c.similar) << c.selected;
        EXPECT_EQ(bar->findChild<QWidget*>(QStringLiteral("selectFavorite"))->isEnabled(), c.others) << c.selected;
        EXPECT_EQ(bar->findChild<QWidget*>(QStringLiteral("selectDelete"))->isEnabled(), c.others) << c.selected;
    }
    // Tapping a tile in selection mode ticks it instead of opening it.
    emit page->grid()->tapped(5);
    // Items 0 and 1 are still ticked from the last case, so the tap makes three. The new id being
    // last shows that the selection keeps the order of ticking.
    EXPECT_EQ(page->selected().size(), 3u);
    EXPECT_EQ(page->selected().back(), page->visibleItems()[5].id);
    page->toggleSelecting();
    spinFor(10ms);
    EXPECT_FALSE(page->findChild<QWidget*>(QStringLiteral("photoSelectBar")));
}

TEST_F(PhotoPageActionsTest, SimilarFromTheSelectionBarOpensAGridDialogAndAPreview) {
    PhotoPage* page = open();
    page->toggleSelecting();
    const QString chosen = page->visibleItems()[0].id;
    page->toggleSelected(chosen);
    spinFor(10ms);
    // The button is looked up on each press and not kept, so a bar that was built anew in between
    // does no harm.
    const auto pressSimilar = [&] { page->findChild<QAbstractButton*>(QStringLiteral("selectSimilar"))->click(); };

    // Seventy look-alikes: the dialog shows sixty cells in its fixed grid.
    std::string items;
    // The comma goes before each entry but the first. For i = 3 the entry has the id s3 and the
    // path /pics/look3.jpg, which the preview's title is checked against below.
    for (int i = 0; i < 70; ++i) items += (i ? "," : "") + std::string(R"({"id":"s)") + std::to_string(i) + R"(","path":"/pics/look)" + std::to_string(i) + R"(.jpg","takenAt":1})";
    server.addKnob({.pathRegex = "/api/v1/photo/similar", .status = 200, .body = R"({"items":[)" + items + "]}", .times = 1});
    pressSimilar();
    ui::NasTitledDialog* dialog = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (dialog = openDialog<ui::NasTitledDialog>()) && dialog->objectName() == "similarDialog"; }));
    // The page asks for sixty, and the knob answers with seventy regardless. The sixty cells
    // counted below therefore show that the dialog limits the list itself.
    EXPECT_EQ(requestsMatching("/api/v1/photo/similar").back().target, "/api/v1/photo/similar?id=" + chosen.toStdString() + "&limit=60");
    auto* grid = dialog->findChild<QWidget*>(QStringLiteral("similarDialogGrid"));
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->size(), QSize(720, 480));
    EXPECT_EQ(dialog->findChildren<QAbstractButton*>(QRegularExpression("^similarCell:")).size(), 60);
    EXPECT_FALSE(window->findChild<QWidget*>(QStringLiteral("photoSimilarPage"))) << "a dialog, not the full page";
    auto* cell = dialog->findChild<QAbstractButton*>(QStringLiteral("similarCell:3"));
    EXPECT_LE(cell->width(), 160);
    EXPECT_EQ(cell->width(), cell->height());
    cell->click();
    QWidget* preview = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (preview = window->findChild<QWidget*>(QStringLiteral("photoPathPreview"))) != nullptr; }));
    EXPECT_EQ(preview->findChild<QLabel*>(QStringLiteral("previewTitle"))->text(), "look3.jpg");
    EXPECT_FALSE(openDialog<ui::NasTitledDialog>()) << "the dialog closed first";
    preview->findChild<QAbstractButton*>(QStringLiteral("previewBack"))->click();
    EXPECT_TRUE(spinUntil([&] {
        // A widget released with deleteLater() goes away only when its DeferredDelete event is
        // delivered, which nested event processing may hold back. Sending those events on each
        // poll lets the search see the preview gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !window->findChild<QWidget*>(QStringLiteral("photoPathPreview"));
    }));

    // No look-alikes, then a failure: each told as a snack; the selection stays.
    server.addKnob({.pathRegex = "/api/v1/photo/similar", .status = 200, .body = R"({"items":[]})", .times = 1});
    pressSimilar();
    EXPECT_TRUE(waitSnack(tr("photo.similar.empty")));
    server.addKnob({.pathRegex = "/api/v1/photo/similar", .status = 500, .body = R"({"code":"DOWN","message":"no index"})", .times = 1});
    pressSimilar();
    EXPECT_TRUE(waitSnack(toldByServer(500, "no index")));
    EXPECT_TRUE(page->selecting());
    EXPECT_EQ(page->selected(), QStringList{chosen});
}

TEST_F(PhotoPageActionsTest, OnCompactWidthsTheShellsBulkBarCarriesTheSelection) {
    ui::NasBulkController controller;
    auto* page = host(new PhotoPage(context(), settings.store), QSize(420, 800));
    // Installed after the page was hosted but before selecting starts; the page has to find the
    // controller by the time it has a selection to offer.
    ui::NasBulkScope::install(window.get(), &controller);
    settle(page);
    page->toggleSelecting();
    ASSERT_TRUE(spinUntil([&] { return controller.spec().has_value(); }));
    EXPECT_FALSE(page->findChild<QWidget*>(QStringLiteral("photoSelectBar"))) << "no selection bar of its own when compact";
    page->toggleSelected(page->visibleItems()[0].id);
    // The bar's description can be withdrawn or replaced while polling, so its presence is checked
    // again before it is read. The first action becomes enabled once a photo is ticked.
    ASSERT_TRUE(spinUntil([&] { return controller.spec() && controller.spec()->actions[0].enabled; }));
    EXPECT_EQ(controller.spec()->actions.size(), 4u);
    // Cancelling from the shell ends selection mode within the call, while the bar's description
    // is taken back later. Hence a plain check for the one and a wait for the other.
    controller.spec()->onCancel();
    EXPECT_FALSE(page->selecting());
    EXPECT_TRUE(spinUntil([&] { return !controller.spec().has_value(); }));
    window.reset();
    EXPECT_FALSE(controller.spec());

    // The timeline tab gives the bulk bar the chips' place while a selection is shown.
    auto* tab = host(new PhotoTimelineTab(context(), settings.store), QSize(420, 800));
    ui::NasBulkScope::install(window.get(), &controller);
    // Built again (wide, then compact) now that the shell's bulk bar is there.
    window->resize(1200, 800);
    // Without event processing between the two resizes the tab could go from compact to compact
    // and keep its old pages. The page and the chips are looked up only after this, since the
    // rebuild replaces them.
    spinFor(30ms);
    window->resize(420, 800);
    spinFor(30ms);
    auto* all = qobject_cast<PhotoPage*>(tab->pageOf(PhotoTimelineTab::Mode::all));
    ASSERT_TRUE(all);
    settle(all);
    auto* chips = tab->findChild<QWidget*>(QStringLiteral("timeline-chips"));
    ASSERT_TRUE(chips);
    EXPECT_TRUE(chips->isVisible());
    all->toggleSelecting();
    ASSERT_TRUE(spinUntil([&] { return !chips->isVisible(); }));
    all->toggleSelecting();
    EXPECT_TRUE(spinUntil([&] { return chips->isVisible(); }));
}

TEST_F(PhotoPageActionsTest, DeletingAsksFirstAndSendsToTrashOnlyWhenTicked) {
    PhotoPage* page = open();
    const PhotoItem keep = page->visibleItems()[0], gone = page->visibleItems()[1];
    page->toggleSelecting();
    page->toggleSelected(keep.id);
    // "delete" from the menu makes its photo the only one selected.
    page->_photoAction(QStringLiteral("delete"), gone, 1);
    ui::NasTitledDialog* dialog = deleteDialog();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(spinUntil([&] { return dialog->body()->width() >= 300; })) << "the question has room: " << dialog->body()->width();
    EXPECT_EQ(page->selected(), QStringList{gone.id});
    dialog->reject();
    spinFor(30ms);
    EXPECT_TRUE(page->selecting()) << "cancel keeps selection mode";
    EXPECT_EQ(page->selected(), QStringList{gone.id});
    EXPECT_EQ(requestsTo("/api/v1/photo/delete"), 0);

    // The cancelled dialog left gone as the one ticked photo, so this deletes it without ticking
    // anything again.
    runDetached(page->_deleteSelected());
    dialog = deleteDialog();
    ASSERT_TRUE(dialog);
    click(dialog, "deleteConfirm");
    ASSERT_TRUE(spinUntil([&] { return requestsTo("/api/v1/photo/delete") == 1; }));
    // The box was not touched, so false is what the dialog sends by default.
    EXPECT_EQ(lastBody("/api/v1/photo/delete"), Json::parse(R"({"ids":[")" + gone.id.toStdString() + R"("],"toTrash":false})"));
    EXPECT_TRUE(spinUntil([&] { return !page->selecting(); })) << "a confirmed delete ends selection mode";
    EXPECT_TRUE(waitSnack("Deleted 1 item"));
    // The delete changes the list, so the page must finish loading before the next selection. keep
    // is a copy and stays usable across the reload.
    settle(page);

    page->toggleSelecting();
    page->toggleSelected(keep.id);
    runDetached(page->_deleteSelected());
    dialog = deleteDialog();
    ASSERT_TRUE(dialog);
    dialog->findChild<QCheckBox*>(QStringLiteral("deleteToTrash"))->setChecked(true);
    click(dialog, "deleteConfirm");
    ASSERT_TRUE(spinUntil([&] { return requestsTo("/api/v1/photo/delete") == 2; }));
    EXPECT_EQ(lastBody("/api/v1/photo/delete")["toTrash"], true);
}

TEST_F(PhotoPageActionsTest, ScanAndPruneWaitForTheirTaskAndReloadThePage) {
    PhotoPage* page = open();
    // Opening the page already asks for the statistics, so the reload is measured against this
    // count and not against zero.
    const int statsBefore = requestsTo("/api/v1/photo/stats");
    // Run detached because the task lasts until the scan is over, and the snack about queueing has
    // to be seen before the one about finishing.
    runDetached(page->_scan());
    EXPECT_TRUE(waitSnack(tr("photo.scanQueued")));
    EXPECT_EQ(lastBody("/api/v1/photo/scan/task"), Json::object());
    ASSERT_TRUE(waitSnack(tr("photo.scanFinished")));
    EXPECT_GT(requestsTo("/api/v1/photo/stats"), statsBefore) << "the whole page reloaded";

    // Pruning asks first; cancelling sends nothing.
    runDetached(page->_pruneMissing());
    ASSERT_TRUE(spinUntil([&] { return confirmDialog() != nullptr; }));
    confirmDialog()->cancelButton()->click();
    spinFor(30ms);
    // The one request is the scan from above; the cancelled pruning added none. Both use the same
    // address and differ in the body: an empty object scans, "prune": true prunes.
    EXPECT_EQ(requestsTo("/api/v1/photo/scan/task"), 1);
    runDetached(page->_pruneMissing());
    ASSERT_TRUE(spinUntil([&] { return confirmDialog() != nullptr; }));
    confirmDialog()->confirmButton()->click();
    ASSERT_TRUE(spinUntil([&] { return requestsTo("/api/v1/photo/scan/task") == 2; }));
    EXPECT_EQ(lastBody("/api/v1/photo/scan/task"), Json::parse(R"({"prune":true})"));

    server.addKnob({.pathRegex = "/api/v1/photo/scan/task", .status = 503, .body = R"({"code":"BUSY","message":"indexer asleep"})"});
    // This time the request itself is refused, so there is no task to wait for, and the server's
    // message has to reach the snack.
    runDetached(page->_scan());
    ASSERT_TRUE(spinUntil([&] { return snack().contains("indexer asleep"); })) << snack().toStdString();
}

}  // namespace
}  // namespace nas::test
