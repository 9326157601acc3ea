/*
 * Exercises library management, folder browsing and the trash against a test server. Each test
 * follows one story in which later steps use ids and counts gathered earlier, so the order of the
 * calls matters. Libraries are added, scanned and removed; folder counts are compared with library
 * totals; and photos are deleted in two batches, one of which is restored before the rest is
 * emptied.
 */
#include "photo_server_fixture.h"

#include "nas_core/api/models/photo_albums.h"
#include "nas_core/api/models/photo_cleanup.h"
#include "nas_core/api/models/photo_items.h"
#include "nas_core/api/models/photo_libraries.h"

namespace nas {
namespace {

using PhotoLibrariesEndToEnd = test::PhotoServerTest;

TEST_F(PhotoLibrariesEndToEnd, LibrariesScansAndPolicy) {
    const auto before = run(client->photoLibraryList());
    // The later counts build on these two libraries: three after Camera is added, and two again
    // once it is removed.
    ASSERT_EQ(before.items.size(), 2u);
    const auto added = run(client->photoLibraryCreate({.name = "Camera", .path = "/data/Camera"}));
    // Creating a library does not scan it, so it starts with no items and no scan time.
    EXPECT_EQ(added.items, 0);
    EXPECT_FALSE(added.lastScanAt);
    try {
        run(client->photoLibraryCreate({.name = "Again", .path = "/data/Camera"}));
        ADD_FAILURE() << "a duplicate library must be refused";
    } catch (const ApiError& e) {
        EXPECT_EQ(e.status(), 409);
        // The server passes on the text of the database's uniqueness error, and the test depends
        // on that word being in the message.
        EXPECT_TRUE(e.toString().contains("UNIQUE"));
    }

    // Naming a library limits the scan to it, hence a count of 1. Leaving out libraryId further
    // down covers the two original libraries and Camera, which gives 3.
    const auto scan = run(client->photoScan({.libraryId = before.items.at(0).id, .force = true}));
    EXPECT_EQ(scan.libraries, 1);
    EXPECT_EQ(scan.images, before.items.at(0).items);
    EXPECT_TRUE(run(client->photoLibraryList()).items.at(0).lastScanAt);
    EXPECT_EQ(run(client->photoScan({.force = true})).libraries, 3);

    // The second request asks for pruning and still gets reused set, so a task that is already
    // there is returned even when the options differ. Callers cannot count on their own options
    // having been applied.
    const auto task = run(client->photoScanTask({}));
    EXPECT_FALSE(task.reused);
    EXPECT_TRUE(run(client->photoScanTask({.prune = true})).reused);
    EXPECT_EQ(run(client->tasksGet(task.taskId)).at("id"), task.taskId.toStdString());

    EXPECT_TRUE(run(client->photoLibraryRemove({.id = added.id})).ok);
    EXPECT_EQ(run(client->photoLibraryList()).items.size(), 2u);
    // Removing the same id twice is not silently accepted; the second attempt answers 404.
    EXPECT_EQ(failure(client->photoLibraryRemove({.id = added.id})), 404);

    const auto policy = run(client->photoScanPolicySet({.verifyHours = 6}));
    EXPECT_EQ(policy.verifyHours, 6);
    // Reading the policy again shows that the change was stored, not merely echoed in the answer
    // to the set call.
    EXPECT_EQ(run(client->photoScanPolicy()), policy);
}

TEST_F(PhotoLibrariesEndToEnd, FoldersAndTheFolderPicker) {
    const auto roots = run(client->photoFolderRoots());
    ASSERT_FALSE(roots.items.empty());
    const auto top = run(client->photoFolders(roots.items.at(0).path));
    ASSERT_FALSE(top.dirs.empty());
    // Items in the subfolders plus the files lying directly in the root must add up to the
    // library's total, so a photo counted twice or left out breaks the sum.
    qint64 inSubfolders = 0;
    for (const auto& d : top.dirs) inSubfolders += d.items;
    EXPECT_EQ(inSubfolders + top.files, roots.items.at(0).items);
    const auto year = run(client->photoFolders(top.dirs.at(0).path));
    EXPECT_EQ(qint64(year.fileItems.size()), top.dirs.at(0).items);
    // The two refusals differ: a plain path outside the libraries is not found, while a path that
    // climbs out with ".." is rejected as a bad request, even though it starts with a valid root.
    EXPECT_EQ(failure(client->photoFolders("/etc")), 404);
    EXPECT_EQ(failure(client->photoFolders(roots.items.at(0).path + "/../../etc")), 400);

    // Called without a path, the picker gives its starting points, which have no parent to go up
    // to. One level down, /photos does report a parent.
    const auto disk = run(client->photoFsList());
    EXPECT_EQ(disk.path, "");  // the roots
    EXPECT_FALSE(disk.parent);
    const auto photos = run(client->photoFsList("/photos"));
    EXPECT_EQ(photos.parent, "/");
    ASSERT_FALSE(photos.dirs.empty());
    EXPECT_EQ(photos.dirs.at(0).path, "/photos/" + photos.dirs.at(0).name);
}

TEST_F(PhotoLibrariesEndToEnd, TrashListsRestoresAndEmptiesBatches) {
    // The three ids are taken before anything is deleted, because the timeline changes afterwards.
    // Two go into the first batch and the third into a second one.
    const auto page = run(client->photoTimeline(3));
    const auto first = run(client->photoDelete({.ids = {page.items.at(0).id, page.items.at(1).id}, .toTrash = true}));
    run(client->photoDelete({.ids = {page.items.at(2).id}, .toTrash = true}));

    const Json batches = run(client->photoTrashBatches());
    ASSERT_EQ(batches.at("items").size(), 2u);
    EXPECT_EQ(batches["items"][0]["daysLeft"], 30);
    const Json one = run(client->photoTrashList(200, *first.batchId));
    EXPECT_EQ(one.at("items").size(), 2u);
    // The page size is 1 but the total is 3, so total counts the photos of both batches and not
    // the rows returned.
    EXPECT_EQ(run(client->photoTrashList(1)).at("total"), 3);

    // Restoring by batch id brings back the first two photos and leaves the third in the trash for
    // the steps below.
    const auto restored = run(client->photoTrashRestore(Json{{"batchId", first.batchId->toStdString()}}));
    EXPECT_EQ(restored.restored, 2);
    EXPECT_EQ(restored.batchId, *first.batchId);
    // The restored photo is first in the timeline again, so it came back under its old id and in
    // its old position.
    EXPECT_EQ(run(client->photoTimeline(1)).items.at(0).id, page.items.at(0).id);

    // An empty object names no batch and clears what is left. The third photo is then gone for
    // good, which the 404 on its metadata confirms.
    EXPECT_TRUE(run(client->photoTrashEmpty(Json::object())).ok);
    EXPECT_EQ(run(client->photoTrashList(1)).at("total"), 0);
    EXPECT_EQ(failure(client->photoExif(page.items.at(2).id)), 404);
}

}  // namespace
}  // namespace nas
