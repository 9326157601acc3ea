// The album view of the library page: the list and its move buttons, reordering one move at a time, creating
// (with a description, and when only the refresh after it fails), editing, deleting, overlapping refreshes, and
// adding the selected photos to an album.
#include "features/photo/library/albums/photo_album_pane.h"
#include "features/photo/library/photo_page.h"
#include "nas_core/detached_task.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/menus/nas_context_menu.h"
#include "photo_albums_fixture.h"
#include "support/server_words.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

namespace nas::test {
namespace {

// Opens a real library page against the test server, which starts with four albums, album-seed-1
// to album-seed-4. Tests either wait for a page coroutine with runTask or start it with
// runDetached when they must act while it is still running.
class PhotoAlbumPaneTest : public PhotoAlbumsTest {
protected:
    PhotoPage* open(PhotoPageView view = PhotoPageView::album) {
        auto* page = host(new PhotoPage(context(), settings.store, {.view = view}), QSize(1000, 760));
        // EXPECT and not ASSERT, because ASSERT needs a function that returns void.
        EXPECT_TRUE(spinUntil([&] { return !page->loading(); }));
        spinFor(20ms);
        return page;
    }
    QWidget* row(PhotoPage* page, const QString& id) { return page->findChild<QWidget*>(QStringLiteral("albumRow:") + id); }
    // The row and the button must exist, since neither lookup is checked for null; a test that
    // isn't sure of the row checks it first.
    bool enabled(PhotoPage* page, const QString& id, const char* button) {
        return row(page, id)->findChild<QWidget*>(QLatin1String(button))->isEnabled();
    }
    // Turns each update into "id=sortOrder", such as "album-seed-1=10", in the order sent, so one
    // comparison covers which albums were written, in what order and with which numbers. It also
    // checks that a reorder sends no other field, which could overwrite a name or description.
    static std::vector<std::string> orderSent(const std::vector<testserver::RecordedRequest>& updates) {
        std::vector<std::string> out;
        for (const auto& r : updates) {
            const Json body = Json::parse(r.body);
            out.push_back(body["albumId"].get<std::string>() + "=" + std::to_string(body["sortOrder"].get<int>()));
            EXPECT_EQ(body.size(), 2u) << "albumId and sortOrder only";
        }
        return out;
    }
};

// With the server away the album view tells the failure (not "no albums yet"), and its retry reads the list again.
TEST_F(PhotoAlbumPaneTest, AFailedReadIsToldAndRetryRecovers) {
    // The pattern covers every photo request, so the timeline's reads fail along with the album
    // list.
    server.addKnob({.pathRegex = "/api/v1/photo/.*", .status = 500, .body = R"({"code":"x","message":"library offline"})"});
    PhotoPage* page = open();
    ui::NasErrorState* error = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (error = page->findChild<ui::NasErrorState*>(QStringLiteral("albumError"))) != nullptr; }));
    EXPECT_FALSE(page->findChild<QWidget*>(QStringLiteral("albumEmpty")));
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->message(), toldByServer(500, "library offline"));
    server.clearKnobs();
    error->retryButton()->click();
    // The row is back and the error is gone, so the retry replaced the error view instead of
    // adding the list next to it.
    ASSERT_TRUE(spinUntil([&] { return row(page, QStringLiteral("album-seed-1")) != nullptr; }));
    EXPECT_FALSE(page->findChild<ui::NasErrorState*>(QStringLiteral("albumError")));
}

// The refresh button (as a pull) pressed while the server fails says why, and the list on screen stays.
TEST_F(PhotoAlbumPaneTest, ARefreshAskedForWhileTheServerFailsSaysWhyAndKeepsTheList) {
    // The page loads while the server still works, so there is a list on screen that the failing
    // refresh could lose.
    PhotoPage* page = open();
    ASSERT_TRUE(row(page, QStringLiteral("album-seed-1")));
    server.addKnob({.pathRegex = "/api/v1/photo/albums.*", .status = 500, .body = R"({"code":"x","message":"library offline"})"});
    click(page, QStringLiteral("albumRefresh"));
    EXPECT_TRUE(spinUntil([&] { return snack().contains(QStringLiteral("library offline")); })) << snack().toStdString();
    EXPECT_TRUE(row(page, QStringLiteral("album-seed-1"))) << "the list went";
}

