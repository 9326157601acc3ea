// Collections against the stand-in: the list, merging (no target, cancel, merge, a failure), opening one, the
// add-to-collection picker and the media flags row.
#include "features/video/collections/video_collection_items_page.h"
#include "features/video/collections/video_collection_picker.h"
#include "features/video/collections/video_collections_page.h"
#include "features/video/detail/video_detail_fixture.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/feedback/nas_titled_dialog.h"
#include "nas_ui/inputs/nas_dropdown.h"
#include "nas_ui/menus/nas_context_menu.h"
#include "nas_ui/surfaces/nas_card.h"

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
    VideoCollection add(const char* name) {
        VideoCollectionUpsertBody body;
        body.name = QString::fromUtf8(name);
        body.kind = QStringLiteral("custom");
        return runTask(session->client().videoCollectionUpsert(body));
    }
    ui::NasTitledDialog* dialogNamed(const char* name) {
        ui::NasTitledDialog* open = nullptr;
        spinUntil([&] {
            for (auto* d : window->findChildren<ui::NasTitledDialog*>(QString::fromLatin1(name)))
                if (d->isVisible()) open = d;
            return open != nullptr;
        });
        return open;
    }
};

TEST_F(VideoCollectionsTest, MergingNeedsATargetAndTellsTheMergedCount) {
    VideoCollectionsPage* page = openList();
    ASSERT_EQ(page->collections().size(), 1u);
    runTask(page->merge(page->collections().front()));
    EXPECT_EQ(latestSnack(), tr(QStringLiteral("video.collection.mergeNoTarget")));
    EXPECT_EQ(dialogNamed("collectionMergeDialog"), nullptr) << "no dialog without a target";

    const VideoCollection rainy = add("Rainy evenings");
    add("Long films");
    runTask(page->load());
    ASSERT_EQ(page->collections().size(), 3u);
    const VideoCollection weekend = page->collections().front();

    QCoro::Task<void> cancelled = page->merge(weekend);
    ui::NasTitledDialog* dialog = dialogNamed("collectionMergeDialog");
    ASSERT_NE(dialog, nullptr);
    dialog->reject();
    runTask(std::move(cancelled));
    EXPECT_TRUE(bodiesOf("POST", "/api/v1/video/collections/merge").empty()) << "cancelled: nothing sent";

    QCoro::Task<void> merging = page->merge(weekend);
    dialog = dialogNamed("collectionMergeDialog");
    ASSERT_NE(dialog, nullptr);
    auto* target = dialog->findChild<ui::NasDropdown*>(QStringLiteral("mergeTarget"));
    EXPECT_EQ(target->currentValue(), QVariant(rainy.id)) << "the first other collection is chosen at first";
    emit target->activated(target->count() - 1);
    const QString chosen = target->itemData(target->count() - 1).toString();
    dialog->findChild<ui::NasButton*>(QStringLiteral("mergeConfirm"))->click();
    const size_t loads = requestsTo("GET", "/api/v1/video/collections").size();
    runTask(std::move(merging));
    EXPECT_EQ(bodiesOf("POST", "/api/v1/video/collections/merge").back(),
              (Json{{"sourceId", weekend.id.toStdString()}, {"targetId", chosen.toStdString()}}));
    EXPECT_EQ(latestSnack(), tr(QStringLiteral("video.collection.merged"), {{QStringLiteral("count"), QStringLiteral("3")}}));
    EXPECT_EQ(requestsTo("GET", "/api/v1/video/collections").size(), loads + 1) << "reloaded";
    EXPECT_EQ(page->collections().size(), 2u);

    server.addKnob({.pathRegex = "^/api/v1/video/collections/merge$", .status = 500, .body = R"({"error":"locked"})", .times = 1});
    merging = page->merge(page->collections().front());
    dialog = dialogNamed("collectionMergeDialog");
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<ui::NasButton*>(QStringLiteral("mergeConfirm"))->click();
    const size_t before = requestsTo("GET", "/api/v1/video/collections").size();
    runTask(std::move(merging));
    EXPECT_FALSE(latestSnack().isEmpty());
    EXPECT_EQ(requestsTo("GET", "/api/v1/video/collections").size(), before) << "a failed merge does not reload";
}

