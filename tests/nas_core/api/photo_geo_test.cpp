/*
 * Checks the photo location calls: the requests they send, the refusal of coordinates that are not
 * finite, and the strict reading of the answers. Requests go through test::expectWires, and
 * altered samples through test::expectMutations, where std::nullopt removes a key and the flag
 * says whether parsing must succeed. The two tests with a FakeClient look at what happens around
 * the transport: nothing may reach it for a bad coordinate, and an empty answer must fail in a
 * typed call.
 */
#include "nas_core/api/client.h"
#include "nas_core/api/models/photo_geo.h"
#include "nas_core/api/models/photo_items.h"
#include "photo_test_fixtures.h"

namespace nas {
namespace {

using test::written;

// The list calls take no page size here, so the limits 120, 20 and 30 come from the client itself.
// Latitude 30 and longitude 120 are given as integers but sent as 30.0 and 120.0, because the body
// stores doubles.
TEST(PhotoGeoWire, RequestsCarryFixedLimitsAndBodies) {
    test::expectWires({
        {"photoGeoMissing", WIRE_CALL(photoGeoMissing()), "GET", "/api/v1/photo/geo/missing?limit=120", nullptr},
        {"photoGeoReferences", WIRE_CALL(photoGeoReferences()),
         "GET", "/api/v1/photo/geo/references?limit=20", nullptr},
        {"photoGeoSet", WIRE_CALL(photoGeoSet({.ids = {"p1", "p2"}, .latitude = 30, .longitude = 120})),
         "POST", "/api/v1/photo/geo/set",
         R"({"ids":["p1","p2"],"latitude":30.0,"longitude":120.0})"},
        {"photoGeoVisionStatus", WIRE_CALL(photoGeoVisionStatus()), "GET", "/api/v1/photo/geo/vision/status", nullptr},
        {"photoGeoVisionScan", WIRE_CALL(photoGeoVisionScan()), "POST", "/api/v1/photo/geo/vision/scan", nullptr},
        {"photoGeoVisionCandidates", WIRE_CALL(photoGeoVisionCandidates()),
         "GET", "/api/v1/photo/geo/vision/candidates?limit=30", nullptr},
        {"photoGeoVisionApply", WIRE_CALL(photoGeoVisionApply({.id = "v1", .latitude = 30.25, .longitude = 120.5})),
         "POST", "/api/v1/photo/geo/vision/apply",
         R"({"id":"v1","latitude":30.25,"longitude":120.5})"},
        {"photoGeoVisionReject", WIRE_CALL(photoGeoVisionReject({.id = "v1"})),
         "POST", "/api/v1/photo/geo/vision/reject", R"({"id":"v1"})"},
    });
}

// JSON has no way to write NaN, so the body cannot be built faithfully. The error has to come up
// as ArgumentError on the caller's side.
TEST(PhotoGeoWire, NonFiniteCoordinatesAreRefusedBeforeSending) {
    test::FakeClient fake;
    EXPECT_THROW(test::runTask(fake.client.photoGeoSet({.ids = {"p1"}, .latitude = std::nan(""), .longitude = 1})), ArgumentError);
    // The exception alone would not prove the order of events; the empty call list shows that the
    // check ran before any request left.
    EXPECT_TRUE(fake.transport->calls.empty());
}

TEST(PhotoGeoRecords, EveryKeyIsRequired) {
    // Latitude, longitude and similarity are integers on purpose: they must be accepted and then
    // written back as 30.0, 120.0 and 1.0.
    const Json candidates = {{"items", Json::array({{{"id", "v1"}, {"photoId", "p1"}, {"path", "/a.jpg"}, {"anchorId", "p2"},
                                                     {"anchorPath", "/b.jpg"}, {"latitude", 30}, {"longitude", 120},
                                                     {"similarity", 1}, {"status", "pending"}}})},
                             {"total", 1}};
    const auto list = PhotoGeoVisionList::fromJson(candidates);
    EXPECT_EQ(list.items[0].similarity, 1.0);
    EXPECT_EQ(written(list.toJson()),
              R"({"items":[{"id":"v1","photoId":"p1","path":"/a.jpg","anchorId":"p2","anchorPath":"/b.jpg","latitude":30.0,)"
              R"("longitude":120.0,"similarity":1.0,"status":"pending"}],"total":1})");
    // A double field takes the integer 30 but not the text "30", and the integer total does not
    // take 1.0.
    test::expectMutations<PhotoGeoVisionList>(candidates, {
        {"/items/0/status", std::nullopt, false}, {"/items/0/latitude", "30", false}, {"/total", 1.0, false},
    });
    // A reference needs a place name that is really text; null is refused just like a wrong type.
    const Json refs = {{"items", Json::array({{{"id", "p1"}, {"path", "/a.jpg"}, {"takenAt", 1}, {"latitude", 30.5},
                                               {"longitude", 120}, {"place", "Hangzhou"}}})}};
    test::expectMutations<PhotoGeoReferenceList>(refs, {{"/items/0/place", nullptr, false}, {"/items/0/takenAt", 1.0, false}});
    // Booleans are not interchangeable with numbers in either direction: 0 does not pass for
    // running here, and true does not pass for the updated count below.
    test::expectMutations<PhotoGeoVisionStatus>({{"running", false}, {"done", 1}, {"total", 2}, {"generated", 0}},
                                                {{"/running", 0, false}, {"/generated", std::nullopt, false}});
    test::expectMutations<PhotoGeoSetResponse>({{"updated", 2}}, {{"/updated", 2.0, false}, {"/updated", true, false}});

    test::FakeClient fake;
    // An empty 204 answer gives the typed scan call no keys to read, so it throws RecordTypeError.
    // A caller must not take that error as proof that the request was never sent.
    fake.transport->respond(204, "");
    EXPECT_THROW(test::runTask(fake.client.photoGeoVisionScan()), RecordTypeError);
}

}  // namespace
}  // namespace nas
