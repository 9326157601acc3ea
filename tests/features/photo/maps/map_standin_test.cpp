// The stand-in's map options that the map pages are tried with: the dense geotagged library, the GCJ-02 tile
// server made current, and the length of a visual place scan.
#include "../photo_page_fixture.h"
#include "features/photo/maps/footprint_map_page.h"
#include "features/photo/maps/photo_geo_page.h"
#include "testserver/data/photo_geo_dense.h"
#include "testserver/routes/photo_ai_state.h"

namespace nas::test {
namespace {

// Checks the test server's own map data and switches, which the map page tests build on. One test
// inspects a generated library directly; the other changes the server's state and then opens the
// real pages to see the change arrive.
class MapStandInTest : public PhotoPageTest {};

TEST_F(MapStandInTest, TheDenseLibraryCoversManyPlacesBothSidesOfTheAntimeridian) {
    const auto lib = testserver::denseGeoLibrary(3000);
    int missing = 0, east = 0, west = 0, china = 0;
    std::set<std::string> places;
    for (const auto& e : lib.items) {
        if (!e.hasPlace) {
            ++missing;
            continue;
        }
        places.insert(e.city);
        // Counts photos within 3 degrees of the antimeridian, here on its eastern-longitude side
        // and below on the western one.
        east += e.longitude > 177;
        west += e.longitude < -177;
        china += e.country == "China";
        EXPECT_LE(std::abs(e.longitude), 180.0);
    }
    EXPECT_GT(missing, 120);
    EXPECT_GT(places.size(), 200u);
    EXPECT_GT(east, 0);
    EXPECT_GT(west, 0);
    EXPECT_GT(china, 0);
    // 3000 - missing is the number of photos with a place, so at least one of them lies in another
    // country.
    EXPECT_LT(china, 3000 - missing) << "places outside China too";
}

TEST_F(MapStandInTest, TheGcjServerCanBeCurrentAndTheScanLengthSet) {
    {
        // The lock covers only this block. It has to be released before the pages open, because
        // their requests need the same state.
        std::lock_guard lock(server.state().mutex);
        server.state().slot<testserver::PhotoMapOptions>().currentTileServer = "amap";
        server.state().slot<testserver::photo_ai::PhotoAiState>().visionScanMs = 100;
        server.state().slot<testserver::PhotoLibrary>() = testserver::denseGeoLibrary(1500);
    }
    auto* page = host(new FootprintMapPage(context(), true, nullptr, {10, 60}));
    ASSERT_TRUE(spinUntil([&] { return !page->loading(); }));
    EXPECT_TRUE(page->isGcj());
    EXPECT_EQ(page->server()->id, "amap");

    auto* geo = host(new PhotoGeoPage(context(), nullptr, 20));
    ASSERT_TRUE(spinUntil([&] { return !geo->loading(); }));
    // The library has more photos without a place than this, so the number shows the server's cap
    // and not the size of the data.
    EXPECT_EQ(geo->pending().size(), 120u) << "the server gives at most 120";
    // The scan length of 100 ms set above keeps the wait below short.
    runTask(geo->scanVision());
    ASSERT_TRUE(spinUntil([&] { return !geo->scanning(); }));
    EXPECT_TRUE(geo->vision() && !geo->vision()->items.empty());
}

}  // namespace
}  // namespace nas::test
