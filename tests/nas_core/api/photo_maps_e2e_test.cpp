/*
 * Runs the map calls against a test server and checks that their answers agree with each other.
 * Markers from the bounds call supply the cell keys, precision and coordinates for the cell and
 * place calls that follow. Tiles are fetched through a bare transport, so the test controls the
 * authorization header itself.
 */
#include "nas_core/api/models/photo_maps.h"
#include "photo_ai_server_fixture.h"

#include <QImage>

namespace nas {
namespace {

using MapsServer = test::PhotoAiServerTest;

TEST_F(MapsServer, MarkersCellsPlacesAndJourney) {
    const auto world = run(client->photoMapBounds(-90, -180, 90, 180, 2, 60));
    ASSERT_FALSE(world.items.empty());
    qint64 photos = 0;
    for (const auto& m : world.items) photos += m.photoCount;

    QStringList keys;
    for (const auto& m : world.items) keys << m.cellKey;
    // The keys belong to the precision the server chose for these bounds, so that same precision
    // has to go back with them. The total over all cells must equal the sum of the marker counts.
    const auto page1 = run(client->photoMapCells(keys.join(','), world.precision));
    EXPECT_EQ(page1.total, photos);
    ASSERT_TRUE(page1.nextCursor);
    const auto page2 = run(client->photoMapCells(keys.join(','), world.precision, page1.nextCursor));
    // A different first id shows that the cursor really moved on.
    EXPECT_NE(page2.items.at(0).id, page1.items.at(0).id);

    const auto& marker = world.items[0];
    const auto place = run(client->photoMapPlace(marker.geohash, marker.latitude, marker.longitude));
    EXPECT_TRUE(place.available);
    EXPECT_FALSE(place.name.isEmpty());
    // A spot with no known place is a normal answer with available unset, not an error.
    EXPECT_FALSE(run(client->photoMapPlace("00", -60, -140)).available);

    const auto journey = run(client->photoMapJourney());
    ASSERT_FALSE(journey.segments.empty());
    qint64 points = 0;
    for (const auto& s : journey.segments) points += qint64(s.points.size());
    EXPECT_EQ(points, journey.points);
    EXPECT_GT(journey.distanceKm, 0);
}

TEST_F(MapsServer, TilesArePngImagesBehindTheBearerHeader) {
    const auto servers = run(client->photoMapTileServers());
    ASSERT_EQ(servers.items.size(), 2u);
    EXPECT_TRUE(servers.items[0].isCurrent);
    const QString url = server.baseUrl() + "/api/v1/photo/map/tile?server=" + servers.items[0].id + "&z=3&x=5&y=2";
    const auto transport = HttpTransport::create(std::chrono::seconds(5));
    const auto tile = run(transport->send("GET", QUrl(url), {{"authorization", "Bearer " + server.tokenFor("ann")}}));
    ASSERT_EQ(tile.status(), 200);
    const QImage image = QImage::fromData(tile.body(), "PNG");
    EXPECT_EQ(image.size(), QSize(256, 256));
    EXPECT_EQ(run(transport->send("GET", QUrl(url), {})).status(), 401);
    // Zoom 1 has only columns 0 and 1, so x=2 lies outside the grid.
    const QString outside = server.baseUrl() + "/api/v1/photo/map/tile?server=osm&z=1&x=2&y=0";
    EXPECT_EQ(run(transport->send("GET", QUrl(outside), {{"authorization", "Bearer " + server.tokenFor("ann")}})).status(), 400);
}

}  // namespace
}  // namespace nas
