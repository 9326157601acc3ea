/*
 * Pins down the face-grouping calls from both sides: what the client sends, and how the answers
 * become records and go back to JSON. The wire test hands a table of calls with their expected
 * method, URL and body to test::expectWires. The record tests start from a valid sample and pass
 * test::expectMutations a list of edits: a JSON pointer, the value to put there or std::nullopt to
 * remove the key, and whether parsing must still succeed. Relations have no record, so their test
 * reads the raw object through a fake transport.
 */
#include "nas_core/api/client.h"
#include "nas_core/api/models/photo_ai.h"
#include "nas_core/api/models/photo_faces.h"
#include "photo_test_fixtures.h"

namespace nas {
namespace {

using test::written;

// Expected URLs and bodies are literal text, so key order, escaping and number format are part of
// the contract. In the photoFaces row the second argument is the cursor, not a page size: 2000
// comes out as cursor=2000 beside a fixed limit=1000, and "face 1/a" is escaped to face+1%2Fa.
TEST(PhotoFacesWire, RequestsCarryTheirQueriesAndBodies) {
    // A cursor of 0 is still sent, while an absent one leaves the key out. The same holds for
    // toClusterId, which disappears from the move body when unset instead of becoming null. Calls
    // made without arguments show their defaults, such as limit 3 for merge-undo and 200 for
    // rescan-missing, so changing a default in the client breaks a row here.
    test::expectWires({
        {"photoFaceClusters", WIRE_CALL(photoFaceClusters(500)),
         "GET", "/api/v1/photo/faces/clusters?limit=500", nullptr},
        {"photoFaceClusters", WIRE_CALL(photoFaceClusters(1000, 0)),
         "GET", "/api/v1/photo/faces/clusters?limit=1000&cursor=0", nullptr},
        {"photoFaces", WIRE_CALL(photoFaces("face 1/a", 2000)),
         "GET", "/api/v1/photo/faces?id=face+1%2Fa&limit=1000&cursor=2000", nullptr},
        {"photoFaceName", WIRE_CALL(photoFaceName({.clusterId = "c1", .name = "Ada"})),
         "POST", "/api/v1/photo/faces/name",
         R"({"clusterId":"c1","name":"Ada"})"},
        {"photoFaceCover", WIRE_CALL(photoFaceCover({.clusterId = "c1", .photoId = "p1"})),
         "POST", "/api/v1/photo/faces/cover",
         R"({"clusterId":"c1","photoId":"p1"})"},
        {"photoFaceMove", WIRE_CALL(photoFaceMove({.faceId = "f1"})),
         "POST", "/api/v1/photo/faces/move", R"({"faceId":"f1"})"},
        {"photoFaceMove", WIRE_CALL(photoFaceMove({.faceId = "f1", .toClusterId = "c2"})),
         "POST", "/api/v1/photo/faces/move",
         R"({"faceId":"f1","toClusterId":"c2"})"},
        {"photoFaceMerge", WIRE_CALL(photoFaceMerge({.fromId = "c1", .toId = "c2"})),
         "POST", "/api/v1/photo/faces/merge", R"({"fromId":"c1","toId":"c2"})"},
        {"photoFaceDissolve", WIRE_CALL(photoFaceDissolve({.clusterId = "c1"})),
         "POST", "/api/v1/photo/faces/dissolve", R"({"clusterId":"c1"})"},
        {"photoFaceMergeCandidates", WIRE_CALL(photoFaceMergeCandidates({.minSim = 0.76})),
         "POST", "/api/v1/photo/faces/merge-candidates",
         R"({"minSim":0.76,"minEvidence":2,"limit":20})"},
        {"photoFaceMergeUndo", WIRE_CALL(photoFaceMergeUndo()),
         "POST", "/api/v1/photo/faces/merge-undo", R"({"limit":3})"},
        {"photoFaceMergeSimilar", WIRE_CALL(photoFaceMergeSimilar()),
         "POST", "/api/v1/photo/faces/merge-similar", R"({"dryRun":false,"rounds":1})"},
        {"photoFaceRescanMissing", WIRE_CALL(photoFaceRescanMissing()),
         "POST", "/api/v1/photo/faces/rescan-missing", R"({"limit":200})"},
        {"photoFaceBackfill", WIRE_CALL(photoFaceBackfill()),
         "POST", "/api/v1/photo/faces/backfill", R"({"limit":300})"},
        {"photoFacePurge", WIRE_CALL(photoFacePurge()), "POST", "/api/v1/photo/faces/purge", nullptr},
        {"photoFaceResetAll", WIRE_CALL(photoFaceResetAll()), "POST", "/api/v1/photo/faces/reset", nullptr},
        {"photoFaceTuning", WIRE_CALL(photoFaceTuning({.matchSim = 0.6, .minVotes = 2, .threads = 4})),
         "POST", "/api/v1/photo/faces/tuning",
         R"({"matchSim":0.6,"minVotes":2,"threads":4})"},
        {"photoFaceRelations", WIRE_CALL(photoFaceRelations()),
         "GET", "/api/v1/photo/faces/relations?limit=400", nullptr},
    });
}

// The second cluster leaves out its name and both cover ids, so one sample covers present and
// missing optional keys. It is a function so that the parse and the mutation table start from the
// same untouched value.
Json clusterPage() {
    return {{"items", Json::array({{{"id", "c1"}, {"name", "Ada"}, {"size", 12}, {"coverPhotoId", "p1"}, {"coverFaceId", "f1"}},
                                   {{"id", "c2"}, {"size", 3}}})},
            {"total", 2},
            {"nextCursor", "1000"}};
}

// The first score is the integer 1, to show that whole numbers are accepted where a double is
// expected. The second face has no box, which makes the four box keys optional as far as parsing
// goes.
Json facePage() {
    return {{"items", Json::array({{{"id", "f1"}, {"photoId", "p1"}, {"path", "/a.jpg"}, {"takenAt", 5}, {"score", 1},
                                    {"boxLeft", 1}, {"boxTop", 2}, {"boxWidth", 3}, {"boxHeight", 4}},
                                   {{"id", "f2"}, {"photoId", "p2"}, {"path", "/b.jpg"}, {"takenAt", 6}, {"score", 0.5}}})}};
}

TEST(PhotoFacesRecords, PagesReadStrictlyAndWriteBackWithTheirOmissions) {
    const auto clusters = PhotoFaceClusterList::fromJson(clusterPage());
    // A missing name is an empty optional, which callers can tell apart from a name that is an
    // empty string.
    EXPECT_FALSE(clusters.items[1].name);
    // Two kinds of optional field differ on the way out. For c2 the missing name and coverPhotoId
    // come back as explicit nulls, while the missing coverFaceId stays absent, so the three input
    // keys id, size and the omissions become id, name, size and coverPhotoId.
    EXPECT_EQ(written(clusters.toJson()),
              R"({"items":[{"id":"c1","name":"Ada","size":12,"coverPhotoId":"p1","coverFaceId":"f1"},)"
              R"({"id":"c2","name":null,"size":3,"coverPhotoId":null}],"total":2,"nextCursor":"1000"})");
    // Integer fields refuse a JSON float even when it is whole, so size 3.0 fails where 3 passes.
    // One bad cluster fails the whole page. nextCursor may be missing, but the number 1000 is not
    // converted to the text "1000".
    test::expectMutations<PhotoFaceClusterList>(clusterPage(), {
        {"/nextCursor", std::nullopt, true}, {"/total", nullptr, true},       {"/nextCursor", 1000, false},
        {"/items/1/size", 3.0, false},       {"/items/1/name", 1, false},     {"/items/0", "c1", false},
        {"/items/0/id", std::nullopt, false},
    });

    const auto faces = PhotoFaceList::fromJson(facePage());
    EXPECT_EQ(faces.items[0].score, 1.0);
    // The integer score 1 is written as 1.0 because the record holds a double. The second face
    // gets no box keys at all, not four nulls.
    EXPECT_EQ(written(faces.toJson()),
              R"({"items":[{"id":"f1","photoId":"p1","path":"/a.jpg","takenAt":5,"score":1.0,"boxLeft":1,"boxTop":2,"boxWidth":3,)"
              R"("boxHeight":4},{"id":"f2","photoId":"p2","path":"/b.jpg","takenAt":6,"score":0.5}]})");
    // Widening runs one way: an integer may fill a double, but 5.0 may not fill takenAt, and the
    // text "0.5" is not parsed into a score. A null items is an error, not an empty page.
    test::expectMutations<PhotoFaceList>(facePage(), {
        {"/items/0/takenAt", 5.0, false}, {"/items/0/boxTop", 2.5, false}, {"/items/1/score", "0.5", false}, {"/items", nullptr, false},
    });
}

TEST(PhotoFacesRecords, ActionAnswers) {
    // A move answer may carry a null clusterId, so code using the result has to handle a move that
    // names no cluster. The ok flag has to be present.
    test::expectMutations<PhotoFaceMoveResponse>({{"ok", true}, {"clusterId", "c2"}},
                                                 {{"/clusterId", nullptr, true}, {"/clusterId", 2, false}, {"/ok", std::nullopt, false}});
    // Here coverFaceId may not be null, although a cluster in a list may come without one.
    test::expectMutations<PhotoFaceCoverResponse>({{"ok", true}, {"coverPhotoId", "p1"}, {"coverFaceId", "f1"}},
                                                  {{"/coverFaceId", nullptr, false}});
    test::expectMutations<PhotoFaceMergeResponse>({{"moved", 4}, {"clusterId", "c2"}}, {{"/moved", 4.0, false}});
    // The sample leaves out both names and both cover face ids and gives sim as an integer, which
    // exercises the optional fields and the widening to double in one candidate.
    const Json candidates = {{"items", Json::array({{{"fromId", "c1"}, {"toId", "c2"}, {"fromSize", 3}, {"toSize", 5}, {"sim", 1}, {"evidence", 2}}})},
                             {"scanned", 10},
                             {"pairs", 1}};
    const auto list = PhotoFaceMergeCandidateList::fromJson(candidates);
    EXPECT_EQ(list.items[0].sim, 1.0);
    // The four missing optionals are written as null, cover face ids included. That differs from
    // coverFaceId in the cluster list, which is dropped, so the two records cannot share one
    // writing rule.
    EXPECT_EQ(written(list.items[0].toJson()),
              R"({"fromId":"c1","toId":"c2","fromName":null,"toName":null,"fromSize":3,"toSize":5,"fromCoverFaceId":null,)"
              R"("toCoverFaceId":null,"sim":1.0,"evidence":2})");
    test::expectMutations<PhotoFaceMergeCandidateList>(candidates, {{"/items/0/evidence", 2.0, false}, {"/pairs", std::nullopt, false}});
    test::expectMutations<PhotoFaceMergeUndoResponse>({{"restored", 1}, {"faces", 4}}, {{"/faces", nullptr, false}});
    test::expectMutations<PhotoFaceBackfillResponse>(
        {{"photos", 1}, {"faces", 2}, {"facesTooSmall", 3}, {"remaining", 4}, {"skipped", 5}}, {{"/facesTooSmall", std::nullopt, false}});
}

// The answer is returned as parsed, without a record checking its keys, so callers index into it
// themselves.
TEST(PhotoFacesRecords, RelationsComeBackAsTheRawObject) {
    test::FakeClient fake;
    fake.transport->respond(200, R"({"nodes":[{"id":"c1","name":"Ada","size":3}],"edges":[]})");
    EXPECT_EQ(test::runTask(fake.client.photoFaceRelations())["nodes"][0]["name"], "Ada");
    // A 204 has no body to parse. The raw call turns that into an empty object and does not throw,
    // so "nodes" may be absent even after a successful call.
    fake.transport->respond(204, "");
    EXPECT_EQ(test::runTask(fake.client.photoFaceRelations()), Json::object());
}

}  // namespace
}  // namespace nas