TEST_F(PhotoAlbumPaneTest, TheListShowsEachAlbumAndOnlyMovesThatStayInside) {
    PhotoPage* page = open();
    ASSERT_EQ(idsOf(page->albums()), (std::vector<std::string>{"album-seed-1", "album-seed-2", "album-seed-3", "album-seed-4"}));
    EXPECT_FALSE(page->findChild<QWidget*>(QStringLiteral("photoGrid"))->isVisible()) << "the album view hides the timeline";
    struct Case {
        const char* id;
        bool up, down, sparkle;
        QString subtitle;
    };
    // The first album can't go up and the last can't go down, while one in the middle can do both.
    // The subtitle is the photo count, followed by the description only when there is one. The
    // second album's count is read from the page because that album has a rule, so no fixed number
    // is written here.
    const Case cases[] = {
        {"album-seed-1", false, true, false, tr("photo.count", {{"count", "6"}}) + "  ·  Two weeks by the lakes"},
        {"album-seed-2", true, true, true, tr("photo.count", {{"count", QString::number(page->albums()[1].items)}})},
        {"album-seed-4", true, false, false, tr("photo.count", {{"count", "0"}})},
    };
    for (const Case& c : cases) {
        QWidget* r = row(page, QLatin1String(c.id));
        ASSERT_TRUE(r) << c.id;
        EXPECT_EQ(enabled(page, QLatin1String(c.id), "albumUp"), c.up) << c.id;
        EXPECT_EQ(enabled(page, QLatin1String(c.id), "albumDown"), c.down) << c.id;
        // The mark is looked for as a widget: an album without rules has none at all, not a hidden
        // one.
        EXPECT_EQ(r->findChild<QWidget*>(QStringLiteral("albumRulesMark")) != nullptr, c.sparkle) << c.id;
        EXPECT_EQ(r->findChild<QLabel*>(QStringLiteral("albumSubtitle"))->text(), c.subtitle) << c.id;
    }

    // A single album can move nowhere; none at all shows the empty state.
    photoState([](testserver::photo::PhotoState& s) { s.albums.resize(1); });
    // The state was changed on the server directly, so the page learns of it only through a
    // refresh.
    runTask(page->_refreshAlbums());
    EXPECT_FALSE(enabled(page, "album-seed-1", "albumUp"));
    EXPECT_FALSE(enabled(page, "album-seed-1", "albumDown"));
    photoState([](testserver::photo::PhotoState& s) { s.albums.clear(); });
    // This refresh goes through the button, which gives the test no task to wait for, hence the
    // wait for the empty state.
    page->findChild<QAbstractButton*>(QStringLiteral("albumRefresh"))->click();
    EXPECT_TRUE(spinUntil([&] { return page->findChild<ui::NasEmptyState*>(QStringLiteral("albumEmpty")) != nullptr; }));
}

TEST_F(PhotoAlbumPaneTest, AMoveWritesEveryAlbumInTheNewOrderAndOnlyOneReorderRunsAtATime) {
    // A fifth album, so that the second move below concerns albums the first one leaves in place.
    addAlbums(1);
    PhotoPage* page = open();
    ASSERT_EQ(page->albums().size(), 5u);
    // Drops the requests made while opening the page; the counts below then belong to the move
    // alone.
    server.clearRequests();
    // Each update takes at least 60 ms, so the reorder is still running when the buttons are
    // checked and the second move is tried.
    server.addKnob({.pathRegex = "/api/v1/photo/albums/update", .latencyMs = 60});
    runDetached(page->_moveAlbum(page->albums()[2], -1));
    // Checked straight after the start: the flag has to be set before the first update is
    // answered, or a second move could slip in.
    ASSERT_TRUE(page->reordering());
    spinFor(10ms);
    EXPECT_FALSE(enabled(page, "album-seed-3", "albumUp")) << "the move buttons wait for the updates";
    EXPECT_FALSE(enabled(page, "album-seed-1", "albumDown"));
    runDetached(page->_moveAlbum(page->albums()[4], -1));  // ignored while the first runs
    // Five delayed updates take 300 ms or more, so this wait gets a generous limit.
    ASSERT_TRUE(spinUntil([&] { return !page->reordering(); }, 10s));

    // Every album is written, also those that kept their place, with its position times ten
    // counted from one: index 0 gives 10, index 4 gives 50. Had the second move run, album-x1
    // would have ended up before album-seed-4.
    EXPECT_EQ(orderSent(requestsMatching("/api/v1/photo/albums/update")),
              (std::vector<std::string>{"album-seed-1=10", "album-seed-3=20", "album-seed-2=30", "album-seed-4=40", "album-x1=50"}));
    EXPECT_EQ(requestsTo("/api/v1/photo/albums"), 1) << "one list request after the updates";
    EXPECT_EQ(idsOf(page->albums()), (std::vector<std::string>{"album-seed-1", "album-seed-3", "album-seed-2", "album-seed-4", "album-x1"}));
    EXPECT_TRUE(enabled(page, "album-seed-3", "albumUp"));
}

