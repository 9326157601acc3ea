// The photo trash: batches and their photos, restoring and emptying with the exact bodies, back handling and
// answers for a batch that is no longer open.
#include "features/photo/photo_trash_page.h"
#include "nas_ui/feedback/nas_states.h"
#include "photo_page_fixture.h"
#include "shell/shell_back.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>

namespace nas::test {
namespace {

// Runs the trash page against photos that were put into the server's trash beforehand, and checks
// what it lists, asks and sends. Tests fill the trash first, then call open(), which hosts the
// page, connects its back handling and waits until both the batches and the photos of the open
// batch are there. After that they act through buttons or methods and settle again, because a
// change makes the page read its lists anew. Server state is written under its mutex.
class PhotoTrashTest : public PhotoPageTest {
protected:
    // Trashes the first `n` photos as one batch; returns the batch id.
    std::string trashBatch(int from, int n) {
        std::lock_guard lock(server.state().mutex);
        auto& lib = server.state().slot<testserver::PhotoLibrary>();
        std::vector<std::string> ids;
        // Takes the photos at from up to from + n - 1, so trashBatch(3, 4) takes indexes 3, 4, 5
        // and 6. The range must lie within the library and should not overlap an earlier batch.
        for (int i = from; i < from + n; ++i) ids.push_back(lib.items[size_t(i)].id);
        return server.state().slot<testserver::photo::PhotoState>().trashItems(lib, ids, "delete", "");
    }
    // Trashes one photo outside any batch (an older server's deletion).
    std::string trashLegacy(int index) {
        std::lock_guard lock(server.state().mutex);
        auto& lib = server.state().slot<testserver::PhotoLibrary>();
        auto& e = lib.items[size_t(index)];
        // The photo's own flag and the trash entry have to agree, so both are set here. The empty
        // first member of the entry is the batch id.
        e.trashed = true;
        server.state().slot<testserver::photo::PhotoState>().trash[e.id] = {"", 0};
        return e.id;
    }
    PhotoTrashPage* open() {
        auto* page = host(new PhotoTrashPage(context()));
        // The scope goes onto the window after host() has put the page there, and the page's back
        // scope is resolved after that. The back test reads its depth under the same name,
        // "photo".
        ShellBackScope::install(window.get(), QStringLiteral("photo"));
        page->backScope()->resolveScope();
        settle(page);
        return page;
    }
    // The batches and the photos of the open batch load separately, so both have to be idle.
    void settle(PhotoTrashPage* page) { ASSERT_TRUE(spinUntil([&] { return !page->loading() && !page->itemsLoading(); })); }
    static QStringList itemIds(const PhotoTrashPage* page) {
        QStringList ids;
        for (const auto& item : page->items()) ids << item.id;
        return ids;
    }
};

TEST_F(PhotoTrashTest, AnEmptyTrashDisablesBothActions) {
    PhotoTrashPage* page = open();
    EXPECT_EQ(page->findChild<QLabel*>("trashSummary")->text(), "0 items in 0 batches");
    EXPECT_FALSE(page->findChild<QAbstractButton*>("trashRestoreSelected")->isEnabled());
    EXPECT_FALSE(page->findChild<QAbstractButton*>("trashEmptyAll")->isEnabled());
    EXPECT_TRUE(page->findChild<ui::NasEmptyState*>());
    // With no batch open there is nothing for back to close.
    EXPECT_FALSE(page->backScope()->isActive());
}

TEST_F(PhotoTrashTest, TheFirstBatchOpensAndALegacyBatchGoesByNone) {
    const std::string legacy = trashLegacy(0);
    const std::string batch = trashBatch(3, 4);
    PhotoTrashPage* page = open();
    ASSERT_EQ(page->batches().size(), 2u);
    // One legacy photo and the batch of four.
    EXPECT_EQ(page->total(), 5);
    EXPECT_EQ(page->findChild<QLabel*>("trashSummary")->text(), "5 items in 2 batches");
    EXPECT_EQ(page->openBatch(), QStringLiteral("none")) << "the stand-in lists the batch without an id first";
    EXPECT_EQ(itemIds(page), QStringList{QString::fromStdString(legacy)});
    // A batch without an id is asked for as "none", the same word the page uses as its key.
    EXPECT_EQ(requestsMatching("/api/v1/photo/trash?").back().target, "/api/v1/photo/trash?limit=200&batchId=none");
    auto* card = page->findChild<QWidget*>("trashBatch:none");
    EXPECT_EQ(card->findChild<QLabel*>("batchMeta")->text(), "1 item · removed for good in 0 days");

    // Toggling a batch that is not open switches to it, and its four photos are loaded.
    page->toggleBatch(QString::fromStdString(batch));
    settle(page);
    EXPECT_EQ(page->openBatch(), QString::fromStdString(batch));
    EXPECT_EQ(page->items().size(), 4u);

    // With an empty list of ids the request names the batch instead, again as "none".
    runTask(page->restore(QStringLiteral("none"), {}));
    EXPECT_EQ(lastBody("/api/v1/photo/trash/restore"), Json::parse(R"({"batchId":"none"})"));
    EXPECT_TRUE(waitSnack("Restored 1 item"));
    settle(page);
    EXPECT_EQ(page->batches().size(), 1u);
}

TEST_F(PhotoTrashTest, TickedPhotosRestoreByIdAndBatchesByTheirId) {
    const std::string batch = trashBatch(0, 3);
    PhotoTrashPage* page = open();
    const QStringList ids = itemIds(page);
    ASSERT_EQ(ids.size(), 3);
    // One photo is ticked through its checkbox and one through the method, in reverse order. The
    // selection keeps the order of ticking, so both it and the body below read ids[2], ids[0].
    page->findChild<QWidget*>("trashItem:" + ids[2])->findChild<QCheckBox*>("tick")->click();
    page->toggleSelected(ids[0]);
    EXPECT_EQ(page->selected(), (QStringList{ids[2], ids[0]}));
    click(page, "trashRestoreSelected");
    EXPECT_TRUE(spinUntil([&] { return itemIds(page) == QStringList{ids[1]}; }));
    EXPECT_EQ(requestsTo("/api/v1/photo/trash/restore"), 1);
    EXPECT_EQ(lastBody("/api/v1/photo/trash/restore"), (Json{{"ids", Json::array({ids[2].toStdString(), ids[0].toStdString()})}}));
    EXPECT_TRUE(page->selected().isEmpty());

    // The photo that was not ticked is still in the batch; restoring the batch by its id empties
    // the list.
    click(page, "restoreBatch:" + QString::fromStdString(batch));
    EXPECT_TRUE(spinUntil([&] { return page->batches().empty(); }));
    EXPECT_EQ(requestsTo("/api/v1/photo/trash/restore"), 2);
    EXPECT_EQ(lastBody("/api/v1/photo/trash/restore"), (Json{{"batchId", batch}}));
}

TEST_F(PhotoTrashTest, EmptyingAsksFirstAndSendsTheBatchOrAnEmptyObject) {
    const std::string first = trashBatch(0, 2);
    trashBatch(5, 2);
    PhotoTrashPage* page = open();
    click(page, "emptyBatch:" + QString::fromStdString(first));
    ASSERT_TRUE(spinUntil([&] { return confirmDialog() != nullptr; }));
    EXPECT_EQ(confirmDialog()->findChildren<QLabel*>().size() >= 2, true);
    confirmDialog()->cancelButton()->click();
    // Leaves time for a request sent by mistake to arrive before the count is read.
    spinFor(50ms);
    EXPECT_EQ(requestsTo("/api/v1/photo/trash/empty"), 0);

    click(page, "emptyBatch:" + QString::fromStdString(first));
    ASSERT_TRUE(spinUntil([&] { return confirmDialog() != nullptr; }));
    confirmDialog()->confirmButton()->click();
    ASSERT_TRUE(waitSnack("Trash emptied"));
    EXPECT_EQ(lastBody("/api/v1/photo/trash/empty"), (Json{{"batchId", first}}));
    EXPECT_TRUE(spinUntil([&] { return page->batches().size() == 1u; }));
    // The page must be idle again before the next button is clicked, or the reload could still be
    // replacing its widgets.
    settle(page);

    click(page, "trashEmptyAll");
    ASSERT_TRUE(spinUntil([&] { return confirmDialog() != nullptr; }));
    confirmDialog()->confirmButton()->click();
    EXPECT_TRUE(spinUntil([&] { return page->batches().empty(); }));
    EXPECT_EQ(requestsTo("/api/v1/photo/trash/empty"), 2);
    // Emptying the whole trash sends an object without members; a batchId would limit it to one
    // batch.
    EXPECT_EQ(lastBody("/api/v1/photo/trash/empty"), Json::object());
}

TEST_F(PhotoTrashTest, BackClosesTheOpenBatchBeforeLeaving) {
    trashBatch(0, 2);
    PhotoTrashPage* page = open();
    ASSERT_TRUE(page->openBatch());
    EXPECT_TRUE(page->backScope()->isActive());
    ASSERT_EQ(ShellBack::depth(QStringLiteral("photo")), 1);
    // Calls the handler as the shell would on back. The batch closes at once, but the scope gives
    // up its place later, so the depth is waited for.
    ShellBack::handlerFor(QStringLiteral("photo"))();
    EXPECT_FALSE(page->openBatch());
    EXPECT_TRUE(spinUntil([] { return ShellBack::depth(QStringLiteral("photo")) == 0; })) << "the next back leaves the page";
}

TEST_F(PhotoTrashTest, AListingForABatchThatIsNoLongerOpenIsDropped) {
    const std::string a = trashBatch(0, 2);
    const std::string b = trashBatch(4, 3);
    PhotoTrashPage* page = open();
    const QString keyA = QString::fromStdString(a), keyB = QString::fromStdString(b);
    ASSERT_EQ(page->openBatch(), keyA);
    // A slow listing of A is overtaken by opening B.
    page->toggleBatch(keyA);
    // The toggle before this closed A, so the next one opens it again with a new listing, now
    // delayed by 600 ms.
    server.addKnob({.pathRegex = "/api/v1/photo/trash", .latencyMs = 600});
    page->toggleBatch(keyA);
    // The first listing of A came from open(), this is the second. It must have reached the server
    // before the knob is cleared, or it might be answered without the delay.
    ASSERT_TRUE(spinUntil([&] { return requestsTo("/api/v1/photo/trash?limit=200&batchId=" + a) == 2; }));
    server.clearKnobs();
    page->toggleBatch(keyB);
    settle(page);
    // A has two photos and B three, so the count tells whose listing is shown.
    ASSERT_EQ(page->items().size(), 3u);
    // Longer than the delay of 600 ms, so A's answer has come in by the time of the checks.
    spinFor(800ms);
    EXPECT_EQ(page->openBatch(), keyB);
    EXPECT_EQ(page->items().size(), 3u) << "A's late answer did not replace B's photos";

    // A listing that fails replaces the page with the error state.
    server.addKnob({.pathRegex = "/api/v1/photo/trash", .status = 500, .body = R"({"code":"internal","message":"disk gone"})"});
    page->toggleBatch(keyA);
    ASSERT_TRUE(spinUntil([&] { return page->error().has_value(); }));
    EXPECT_TRUE(page->findChild<ui::NasErrorState*>());
}

TEST(PhotoTrashBatchReading, MembersOfTheWrongTypeFailTheLoad) {
    // A missing batchId gives the key "none", the fraction of 3.9 is cut off to 3, and a null
    // createdAt counts as absent.
    const PhotoTrashBatch batch = PhotoTrashBatch::read(Json::parse(R"({"count":3.9,"createdAt":null,"daysLeft":7})"));
    EXPECT_EQ(batch.key(), "none");
    EXPECT_EQ(batch.count, 3);
    EXPECT_FALSE(batch.createdAt);
    EXPECT_EQ(batch.daysLeft, 7);
    // A text is not converted to a number, nor true to 1: a present member of the wrong type
    // throws.
    for (const char* bad : {R"({"count":"3"})", R"({"batchId":5})", R"({"coverPath":[]})", R"({"daysLeft":true})"})
        EXPECT_THROW(PhotoTrashBatch::read(Json::parse(bad)), FormatError) << bad;
    // Items are read more leniently: a numeric id becomes text, and a deletedAt that is no time is
    // left empty instead of throwing.
    const PhotoTrashItem item = PhotoTrashItem::read(Json::parse(R"({"id":42,"path":"/p/a.jpg","deletedAt":"soon"})"));
    EXPECT_EQ(item.id, "42");
    EXPECT_FALSE(item.deletedAt);
}

}  // namespace
}  // namespace nas::test
