/*
 * Exercises photo cleanup, similarity search and the hash scan against a test server. Cleanup goes
 * from preview to apply to undo, linked by the batch id that apply returns. The scan is started
 * once and then polled until its status says it has stopped.
 */
#include "nas_core/api/models/photo_ai.h"
#include "nas_core/api/models/photo_cleanup.h"
#include "nas_core/api/models/photo_items.h"
#include "photo_server_fixture.h"

#include <QElapsedTimer>

namespace nas {
namespace {

using PhotoCleanupEndToEnd = test::PhotoServerTest;

// Reads the typed groups out of a set that the preview keeps as raw JSON. A missing or non-array
// "groups" gives an empty list and elements that are not objects are skipped, but an object
// lacking required group fields still throws from fromJson.
std::vector<PhotoCleanupGroup> groupsOf(const JsonObject& set) {
    std::vector<PhotoCleanupGroup> out;
    const auto it = set->find("groups");
    if (it == set->end() || !it->is_array()) return out;
    for (const auto& element : *it)
        if (element.is_object()) out.push_back(PhotoCleanupGroup::fromJson(element));
    return out;
}

TEST_F(PhotoCleanupEndToEnd, ApplyTrashesTheOthersAndUndoBringsThemBack) {
    const auto preview = run(client->photoCleanupPreview({.similarity = 0.92, .includeSimilar = true}));
    const auto duplicates = groupsOf(preview.duplicate);
    ASSERT_FALSE(duplicates.empty());
    EXPECT_FALSE(groupsOf(preview.similar).empty());
    EXPECT_TRUE(preview.similar.contains("note"));

    // Everything but keepId goes into the remove list, so one copy of the photo survives.
    const auto& group = duplicates.front();
    std::vector<QString> remove;
    for (const auto& id : group.ids)
        if (id != group.keepId) remove.push_back(id);
    const auto applied = run(client->photoCleanupApply(
        {.kind = "duplicate", .groups = {{.key = group.key, .keepId = group.keepId, .removeIds = remove}}}));
    EXPECT_EQ(applied.trashed, qint64(remove.size()));
    // The handled group must be gone from a fresh preview, leaving one group fewer than before.
    EXPECT_EQ(groupsOf(run(client->photoCleanupPreview({.includeSimilar = false})).duplicate).size(), duplicates.size() - 1);

    const auto batches = run(client->photoCleanupBatches());
    ASSERT_EQ(batches.items.size(), 1u);
    EXPECT_EQ(batches.items.at(0).id, applied.batchId);
    EXPECT_FALSE(batches.items.at(0).undoneAt);

    const auto undone = run(client->photoCleanupUndo({.batchId = applied.batchId}));
    EXPECT_EQ(undone.restored, applied.trashed);
    // The batch stays listed after the undo and only gains its undoneAt time, which is why a
    // second undo answers 409 rather than not found.
    EXPECT_TRUE(run(client->photoCleanupBatches()).items.at(0).undoneAt);
    EXPECT_EQ(failure(client->photoCleanupUndo({.batchId = applied.batchId})), 409);
    // keeping an item while removing it too would lose it
    EXPECT_EQ(failure(client->photoCleanupApply(
                  {.kind = "duplicate", .groups = {{.keepId = group.keepId, .removeIds = {group.keepId}}}})),
              400);
}

TEST_F(PhotoCleanupEndToEnd, SimilarPhotosAreRankedAboveTheMinimumScore) {
    const QString id = run(client->photoTimeline(1)).items.at(0).id;
    // Both calls use the same limit, so only the minimum score can make the second list shorter.
    const PhotoAiPhotoRefList all = run(client->photoSimilar(id, 100));
    const PhotoAiPhotoRefList close = run(client->photoSimilar(id, 100, 0.6));
    ASSERT_FALSE(close.items.empty());
    EXPECT_LT(close.items.size(), all.items.size());
    for (const auto& item : close.items) {
        // A missing score counts as 0 and so fails the check instead of passing unnoticed.
        EXPECT_GE(item.score.value_or(0), 0.6);
        EXPECT_NE(item.id, id);
    }
}

TEST_F(PhotoCleanupEndToEnd, HashScanRunsThenStops) {
    EXPECT_FALSE(run(client->photoPhashStatus()).running);
    EXPECT_TRUE(run(client->photoPhashScan()).started);
    EXPECT_FALSE(run(client->photoPhashScan()).started);  // already running
    QElapsedTimer clock;
    clock.start();
    PhotoPhashStatus status = run(client->photoPhashStatus());
    // The ten second bound turns a scan that never finishes into a failed expectation instead of a
    // hanging test.
    while (status.running && clock.elapsed() < 10000) {
        test::spinFor(std::chrono::milliseconds(100));
        status = run(client->photoPhashStatus());
    }
    EXPECT_FALSE(status.running);
    EXPECT_EQ(status.percent, 100);
    EXPECT_EQ(status.done, status.total);
}

}  // namespace
}  // namespace nas