TEST_F(VideoCollectionsTest, TheListShowsItsRowsWithTheirMenuAndOpensACollection) {
    VideoCollectionsPage* page = openList();
    QStringList labels;
    for (const auto& entry : page->menuEntries(page->collections().front())) labels << entry.label;
    EXPECT_EQ(labels, (QStringList{tr(QStringLiteral("common.open")), tr(QStringLiteral("video.collection.merge"))}));

    VideoDetailRouter& router = VideoDetailRouter::instance();
    router.setShellActive(true);
    router.recordShellRoute(window.get());
    auto* row = page->findChild<ui::NasCard*>(QStringLiteral("collection:col-1"));
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
    ASSERT_TRUE(spinUntil([&] { return router.top() && router.top()->key == QStringLiteral("collection:col-1"); }));
    auto* items = qobject_cast<VideoCollectionItemsPage*>(router.top()->builder(true));
    ASSERT_NE(items, nullptr);
    items->setParent(window.get());
    ASSERT_TRUE(spinUntil([&] { return items->answer().has_value(); }));
    EXPECT_EQ(items->answer()->items.size(), 3u);

    server.addKnob({.pathRegex = "^/api/v1/video/collections$", .status = 500, .body = R"({"error":"down"})", .times = 1});
    runTask(page->load());
    EXPECT_TRUE(page->error().has_value());
    EXPECT_NE(page->findChild<QWidget*>(QStringLiteral("collectionsError")), nullptr);
}

TEST_F(VideoCollectionsTest, ThePickerAddsTheItemsToTheTappedCollection) {
    runTask(showAddToCollectionDialog(window.get(), *session, {}));
    EXPECT_TRUE(requestsTo("GET", "/api/v1/video/collections").empty()) << "no ids: nothing asked, nothing opened";

    QCoro::Task<void> picking = showAddToCollectionDialog(window.get(), *session, {QStringLiteral("m7"), QStringLiteral("m8")});
    ui::NasTitledDialog* dialog = dialogNamed("videoCollectionPicker");
    ASSERT_NE(dialog, nullptr);
    auto* row = dialog->findChild<ui::NasCard*>(QStringLiteral("pickCollection:col-1"));
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
    runTask(std::move(picking));
    ASSERT_TRUE(spinUntil([&] { return !bodiesOf("POST", "/api/v1/video/collections/items").empty(); }));
    EXPECT_EQ(bodiesOf("POST", "/api/v1/video/collections/items").back(), (Json{{"id", "col-1"}, {"itemIds", {"m7", "m8"}}, {"action", "add"}}));
    ASSERT_TRUE(spinUntil([&] { return latestSnack() == tr(QStringLiteral("video.collection.added"), {{QStringLiteral("count"), QStringLiteral("2")}}); }))
        << "told although the dialog is gone";

    runTask(session->client().videoCollectionDelete({QStringLiteral("col-1")}));
    picking = showAddToCollectionDialog(window.get(), *session, {QStringLiteral("m7")});
    dialog = dialogNamed("videoCollectionPicker");
    ASSERT_NE(dialog, nullptr);
    EXPECT_NE(dialog->findChild<QWidget*>(QStringLiteral("collectionPickerEmpty")), nullptr);
    EXPECT_EQ(dialog->findChildren<ui::NasButton*>().size(), 1u) << "only the close action";
    dialog->findChild<ui::NasButton*>(QStringLiteral("collectionPickerClose"))->click();
    runTask(std::move(picking));
}

TEST(VideoMediaFlagsRow, ShowsTheFlagsInOrderAndNothingWithout) {
    VideoItem plain;
    MediaFlagsRow none(plain);
    EXPECT_TRUE(none.flags().isEmpty());
    EXPECT_TRUE(none.isHidden());
    EXPECT_EQ(none.sizeHint(), QSize(0, 0));
    VideoItem rich;
    rich.is4k = true;
    rich.hdr10 = true;
    rich.dolbyVision = true;
    rich.dolbyAtmos = true;
    MediaFlagsRow flags(rich);
    EXPECT_EQ(flags.flags(), (QStringList{"4K", "DV", "Atmos"}));
    EXPECT_GT(flags.sizeHint().width(), 0);
}

}  // namespace
}  // namespace nas::test