TEST_F(PhotoAlbumPaneTest, AFailedUpdateStopsTheReorderAndTheListShowsTheServersOrder) {
    PhotoPage* page = open();
    server.clearRequests();
    // The first update fails: nothing more is sent.
    server.addKnob({.pathRegex = "/api/v1/photo/albums/update", .status = 500, .body = R"({"code":"DOWN","message":"disk busy"})", .times = 1});
    // Only the first update is set to fail, so a page that carried on would get the others
    // through. Four albums would mean four updates; a count of one shows that it stopped.
    runTask(page->_moveAlbum(page->albums()[1], -1));
    EXPECT_EQ(requestsTo("/api/v1/photo/albums/update"), 1) << "stops at the first failure";
    EXPECT_EQ(requestsTo("/api/v1/photo/albums"), 1) << "and still fetches the list";
    EXPECT_TRUE(waitSnack(tr("common.saveFailed", {{"error", toldByServer(500, "disk busy")}}))) << snack().toStdString();
    EXPECT_FALSE(page->reordering());
    // The failed move may not leave the attempted order on screen, so the list is compared with
    // what the server holds.
    EXPECT_EQ(idsOf(page->albums()), serverOrder());

    // The list shows the server's order, also when it is not the one on screen before the move.
    server.clearKnobs();
    server.addKnob({.pathRegex = "/api/v1/photo/albums/update", .status = 500, .body = R"({"code":"DOWN","message":"disk busy"})", .times = 1});
    // Only the server's copy changes; the page still holds its old list when the move starts.
    photoState([](testserver::photo::PhotoState& s) { s.albums[1].sortOrder = 5; });  // the server changed meanwhile
    runTask(page->_moveAlbum(page->albums()[3], -1));
    EXPECT_EQ(idsOf(page->albums()), serverOrder()) << "the list follows the server, not the attempted order";
}

TEST_F(PhotoAlbumPaneTest, CreatingSendsTheNameAndRulesThenTheDescriptionAsAnUpdate) {
    PhotoPage* page = open();
    // The outer optional tells whether the coroutine has finished, the inner one whether it
    // returned an album.
    std::optional<std::optional<PhotoAlbum>> created;
    // Kept as a named local because the coroutine uses the captures through this lambda after each
    // call has returned.
    const auto create = [&]() -> QCoro::Task<void> { created = co_await page->_createAlbum(); };
    server.clearRequests();

    runDetached(create());
    submitAlbumDialog(QStringLiteral("  Hiking  "));
    ASSERT_TRUE(spinUntil([&] { return created.has_value(); }));
    ASSERT_TRUE(*created);
    // The name is trimmed, and fields without content are left out of the request, rules among
    // them.
    EXPECT_EQ(lastBody("/api/v1/photo/albums"), Json::parse(R"({"name":"Hiking"})")) << "no itemIds and no coverItemId";
    EXPECT_EQ(requestsTo("/api/v1/photo/albums/update"), 0) << "nothing to add without a description";

    created.reset();
    runDetached(create());
    submitAlbumDialog(QStringLiteral("Lake"), QStringLiteral(" Ripples & reeds "));
    ASSERT_TRUE(spinUntil([&] { return created.has_value(); }));
    ASSERT_TRUE(*created);
    // The update needs the id that the server gave the album, so it can only follow the create.
    // The ampersand must arrive unescaped.
    EXPECT_EQ(lastBody("/api/v1/photo/albums/update"), Json({{"albumId", (*created)->id.toStdString()}, {"description", "Ripples & reeds"}}));
    ASSERT_EQ(page->albums().back().name, "Lake");
    EXPECT_EQ(page->albums().back().description, "Ripples & reeds");

    // Dismissed: nothing is sent and nothing comes back.
    created.reset();
    // Creating and listing share this path, so the comparison below would also catch a needless
    // refresh after a dismissal.
    const int creates = requestsTo("/api/v1/photo/albums");
    runDetached(create());
    waitDialog<PhotoAlbumDialog>(QStringLiteral("albumDialog"))->reject();
    ASSERT_TRUE(spinUntil([&] { return created.has_value(); }));
    EXPECT_FALSE(*created);
    EXPECT_EQ(requestsTo("/api/v1/photo/albums"), creates);
}

