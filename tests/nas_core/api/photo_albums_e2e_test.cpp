/*
 * Takes albums, favourites and deletion through their whole course on a live test server. Photo
 * ids come from the timeline first, and the later steps build on the earlier ones, so their order
 * matters: an album is created, its members are changed, it is updated twice and then deleted.
 * Each change is checked in the answer or by reading the data again.
 */
#include "nas_core/api/models/photo_albums.h"
#include "photo_server_fixture.h"

namespace nas {
namespace {

using PhotoAlbumsEndToEnd = test::PhotoServerTest;

TEST_F(PhotoAlbumsEndToEnd, AlbumLifecycleWithMembersCoverAndRules) {
    const auto page = run(client->photoTimeline(3));
    const QString a = page.items.at(0).id, b = page.items.at(1).id, c = page.items.at(2).id;

    const auto created = run(client->photoAlbumCreate({.name = "Trip", .itemIds = std::vector<QString>{a, b}}));
    EXPECT_EQ(created.items, 2);
    // No cover was chosen, so the first member's photo serves as one.
    EXPECT_EQ(created.coverPath, page.items.at(0).path);
    EXPECT_TRUE(created.rules.empty());

    EXPECT_TRUE(run(client->photoAlbumAdd({.albumId = created.id, .itemIds = {c}})).ok);
    EXPECT_TRUE(run(client->photoAlbumRemove({.albumId = created.id, .itemIds = {a}})).ok);
    const auto members = run(client->photoAlbumItems(created.id, 200));
    // Starting from a and b, adding c and removing a leaves b and c, with b in front.
    ASSERT_EQ(members.items.size(), 2u);
    EXPECT_EQ(members.items.at(0).id, b);

    const auto renamed = run(client->photoAlbumUpdate({.albumId = created.id, .name = "Trip 2", .coverItemId = c,
                                                       .rules = std::vector<PhotoAlbumRule>{{.kind = "scene", .value = "snow"}}}));
    EXPECT_EQ(renamed.name, "Trip 2");
    EXPECT_EQ(renamed.coverItemId, c);
    EXPECT_EQ(renamed.coverPath, page.items.at(2).path);
    EXPECT_EQ(renamed.ruleCount, 1);
    EXPECT_GT(renamed.items, 2);  // the rule adds every snow photo

    // Sends the album id and the sort order alone; the name must survive, as unset fields mean no
    // change.
    const auto reordered = run(client->photoAlbumUpdate({.albumId = created.id, .sortOrder = 30}));
    EXPECT_EQ(reordered.sortOrder, 30);
    EXPECT_EQ(reordered.name, "Trip 2");  // only the sort order changed

    // Expecting exactly one album also requires that the server starts without any.
    ASSERT_EQ(run(client->photoAlbumList()).items.size(), 1u);
    EXPECT_TRUE(run(client->photoAlbumDelete({.albumId = created.id})).ok);
    EXPECT_TRUE(run(client->photoAlbumList()).items.empty());
    EXPECT_EQ(failure(client->photoAlbumItems(created.id, 10)), 404);
    EXPECT_EQ(failure(client->photoAlbumCreate({.name = ""})), 400);
}

TEST_F(PhotoAlbumsEndToEnd, FavouritesAndDeletion) {
    const auto page = run(client->photoTimeline(2));
    const QString a = page.items.at(0).id, b = page.items.at(1).id;
    const bool wasFavourite = page.items.at(0).favorite;
    EXPECT_EQ(run(client->photoFavoriteSet({.ids = {a}, .favorite = !wasFavourite})).updated, 1);
    // Repeating the same value reports 0, because updated counts the photos that changed and not
    // the ids sent.
    EXPECT_EQ(run(client->photoFavoriteSet({.ids = {a}, .favorite = !wasFavourite})).updated, 0);

    const auto trashed = run(client->photoDelete({.ids = {a}, .toTrash = true}));
    EXPECT_EQ(trashed.count, 1);
    EXPECT_TRUE(trashed.trashed);
    // A trashed photo comes with a batch id; the permanent deletion below must leave it unset.
    ASSERT_TRUE(trashed.batchId);
    EXPECT_NE(run(client->photoTimeline(1)).items.at(0).id, a);

    const auto gone = run(client->photoDelete({.ids = {b}, .toTrash = false}));
    EXPECT_FALSE(gone.trashed);
    EXPECT_FALSE(gone.batchId);
    // After a permanent deletion the photo can't be looked up by its id any more.
    EXPECT_EQ(failure(client->photoExif(b)), 404);
}

}  // namespace
}  // namespace nas
