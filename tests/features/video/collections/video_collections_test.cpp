// Collections against the stand-in: the list, creating, editing, deleting and reordering, merging (no target,
// cancel, merge, a failure), opening one, the add-to-collection picker and the media flags row.
#include "features/video/collections/video_collection_detail_page.h"
#include "features/video/collections/video_collection_picker.h"
#include "features/video/collections/video_collections_page.h"
#include "features/video/detail/video_detail_fixture.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/feedback/nas_titled_dialog.h"
#include "nas_ui/inputs/nas_dropdown.h"
#include "nas_ui/menus/nas_context_menu.h"
#include "nas_ui/surfaces/nas_card.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace nas::test {
namespace {

class VideoCollectionsTest : public VideoDetailPageTest {
protected:
    VideoCollectionsPage* openList() {
        auto* page = new VideoCollectionsPage(*session, window.get(), &images);
        page->resize(window->size());
        page->show();
        EXPECT_TRUE(spinUntil([&] { return !page->loading(); }));
        return page;
    }
    // Goes straight to the server, so an open page does not know the new collection until its next
    // load.
    VideoCollection add(const char* name) {
        VideoCollectionUpsertBody body;
        body.name = QString::fromUtf8(name);
        body.kind = QStringLiteral("custom");
        return runTask(session->client().videoCollectionUpsert(body));
    }
    ui::NasTitledDialog* dialogNamed(const char* name) {
        ui::NasTitledDialog* open = nullptr;
        // Dialogs answered earlier can still be children of the window, so hidden ones are passed
        // over. The result is null if none becomes visible in time.
        spinUntil([&] {
            for (auto* d : window->findChildren<ui::NasTitledDialog*>(QString::fromLatin1(name)))
                if (d->isVisible()) open = d;
            return open != nullptr;
        });
        return open;
    }
    // Opens the edit dialog through `opening`, types the texts and saves (or cancels), and waits for the page.
    void answerEdit(QCoro::Task<void> opening, const QString& name, const QString& description, bool save = true) {
        // The task given in is already running up to its open dialog, since these coroutines start
        // when called. A dialog that a test opened and inspected before is found here again by its
        // name.
        ui::NasTitledDialog* dialog = dialogNamed("collectionEditDialog");
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QLineEdit*>(QStringLiteral("collectionName"))->setText(name);
        dialog->findChild<QPlainTextEdit*>(QStringLiteral("collectionDescription"))->setPlainText(description);
        dialog->findChild<ui::NasButton*>(save ? QStringLiteral("collectionSaveConfirm") : QStringLiteral("collectionSaveCancel"))->click();
        // The click only answers the dialog; sending and reloading happen in the task, so the
        // checks after this call can rely on both being over.
        runTask(std::move(opening));
    }
    size_t listLoads() const { return requestsTo("GET", "/api/v1/video/collections").size(); }
    ui::NasIconButton* moveButton(VideoCollectionsPage* page, const char* direction, const QString& id) {
        // Row buttons are named by direction and id, for example "collectionUp:col-1", which ties
        // a button to its collection and not to its place in the list.
        return page->findChild<ui::NasIconButton*>(QLatin1String(direction) + QLatin1Char(':') + id);
    }
    QStringList namesOf(VideoCollectionsPage* page) {
        QStringList names;
        for (const VideoCollection& c : page->collections()) names << c.name;
        return names;
    }
};

TEST_F(VideoCollectionsTest, MergingNeedsATargetAndTellsTheMergedCount) {
    VideoCollectionsPage* page = openList();
    ASSERT_EQ(page->collections().size(), 1u);
    // With a single collection there is nothing to merge into, so the task ends by itself with a
    // snack. Awaiting it directly would hang if it opened a dialog.
    runTask(page->merge(page->collections().front()));
    EXPECT_EQ(latestSnack(), tr(QStringLiteral("video.collection.mergeNoTarget")));
    EXPECT_EQ(window->findChild<ui::NasTitledDialog*>(QStringLiteral("collectionMergeDialog")), nullptr) << "no dialog without a target";

    // Both targets start out empty, so the merged count checked further down comes from the source
    // alone.
    const VideoCollection rainy = add("Rainy evenings");
    add("Long films");
    runTask(page->load());
    ASSERT_EQ(page->collections().size(), 3u);
    // A copy, because the merge makes the page reload and replaces the list this came from.
    const VideoCollection weekend = page->collections().front();

    QCoro::Task<void> cancelled = page->merge(weekend);
    ui::NasTitledDialog* dialog = dialogNamed("collectionMergeDialog");
    ASSERT_NE(dialog, nullptr);
    // A dismissed dialog must end the task too, not just hide the question.
    dialog->reject();
    runTask(std::move(cancelled));
    EXPECT_TRUE(bodiesOf("POST", "/api/v1/video/collections/merge").empty()) << "cancelled: nothing sent";

    QCoro::Task<void> merging = page->merge(weekend);
    dialog = dialogNamed("collectionMergeDialog");
    ASSERT_NE(dialog, nullptr);
    auto* target = dialog->findChild<ui::NasDropdown*>(QStringLiteral("mergeTarget"));
    EXPECT_EQ(target->currentValue(), QVariant(rainy.id)) << "the first other collection is chosen at first";
    // Picks the last entry, not the preset one. A merge that ignored the choice would send the id
    // of "Rainy evenings" and fail the check on the body.
    emit target->activated(target->count() - 1);
    const QString chosen = target->itemData(target->count() - 1).toString();
    dialog->findChild<ui::NasButton*>(QStringLiteral("mergeConfirm"))->click();
    // Counted after the click but before the task goes on: the reload comes after the merge's
    // answer, so it is not yet in this number and must add exactly one.
    const size_t loads = requestsTo("GET", "/api/v1/video/collections").size();
    runTask(std::move(merging));
    EXPECT_EQ(bodiesOf("POST", "/api/v1/video/collections/merge").back(),
              (Json{{"sourceId", weekend.id.toStdString()}, {"targetId", chosen.toStdString()}}));
    // The count is 3 because the source held the three items m2, m3 and m4.
    EXPECT_EQ(latestSnack(), tr(QStringLiteral("video.collection.merged"), {{QStringLiteral("count"), QStringLiteral("3")}}));
    EXPECT_EQ(requestsTo("GET", "/api/v1/video/collections").size(), loads + 1) << "reloaded";
    // The source is gone after the merge, so three collections become two.
    EXPECT_EQ(page->collections().size(), 2u);

    server.addKnob({.pathRegex = "^/api/v1/video/collections/merge$", .status = 500, .body = R"({"error":"locked"})", .times = 1});
    // Two collections are left, so the first still has a target and the dialog opens. The preset
    // target is good enough, since the server refuses the merge anyway.
    merging = page->merge(page->collections().front());
    dialog = dialogNamed("collectionMergeDialog");
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<ui::NasButton*>(QStringLiteral("mergeConfirm"))->click();
    const size_t before = requestsTo("GET", "/api/v1/video/collections").size();
    runTask(std::move(merging));
    EXPECT_FALSE(latestSnack().isEmpty());
    EXPECT_EQ(requestsTo("GET", "/api/v1/video/collections").size(), before) << "a failed merge does not reload";
}

TEST_F(VideoCollectionsTest, CreatingAndEditingSendTheTrimmedTextsAndABlankNameSendsNothing) {
    VideoCollectionsPage* page = openList();
    const auto upserts = [&] { return bodiesOf("POST", "/api/v1/video/collections/upsert"); };
    size_t loads = listLoads();
    // Three spaces trim to an empty name. Saving then acts like a cancel, even though a
    // description was typed.
    answerEdit(page->upsert(std::nullopt), QStringLiteral("   "), QStringLiteral("ignored"));
    answerEdit(page->upsert(std::nullopt), QStringLiteral("Rainy evenings"), QStringLiteral("ignored"), false);
    EXPECT_TRUE(upserts().empty()) << "a blank name or a cancel sends nothing";
    EXPECT_EQ(listLoads(), loads);
    EXPECT_TRUE(latestSnack().isEmpty()) << "and says nothing";

    // Blanks are cut at both ends of the name, and the line break at the end of the description
    // goes as well.
    answerEdit(page->upsert(std::nullopt), QStringLiteral("  Rainy evenings "), QStringLiteral(" Films for storms\n"));
    EXPECT_EQ(upserts().back(), (Json{{"name", "Rainy evenings"}, {"kind", "custom"}, {"description", "Films for storms"}}))
        << "a new collection has no id and the kind custom";
    EXPECT_EQ(listLoads(), loads + 1);
    // The new name comes from the reload, after the collection that was there before.
    EXPECT_EQ(namesOf(page), (QStringList{"Weekend", "Rainy evenings"}));

    // Editing starts from the collection's texts and sends a cleared description as an empty text.
    QCoro::Task<void> editing = page->upsert(page->collections().front());
    ui::NasTitledDialog* dialog = dialogNamed("collectionEditDialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("collectionName"))->text(), QStringLiteral("Weekend"));
    EXPECT_EQ(dialog->findChild<QPlainTextEdit*>(QStringLiteral("collectionDescription"))->toPlainText(), QStringLiteral("For rainy days"));
    // The empty description has to be sent as an empty text. Leaving the field out would not tell
    // the server that "For rainy days" was cleared.
    answerEdit(std::move(editing), QStringLiteral("Weekend films"), QString());
    EXPECT_EQ(upserts().back(), (Json{{"id", "col-1"}, {"name", "Weekend films"}, {"kind", "custom"}, {"description", ""}}));
    EXPECT_EQ(page->collections().front().name, QStringLiteral("Weekend films"));

    // The description keeps at most 200 characters, however it is typed.
    editing = page->upsert(std::nullopt);
    dialog = dialogNamed("collectionEditDialog");
    ASSERT_NE(dialog, nullptr);
    auto* description = dialog->findChild<QPlainTextEdit*>(QStringLiteral("collectionDescription"));
    // Set by code and not by key presses, so the limit must hold for any change of the text: 260
    // characters go in and 200 stay.
    description->setPlainText(QString(260, QLatin1Char('x')));
    EXPECT_EQ(description->toPlainText().size(), 200);
    // The text is read from the field before the helper runs, while the dialog still exists.
    answerEdit(std::move(editing), QStringLiteral("Long"), description->toPlainText());

    // Counted anew, because the saves above have reloaded the list since the first count.
    loads = listLoads();
    server.addKnob({.pathRegex = "^/api/v1/video/collections/upsert$", .status = 500, .body = R"({"error":"read-only"})", .times = 1});
    answerEdit(page->upsert(std::nullopt), QStringLiteral("Refused"), QString());
    EXPECT_FALSE(latestSnack().isEmpty()) << "a refused save is told";
    EXPECT_EQ(listLoads(), loads) << "and reloads nothing";
}

TEST_F(VideoCollectionsTest, DeletingAsksFirstAndReloads) {
    // Made before the page opens, so the first load already shows two collections and one is left
    // after the delete.
    add("Long films");
    VideoCollectionsPage* page = openList();
    const VideoCollection weekend = page->collections().front();
    // Cancel comes first: the server's log keeps growing, so it must hold no delete after the
    // first round and one after the second.
    for (const bool confirm : {false, true}) {
        QCoro::Task<void> deleting = page->remove(weekend);
        ui::NasTitledDialog* dialog = dialogNamed("collectionDeleteDialog");
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<ui::NasButton*>(confirm ? QStringLiteral("collectionDeleteConfirm") : QStringLiteral("collectionDeleteCancel"))->click();
        runTask(std::move(deleting));
        EXPECT_EQ(bodiesOf("POST", "/api/v1/video/collections/delete").size(), confirm ? 1u : 0u);
    }
    EXPECT_EQ(bodiesOf("POST", "/api/v1/video/collections/delete").back(), (Json{{"id", "col-1"}}));
    EXPECT_EQ(namesOf(page), (QStringList{"Long films"}));

    const size_t loads = listLoads();
    server.addKnob({.pathRegex = "^/api/v1/video/collections/delete$", .status = 500, .body = R"({"error":"busy"})", .times = 1});
    // The first collection is now "Long films". The refused delete must leave it in the list and
    // reload nothing.
    QCoro::Task<void> deleting = page->remove(page->collections().front());
    ui::NasTitledDialog* dialog = dialogNamed("collectionDeleteDialog");
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<ui::NasButton*>(QStringLiteral("collectionDeleteConfirm"))->click();
    runTask(std::move(deleting));
    EXPECT_FALSE(latestSnack().isEmpty());
    EXPECT_EQ(listLoads(), loads);
    EXPECT_EQ(page->collections().size(), 1u);
}

TEST_F(VideoCollectionsTest, AMoveRewritesEveryOrderAndTheMoveButtonsWaitForIt) {
    VideoCollectionsPage* page = openList();
    EXPECT_FALSE(moveButton(page, "collectionUp", "col-1")->isEnabled()) << "one collection: it cannot move";
    EXPECT_FALSE(moveButton(page, "collectionDown", "col-1")->isEnabled());

    // Five rows give a first, a last and some in the middle, which is enough to see both ends
    // blocked and a move that leaves other rows in place.
    for (const char* name : {"Anthology", "Breezy", "Cold cases", "Dusk"}) add(name);
    runTask(page->load());
    ASSERT_EQ(namesOf(page), (QStringList{"Weekend", "Anthology", "Breezy", "Cold cases", "Dusk"}));
    // The order before the move. The expected requests and the button checks below are worked out
    // from this copy, as the page's list changes with the reload.
    const std::vector<VideoCollection> before = page->collections();
    EXPECT_FALSE(moveButton(page, "collectionUp", before.front().id)->isEnabled()) << "the first row cannot go up";
    EXPECT_TRUE(moveButton(page, "collectionDown", before.front().id)->isEnabled());
    EXPECT_TRUE(moveButton(page, "collectionUp", before.back().id)->isEnabled());
    EXPECT_FALSE(moveButton(page, "collectionDown", before.back().id)->isEnabled()) << "the last row cannot go down";

    // "Cold cases" goes up. While the orders are written, every move button waits and a second move does nothing.
    server.addKnob({.pathRegex = "^/api/v1/video/collections/upsert$", .latencyMs = 60});
    const size_t loads = listLoads();
    // The click returns while the first write is still waiting for its slow answer, so the state
    // during the move can be looked at.
    moveButton(page, "collectionUp", before[3].id)->click();
    ASSERT_TRUE(page->moving());
    // The page has other icon buttons too, so the check is narrowed to the move buttons by their
    // names.
    for (auto* button : page->findChildren<ui::NasIconButton*>()) {
        if (button->objectName().startsWith(QStringLiteral("collectionUp")) || button->objectName().startsWith(QStringLiteral("collectionDown"))) {
            EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
        }
    }
    // Must return at once without writing. If it did write, more than five requests would be
    // counted below.
    runTask(page->move(before[1], +1));
    ASSERT_TRUE(spinUntil([&] { return !page->moving(); }));
    // The delay has no limit on its uses, so it is taken away before the one-time failure is set
    // up for the same path.
    server.clearKnobs();

    std::vector<Json> sent = bodiesOf("POST", "/api/v1/video/collections/upsert");
    sent.erase(sent.begin(), sent.begin() + 4);  // the four made above
    ASSERT_EQ(sent.size(), 5u) << "one write per collection, one move only";
    // Positions in the old list, in their new order: "Cold cases" (3) changes places with "Breezy"
    // (2), and the others stay.
    const std::vector<size_t> order{0, 1, 3, 2, 4};
    for (size_t i = 0; i < sent.size(); ++i) {
        const VideoCollection& c = before[order[i]];
        // For i = 2 the body is that of "Cold cases" with order 30, and for i = 3 that of "Breezy"
        // with order 40. Name and kind travel along with the order.
        EXPECT_EQ(sent[i], (Json{{"id", c.id.toStdString()}, {"name", c.name.toStdString()}, {"kind", "custom"}, {"sortOrder", (i + 1) * 10}}))
            << "orders 10 to 50 in the new order, also for the ones that kept their place";
    }
    EXPECT_EQ(listLoads(), loads + 1) << "reloaded once all were written";
    EXPECT_EQ(namesOf(page), (QStringList{"Weekend", "Anthology", "Cold cases", "Breezy", "Dusk"}));
    EXPECT_TRUE(moveButton(page, "collectionUp", before[3].id)->isEnabled()) << "free again after the reload";

    // The writes stop at the first failure; the list stays as it was and the buttons come back.
    server.addKnob({.pathRegex = "^/api/v1/video/collections/upsert$", .status = 500, .body = R"({"error":"busy"})", .times = 1});
    const size_t written = bodiesOf("POST", "/api/v1/video/collections/upsert").size();
    runTask(page->move(page->collections().back(), -1));
    EXPECT_EQ(bodiesOf("POST", "/api/v1/video/collections/upsert").size(), written + 1);
    EXPECT_FALSE(latestSnack().isEmpty());
    // The count was taken before the first move, whose reload is the one added here.
    EXPECT_EQ(listLoads(), loads + 1) << "not reloaded";
    EXPECT_FALSE(page->moving());
    // The row is still last and can go up, so its button being enabled shows that the failure
    // ended the waiting state as well.
    EXPECT_TRUE(moveButton(page, "collectionUp", page->collections().back().id)->isEnabled());
}

TEST_F(VideoCollectionsTest, TheListShowsItsRowsWithTheirMenuAndOpensACollection) {
    VideoCollectionsPage* page = openList();
    QStringList labels;
    for (const auto& entry : page->menuEntries(page->collections().front())) labels << entry.label;
    // The empty text is an entry without a label that sets the delete action apart from the
    // others. Delete comes last, which is why the danger mark is looked for at the back.
    EXPECT_EQ(labels, (QStringList{tr(QStringLiteral("common.open")), tr(QStringLiteral("video.collection.edit")),
                                   tr(QStringLiteral("video.collection.merge")), QString(), tr(QStringLiteral("common.delete"))}));
    EXPECT_TRUE(page->menuEntries(page->collections().front()).back().danger);

    VideoDetailRouter& router = VideoDetailRouter::instance();
    // The router is a shared instance, so the test prepares it before the click and then reads
    // from it what was opened.
    router.setShellActive(true);
    router.recordShellRoute(window.get());
    EXPECT_EQ(page->findChildren<QWidget*>(QStringLiteral("collectionCover")).size(), 1u) << "the cover poster of col-1";
    auto* row = page->findChild<ui::NasCard*>(QStringLiteral("collection:col-1"));
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
    // The route's key has the same form as the row's object name, "collection:" and the id.
    ASSERT_TRUE(spinUntil([&] { return router.top() && router.top()->key == QStringLiteral("collection:col-1"); }));
    // The router entry holds a builder and not a page, so the test makes the page itself to see
    // that the entry leads to the right one.
    auto* items = qobject_cast<VideoCollectionDetailPage*>(router.top()->builder(true));
    ASSERT_NE(items, nullptr);
    // The built page gets the window as its parent, which then deletes it.
    items->setParent(window.get());
    ASSERT_TRUE(spinUntil([&] { return !items->loading(); }));
    EXPECT_EQ(items->items().size(), 3u);

    // The pattern ends right after the list's path, so requests for the items of a collection are
    // not affected.
    server.addKnob({.pathRegex = "^/api/v1/video/collections$", .status = 500, .body = R"({"error":"down"})", .times = 1});
    runTask(page->load());
    EXPECT_TRUE(page->error().has_value());
    EXPECT_NE(page->findChild<QWidget*>(QStringLiteral("collectionsError")), nullptr);
}

TEST_F(VideoCollectionsTest, ThePickerAddsTheItemsToTheTappedCollection) {
    // Awaited directly, which works just because nothing opens: with a dialog the task would wait
    // for an answer.
    runTask(showAddToCollectionDialog(window.get(), *session, {}));
    EXPECT_TRUE(requestsTo("GET", "/api/v1/video/collections").empty()) << "no ids: nothing asked, nothing opened";

    QCoro::Task<void> picking = showAddToCollectionDialog(window.get(), *session, {QStringLiteral("m7"), QStringLiteral("m8")});
    ui::NasTitledDialog* dialog = dialogNamed("videoCollectionPicker");
    ASSERT_NE(dialog, nullptr);
    auto* row = dialog->findChild<ui::NasCard*>(QStringLiteral("pickCollection:col-1"));
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
    // The picker's task may end before the add request has reached the server, so the request and
    // the snack are each waited for below.
    runTask(std::move(picking));
    ASSERT_TRUE(spinUntil([&] { return !bodiesOf("POST", "/api/v1/video/collections/items").empty(); }));
    EXPECT_EQ(bodiesOf("POST", "/api/v1/video/collections/items").back(), (Json{{"id", "col-1"}, {"itemIds", {"m7", "m8"}}, {"action", "add"}}));
    // The count is the number of ids passed in, m7 and m8.
    ASSERT_TRUE(spinUntil([&] { return latestSnack() == tr(QStringLiteral("video.collection.added"), {{QStringLiteral("count"), QStringLiteral("2")}}); }))
        << "told although the dialog is gone";

    // Removes the one collection there is, so the picker opens again with nothing to offer.
    runTask(session->client().videoCollectionDelete({QStringLiteral("col-1")}));
    picking = showAddToCollectionDialog(window.get(), *session, {QStringLiteral("m7")});
    dialog = dialogNamed("videoCollectionPicker");
    ASSERT_NE(dialog, nullptr);
    EXPECT_NE(dialog->findChild<QWidget*>(QStringLiteral("collectionPickerEmpty")), nullptr);
    // With no rows to tap, the close button is the way out and the means to end the task below.
    EXPECT_EQ(dialog->findChildren<ui::NasButton*>().size(), 1u) << "only the close action";
    dialog->findChild<ui::NasButton*>(QStringLiteral("collectionPickerClose"))->click();
    runTask(std::move(picking));
}

TEST_F(VideoCollectionsTest, InANarrowWindowTheCollectionDialogsFitTheWindow) {
    // Resized before the page opens, since the page takes its size from the window.
    window->resize(420, 800);
    VideoCollectionsPage* page = openList();
    ASSERT_FALSE(page->collections().empty());
    // Functions and not tasks: a task would start as soon as the table is built, and both dialogs
    // would be open at once.
    const struct {
        const char* name;
        std::function<QCoro::Task<void>()> open;
    } dialogs[] = {
        {"collectionEditDialog", [&] { return page->upsert(std::nullopt); }},
        {"videoCollectionPicker", [&] { return showAddToCollectionDialog(window.get(), *session, {QStringLiteral("m7")}); }},
    };
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.name);
        QCoro::Task<void> opening = d.open();
        ui::NasTitledDialog* dialog = dialogNamed(d.name);
        ASSERT_NE(dialog, nullptr);
        // The window is 420 wide, so a dialog that kept a larger fixed width would fail here.
        EXPECT_LE(dialog->width(), window->width());
        // A dialog without a one-line field passes this loop untested; the edit dialog has at
        // least the name.
        for (auto* field : dialog->findChildren<QLineEdit*>()) EXPECT_GE(field->width(), 200) << "a field still has room to type";
        dialog->reject();
        // The reject lets the task end before the next dialog opens.
        runTask(std::move(opening));
    }
}

TEST(VideoMediaFlagsRow, ShowsTheFlagsInOrderAndNothingWithout) {
    // An item with default values has no flags. The row must then hide itself and ask for no room,
    // so that it leaves no gap in a layout.
    VideoItem plain;
    MediaFlagsRow none(plain);
    EXPECT_TRUE(none.flags().isEmpty());
    EXPECT_TRUE(none.isHidden());
    EXPECT_EQ(none.sizeHint(), QSize(0, 0));
    VideoItem rich;
    rich.is4k = true;
    // HDR10 is set together with Dolby Vision, yet the expected list has DV and no HDR10 entry:
    // when both apply, just the Dolby Vision flag is shown.
    rich.hdr10 = true;
    rich.dolbyVision = true;
    rich.dolbyAtmos = true;
    MediaFlagsRow flags(rich);
    EXPECT_EQ(flags.flags(), (QStringList{"4K", "DV", "Atmos"}));
    EXPECT_GT(flags.sizeHint().width(), 0);
}

}  // namespace
}  // namespace nas::test