TEST_F(PhotoAlbumPaneTest, WhenOnlyTheRefreshAfterCreatingFailsTheAlbumIsReturnedAndTheRefreshBlamed) {
    PhotoPage* page = open();
    std::optional<std::optional<PhotoAlbum>> created;
    const auto create = [&]() -> QCoro::Task<void> { created = co_await page->_createAlbum(); };
    // Limited to GET: the create is a POST to the same path and must still succeed.
    server.addKnob({.pathRegex = "/api/v1/photo/albums", .method = "GET", .status = 503, .body = R"({"code":"BUSY","message":"list unavailable"})"});
    runDetached(create());
    submitAlbumDialog(QStringLiteral("Harbour"));
    ASSERT_TRUE(spinUntil([&] { return created.has_value(); }));
    // Returning nothing here would make the caller believe the create had failed, and a second try
    // would leave two albums of that name.
    ASSERT_TRUE(*created) << "the album exists on the server";
    EXPECT_EQ((*created)->name, "Harbour");
    EXPECT_TRUE(waitSnack(tr("photo.album.refreshFailed", {{"error", toldByServer(503, "list unavailable")}}))) << snack().toStdString();
    // Harbour exists on the server but isn't among these four, since the read that would have
    // brought it failed.
    EXPECT_EQ(page->albums().size(), 4u) << "the list keeps what it showed";

    // A failed create is reported as one and returns nothing.
    server.addKnob({.pathRegex = "/api/v1/photo/albums", .method = "POST", .status = 500, .body = R"({"code":"DOWN","message":"no room"})"});
    created.reset();
    runDetached(create());
    submitAlbumDialog(QStringLiteral("Quay"));
    ASSERT_TRUE(spinUntil([&] { return created.has_value(); }));
    // Here nothing was created, so the caller gets no album, and the message is the one for a
    // failed create, not for a failed refresh.
    EXPECT_FALSE(*created);
    EXPECT_TRUE(waitSnack(tr("common.createFailed", {{"error", toldByServer(500, "no room")}})));
}

TEST_F(PhotoAlbumPaneTest, AnAlbumsMenuOpensUnderItsButtonInsideTheWindow) {
    PhotoPage* page = open();
    auto* button = row(page, "album-seed-1")->findChild<QWidget*>(QStringLiteral("albumMenu"));
    ASSERT_TRUE(button);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    ui::NasMenuPopup* menu = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (menu = page->findChild<ui::NasMenuPopup*>(QStringLiteral("albumMenuPopup"))) && menu->isVisible(); }));
    // Both areas are converted to screen coordinates, so they can be compared with the popup's
    // geometry.
    const QRect buttonArea(button->mapToGlobal(QPoint(0, 0)), button->size());
    const QRect windowArea(page->window()->mapToGlobal(QPoint(0, 0)), page->window()->size());
    EXPECT_TRUE(windowArea.contains(menu->geometry())) << "the button sits at the right edge";
    // QRect::bottom() is the last row inside the rectangle: a button at top 100 with height 30 has
    // bottom 129, so a menu right below it starts at 130.
    EXPECT_EQ(menu->geometry().top(), buttonArea.bottom() + 1);
    EXPECT_EQ(menu->geometry().right(), buttonArea.right()) << "right edges aligned";
    menu->close();
}

