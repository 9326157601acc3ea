/*
 * Covers the map calls at two levels. The wire tests compare the exact query text and make sure
 * unusable coordinates never reach the transport. The record tests parse sample answers and then
 * change single members to show where the reader is lenient and where it is strict.
 */
#include "nas_core/api/client.h"
#include "nas_core/api/models/photo_maps.h"
#include "photo_test_fixtures.h"

namespace nas {
namespace {

using test::written;

TEST(PhotoMapsWire, RequestsCarryBoundsInOrderWithShortestDoubles) {
    // Doubles are written in their shortest form but stay recognisable as doubles: 40 becomes 40.0
    // and -0.0000001 becomes -1e-7. Integers such as limit and precision get no decimal point. The
    // comma between cell keys is escaped as %2C. Arguments left out fall back to fixed values, for
    // example limit=120 for cells or gapHours=12 for the journey, while an unset cursor is not
    // sent at all.
    test::expectWires({
        {"photoMapBounds", WIRE_CALL(photoMapBounds(30.5, 108.25, 40, 121, 5, 60)), "GET",
         "/api/v1/photo/map/bounds?minLat=30.5&minLng=108.25&maxLat=40.0&maxLng=121.0&zoom=5.0&limit=60", nullptr},
        {"photoMapBounds", WIRE_CALL(photoMapBounds(-0.0000001, -180, 1e-7, 180, 12.5, 150)), "GET",
         "/api/v1/photo/map/bounds?minLat=-1e-7&minLng=-180.0&maxLat=1e-7&maxLng=180.0&zoom=12.5&limit=150", nullptr},
        {"photoMapCells", WIRE_CALL(photoMapCells("wtmk,wtmm", 5)),
         "GET", "/api/v1/photo/map/cells?keys=wtmk%2Cwtmm&precision=5&limit=120", nullptr},
        {"photoMapCells", WIRE_CALL(photoMapCells("wtmk", 5, "120")),
         "GET", "/api/v1/photo/map/cells?keys=wtmk&precision=5&limit=120&cursor=120", nullptr},
        {"photoMapPlace", WIRE_CALL(photoMapPlace("wtmk7", 30.25, 120)),
         "GET", "/api/v1/photo/map/place?geohash=wtmk7&lat=30.25&lng=120.0&locale=zh-CN",
         nullptr},
        {"photoMapJourney", WIRE_CALL(photoMapJourney()),
         "GET", "/api/v1/photo/map/journey?gapHours=12&maxPoints=600", nullptr},
        {"photoMapTileServers", WIRE_CALL(photoMapTileServers()), "GET", "/api/v1/photo/map/tile-servers", nullptr},
    });
}

TEST(PhotoMapsWire, NonFiniteBoundsAreRefusedBeforeSending) {
    test::FakeClient fake;
    EXPECT_THROW(test::runTask(fake.client.photoMapBounds(0, 0, std::numeric_limits<double>::infinity(), 1, 5, 60)), ArgumentError);
    EXPECT_THROW(test::runTask(fake.client.photoMapPlace("g", std::nan(""), 1)), ArgumentError);
    // The throw alone would not prove that nothing was sent; the empty call list does.
    EXPECT_TRUE(fake.transport->calls.empty());
}

TEST(PhotoMapsRecords, MarkersCellsJourneyAndTileServers) {
    const Json bounds = {{"precision", 5}, {"cells", 1},
                         {"items", Json::array({{{"id", "p1"}, {"path", "/a.jpg"}, {"latitude", 34}, {"longitude", 108.25}, {"takenAt", 1},
                                                 {"photoCount", 3}, {"geohash", "wqj6"}, {"cellKey", "wqj6"}, {"cellPrecision", 5}}})}};
    // A double field accepts a JSON integer, so 34 reads as 34.0. The reverse does not hold:
    // cellPrecision 6.0 is refused below.
    EXPECT_EQ(PhotoMapBoundsResponse::fromJson(bounds).items[0].latitude, 34.0);
    test::expectMutations<PhotoMapBoundsResponse>(bounds, {
        {"/items/0/latitude", "34", false}, {"/items/0/cellPrecision", 6.0, false}, {"/precision", std::nullopt, false},
    });

    const Json cells = {{"total", 2}, {"items", Json::array({{{"id", "p1"}, {"path", "/a.jpg"}, {"takenAt", 1}}})}};
    // The sample has no coordinates, geohash or nextCursor, yet the writer puts each of them out
    // as null. A plain round-trip comparison would therefore fail here.
    EXPECT_EQ(written(PhotoMapCellsResponse::fromJson(cells).toJson()),
              R"({"total":2,"items":[{"id":"p1","path":"/a.jpg","takenAt":1,"latitude":null,"longitude":null,"geohash":null}],)"
              R"("nextCursor":null})");
    // The cursor is text even when it looks like a number, so "120" passes and 120 does not.
    test::expectMutations<PhotoMapCellsResponse>(cells, {
        {"/nextCursor", "120", true}, {"/nextCursor", 120, false}, {"/items/0/latitude", 30, true}, {"/items/0/geohash", 1, false},
    });

    const Json journey = {{"segments", Json::array({{{"startAt", 1}, {"endAt", 2}, {"distanceKm", 3},
                                                      {"points", Json::array({{{"id", "p1"}, {"path", "/a.jpg"}, {"latitude", 30},
                                                                                {"longitude", 120}, {"takenAt", 1}}})}}})},
                          {"points", 1}, {"distanceKm", 3.5}, {"days", 1}};
    // The name points is used twice: at the top it is a count, inside a segment it is a list. An
    // empty array is therefore fine in the segment and refused at the top.
    test::expectMutations<PhotoMapJourneyResponse>(journey, {
        {"/segments", Json::array(), true}, {"/segments/0/points", Json::array(), true}, {"/points", Json::array(), false},
        {"/segments/0/points", 1, false},   {"/segments/0/points/0/takenAt", nullptr, false},
    });

    const Json servers = {{"items", Json::array({{{"id", "osm"}, {"name", "OSM"}, {"url", "https://t/{z}/{x}/{y}.png"},
                                                  {"coordinate", "WGS-84"}, {"maxLevel", 18}, {"isDefault", true}, {"isCurrent", false}}})}};
    EXPECT_EQ(written(PhotoMapTileServerList::fromJson(servers).toJson()), written(servers));
    test::expectMutations<PhotoMapTileServerList>(servers, {{"/items/0/isDefault", "true", false}, {"/items/0/maxLevel", 18.0, false}});
    test::expectMutations<PhotoMapPlaceResponse>({{"name", "Xi'an"}, {"available", true}}, {{"/name", std::nullopt, false}});
}

}  // namespace
}  // namespace nas
