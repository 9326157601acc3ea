/*
 * Drives the face features against a test server that starts with six clusters. Clusters and faces
 * are read through the paging helper, and edits are then checked by reading the lists again. The
 * tests within depend on their order: later expectations build on faces moved, merged or dissolved
 * earlier. Purge and reset need the admin client.
 */
#include "nas_core/api/face_paging.h"
#include "nas_core/api/models/photo_ai.h"
#include "nas_core/api/models/photo_home.h"
#include "photo_ai_server_fixture.h"

namespace nas {
namespace {

using FacesServer = test::PhotoAiServerTest;

TEST_F(FacesServer, PagingReadsEveryClusterAndEveryFace) {
    std::vector<std::size_t> pages;
    const auto clusters = run(PhotoFacePaging::photoFaceClustersAll(*client, [&](const auto& items) { pages.push_back(items.size()); }));
    ASSERT_EQ(clusters.size(), 6u);
    // All six clusters fit on one page, so the callback runs once.
    EXPECT_EQ(pages, std::vector<std::size_t>{6});
    EXPECT_EQ(clusters[0].name, "Ada");
    EXPECT_FALSE(clusters[5].name);

    const auto firstPage = run(client->photoFaceClusters(4));
    EXPECT_EQ(firstPage.items.size(), 4u);
    ASSERT_TRUE(firstPage.nextCursor);
    // The answer carries its cursor as text and the request takes a number, so parseCursor
    // converts between them. With a limit of 4 the six clusters split into 4 and 2, and the last
    // page has no cursor.
    const auto secondPage = run(client->photoFaceClusters(4, PhotoFacePaging::parseCursor(*firstPage.nextCursor)));
    EXPECT_EQ(secondPage.items.size(), 2u);
    EXPECT_FALSE(secondPage.nextCursor);

    const auto faces = run(PhotoFacePaging::photoFacesAll(*client, clusters[0].id));
    EXPECT_EQ(qint64(faces.size()), clusters[0].size);
    EXPECT_EQ(failure(client->photoFaces("no-such-person", 0)), 404);
}

TEST_F(FacesServer, NameCoverMoveMergeUndoAndDissolve) {
    const auto clusters = run(PhotoFacePaging::photoFaceClustersAll(*client));
    // These refer to the list read before any edit, so a.size keeps the original count throughout
    // the test.
    const auto& a = clusters[0];
    const auto& b = clusters[1];
    EXPECT_TRUE(run(client->photoFaceName({.clusterId = a.id, .name = "Ada L."})).ok);
    const auto faces = run(PhotoFacePaging::photoFacesAll(*client, a.id));
    // The cover is chosen by photo, but the answer names the face found in it.
    const auto cover = run(client->photoFaceCover({.clusterId = a.id, .photoId = faces.back().photoId}));
    EXPECT_EQ(cover.coverFaceId, faces.back().id);
    EXPECT_EQ(failure(client->photoFaceCover({.clusterId = a.id, .photoId = "no-photo"})), 404);

    EXPECT_EQ(run(client->photoFaceMove({.faceId = faces[0].id, .toClusterId = b.id})).clusterId, b.id);
    // Without a target cluster the face is taken out of its person and the answer has no cluster
    // id.
    EXPECT_FALSE(run(client->photoFaceMove({.faceId = faces[1].id})).clusterId);

    const auto merged = run(client->photoFaceMerge({.fromId = a.id, .toId = b.id}));
    // Two faces have left the first cluster by now, one to the second and one to none, so the
    // merge moves two fewer than the original size.
    EXPECT_EQ(merged.moved, a.size - 2);
    EXPECT_EQ(run(PhotoFacePaging::photoFaceClustersAll(*client)).size(), 5u);
    const auto undone = run(client->photoFaceMergeUndo());
    EXPECT_EQ(undone.restored, 1);
    EXPECT_EQ(undone.faces, merged.moved);
    const auto back = run(PhotoFacePaging::photoFaceClustersAll(*client));
    ASSERT_EQ(back.size(), 6u);
    // The undo brings back the cluster with the name given above, now at the end of the list.
    EXPECT_EQ(back.back().name, "Ada L.");

    EXPECT_TRUE(run(client->photoFaceDissolve({.clusterId = b.id})).ok);
    EXPECT_EQ(failure(client->photoFaceDissolve({.clusterId = b.id})), 404);
    EXPECT_GT(run(client->photoHomeSummary()).people.pending, 0);
}

TEST_F(FacesServer, SuggestionsRelationsAndMaintenance) {
    const auto candidates = run(client->photoFaceMergeCandidates({.minSim = 0.5}));
    EXPECT_EQ(candidates.scanned, 6);
    EXPECT_LE(candidates.items.size(), 20u);
    for (const auto& pair : candidates.items) EXPECT_GE(pair.sim, 0.5);
    // No pair can reach a similarity of 1.5, so the answer is an empty list and not an error.
    EXPECT_TRUE(run(client->photoFaceMergeCandidates({.minSim = 1.5})).items.empty());

    const Json relations = run(client->photoFaceRelations());
    EXPECT_EQ(relations["nodes"].size(), 6u);
    EXPECT_TRUE(relations["edges"].is_array());

    EXPECT_TRUE(run(client->photoFaceMergeSimilar()).ok);
    EXPECT_TRUE(run(client->photoFaceRescanMissing()).ok);
    EXPECT_GT(run(client->photoFaceBackfill()).faces, 0);
    EXPECT_TRUE(run(client->photoFaceTuning({.matchSim = 0.7, .minVotes = 3, .threads = 2})).restarted);
    // Reading the configuration back proves that the tuning was stored and not merely
    // acknowledged.
    EXPECT_EQ(run(client->photoAiConfig()).config.tuning.minVotes, 3);
    EXPECT_EQ(failure(client->photoFaceTuning({.matchSim = 0, .minVotes = 3, .threads = 2})), 400);

    EXPECT_EQ(failure(client->photoFacePurge()), 403);
    EXPECT_TRUE(run(admin->photoFacePurge()).ok);
    // The reset has to come last, because it leaves no clusters for the other steps to work on.
    const auto reset = run(admin->photoFaceResetAll());
    EXPECT_GT(reset.count, 0);
    EXPECT_TRUE(run(PhotoFacePaging::photoFaceClustersAll(*client)).empty());
}

}  // namespace
}  // namespace nas