TEST_F(PhotoAlbumPaneTest, EditingSendsClearedFieldsAndDeletingAsksFirst) {
    PhotoPage* page = open();
    // A copy, because the refresh after the edit replaces the page's list.
    const PhotoAlbum seaside = page->albums()[1];
    ASSERT_EQ(seaside.rules.size(), 1u);

    // The items load fails: the dialog still opens, without a cover choice.
    server.addKnob({.pathRegex = "/api/v1/photo/albums/items", .status = 500, .body = R"({"code":"DOWN","message":"x"})", .times = 1});
    // Run detached, as the edit waits for the dialog that the test fills in below.
    runDetached(page->_editAlbum(seaside));
    auto* dialog = waitDialog<PhotoAlbumDialog>(QStringLiteral("albumDialog"));
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->findChild<QWidget*>(QStringLiteral("albumCoverAuto")));
    // This was the album's only rule, so the edit has to send an empty list.
    dialog->removeRule(0);
    submitAlbumDialog(QStringLiteral("Seaside days"), QString());
    ASSERT_TRUE(spinUntil([&] { return page->albums()[1].name == "Seaside days"; }));
    // Unlike a create, an edit sends the empty description and the empty rules: leaving them out
    // wouldn't tell the server to clear them.
    EXPECT_EQ(lastBody("/api/v1/photo/albums/update"), Json::parse(R"({"albumId":"album-seed-2","name":"Seaside days","description":"","rules":[]})"));

    // Delete: cancel sends nothing, confirm deletes and refreshes.
    runDetached(page->_deleteAlbum(page->albums()[3]));
    ASSERT_TRUE(spinUntil([&] { return confirmDialog() != nullptr; }));
    EXPECT_TRUE(confirmDialog()->findChildren<QLabel*>().size() > 0);
    confirmDialog()->cancelButton()->click();
    // Gives a delete that was sent in spite of the cancel time to reach the server before the
    // count.
    spinFor(30ms);
    EXPECT_EQ(requestsTo("/api/v1/photo/albums/delete"), 0);
    // The same album again, still at index 3 because cancelling changed nothing.
    runDetached(page->_deleteAlbum(page->albums()[3]));
    ASSERT_TRUE(spinUntil([&] { return confirmDialog() != nullptr; }));
    confirmDialog()->confirmButton()->click();
    ASSERT_TRUE(spinUntil([&] { return page->albums().size() == 3u; }));
    EXPECT_EQ(lastBody("/api/v1/photo/albums/delete"), Json::parse(R"({"albumId":"album-seed-4"})"));
}

TEST_F(PhotoAlbumPaneTest, AnOlderAlbumListNeverReplacesANewerOne) {
    PhotoPage* page = open();
    // Only the first list request is slowed down; the second one is answered at once and overtakes
    // it.
    server.addKnob({.pathRegex = "/api/v1/photo/albums", .method = "GET", .latencyMs = 300, .times = 1});
    runDetached(page->_refreshAlbums());  // slow, answers with four
    // Lets the slow request get under way before the last album is removed, so that its answer
    // still lists four.
    spinFor(30ms);
    photoState([](testserver::photo::PhotoState& s) { s.albums.pop_back(); });
    runTask(page->_refreshAlbums());
    ASSERT_EQ(page->albums().size(), 3u);
    // Longer than the 300 ms delay, so the older answer has arrived by the time the list is
    // checked again.
    spinFor(400ms);
    EXPECT_EQ(page->albums().size(), 3u) << "the slower, older answer was dropped";
}

// Adding the selection to an album from the timeline's selection bar.
class PhotoAddToAlbumTest : public PhotoAlbumPaneTest {
protected:
    // Selects the photos at grid positions 3 and 1, in that order, plus an id the page hasn't
    // loaded. Requests that follow the order of selection, or that send every selected id,
    // therefore differ from what the tests expect.
    PhotoPage* selectTwo() {
        PhotoPage* page = open(PhotoPageView::timeline);
        page->toggleSelecting();
        page->toggleSelected(page->visibleItems()[3].id);
        page->toggleSelected(page->visibleItems()[1].id);
        page->toggleSelected(QStringLiteral("not-loaded"));
        spinFor(20ms);
        return page;
    }
    // The two loaded photos in grid order, position 1 before 3, not in the order they were
    // selected.
    QStringList pickedIds(PhotoPage* page) { return {page->visibleItems()[1].id, page->visibleItems()[3].id}; }
    Json idsJson(const QStringList& ids) {
        Json out = Json::array();
        for (const QString& id : ids) out.push_back(id.toStdString());
        return out;
    }
};

TEST_F(PhotoAddToAlbumTest, AnExistingAlbumGetsTheLoadedSelectedPhotosInGridOrder) {
    PhotoPage* page = selectTwo();
    // Taken before the album is chosen, while the selection is still there.
    const QStringList ids = pickedIds(page);
    auto* bar = page->findChild<QWidget*>(QStringLiteral("photoSelectBar"));
    ASSERT_TRUE(bar);
    click(bar, QStringLiteral("selectAddToAlbum"));
    auto* picker = waitDialog(QStringLiteral("albumPicker"));
    ASSERT_TRUE(picker);
    click(picker, QStringLiteral("pickAlbum:album-seed-3"));
    // Selecting ends once the photos are added, so this also waits for the request to finish.
    ASSERT_TRUE(spinUntil([&] { return !page->selecting(); }));
    // Comparing the whole body shows that "not-loaded" was left out and that the order is that of
    // the grid.
    EXPECT_EQ(lastBody("/api/v1/photo/albums/add"), Json({{"albumId", "album-seed-3"}, {"itemIds", idsJson(ids)}}));
    EXPECT_TRUE(waitSnack(tr("photo.album.added", {{"n", "2"}}))) << "only the photos added are counted";
    // The new count arrives with a later read of the album list, so it has to be waited for.
    EXPECT_TRUE(spinUntil([&] { return page->albums()[2].items == 4; }));
}

TEST_F(PhotoAddToAlbumTest, ANewAlbumIsCreatedWithTheSelectionAndADismissalKeepsIt) {
    PhotoPage* page = selectTwo();
    const QStringList ids = pickedIds(page);
    // All three selected ids, the one that isn't loaded included; a dismissal must leave them
    // exactly so.
    const QStringList before = page->selected();

    // Dismissing the picker, then dismissing the album dialog: nothing changes.
    runDetached(page->_addSelectedToAlbum());
    waitDialog(QStringLiteral("albumPicker"))->reject();
    spinFor(30ms);
    runDetached(page->_addSelectedToAlbum());
    click(waitDialog(QStringLiteral("albumPicker")), QStringLiteral("pickAlbumCreate"));
    auto* dialog = waitDialog<PhotoAlbumDialog>(QStringLiteral("albumDialog"));
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->findChild<QWidget*>(QStringLiteral("albumCover:") + ids[1])) << "the selection is offered as covers";
    dialog->reject();
    spinFor(30ms);
    EXPECT_TRUE(page->selecting());
    EXPECT_EQ(page->selected(), before);
    EXPECT_EQ(requestsTo("/api/v1/photo/albums/add"), 0);

    runDetached(page->_addSelectedToAlbum());
    click(waitDialog(QStringLiteral("albumPicker")), QStringLiteral("pickAlbumCreate"));
    dialog = waitDialog<PhotoAlbumDialog>(QStringLiteral("albumDialog"));
    ASSERT_TRUE(dialog);
    // Picks the second photo, so the request can't pass by simply naming the first one as cover.
    dialog->chooseCover(ids[1]);
    submitAlbumDialog(QStringLiteral("Picked"));
    ASSERT_TRUE(spinUntil([&] { return !page->selecting(); }));
    // The photos and the cover travel in the create request itself.
    EXPECT_EQ(lastBody("/api/v1/photo/albums"), Json({{"name", "Picked"}, {"itemIds", idsJson(ids)}, {"coverItemId", ids[1].toStdString()}}));
    EXPECT_TRUE(waitSnack(tr("photo.album.added", {{"n", "2"}})));
}

TEST_F(PhotoAddToAlbumTest, AFailedAdditionKeepsTheSelection) {
    PhotoPage* page = selectTwo();
    server.addKnob({.pathRegex = "/api/v1/photo/albums/add", .status = 500, .body = R"({"code":"DOWN","message":"album locked"})"});
    runDetached(page->_addSelectedToAlbum());
    // The picker works as usual; only the request that adds the photos fails.
    click(waitDialog(QStringLiteral("albumPicker")), QStringLiteral("pickAlbum:album-seed-1"));
    EXPECT_TRUE(spinUntil([&] { return snack().contains("album locked"); })) << snack().toStdString();
    EXPECT_TRUE(page->selecting());
    // Three, so the id that isn't loaded stays selected as well and the user can try again with
    // the same selection.
    EXPECT_EQ(page->selected().size(), 3u);
}

}  // namespace
}  // namespace nas::test
