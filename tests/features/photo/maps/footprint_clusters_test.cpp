// The footprint map's arithmetic: zoom tiers, clustering from the seed, the marker texts, the viewport key and
// the normalised query area, and the choice of tile server.
#include "features/photo/maps/cluster_marker.h"
#include "features/photo/maps/footprint_clusters.h"
#include "features/photo/maps/footprint_viewport.h"
#include "features/photo/maps/map_tile_servers.h"

#include <QDateTime>
#include <gtest/gtest.h>

#include <cmath>

namespace nas::test {
namespace {

// A marker `dx` world pixels east of longitude 100 on the equator at `zoom`.
PhotoMapMarker markerAt(const char* id, double dx, qint64 count, const char* key, double zoom) {
    PhotoMapMarker m;
    m.id = QLatin1String(id);
    // The world is 256 * 2^zoom pixels wide, so 360 divided by that is the degrees in one pixel.
    // At zoom 3 the world is 2048 px and a `dx` of 40 becomes 7.03125 degrees. A test must cluster
    // at the same zoom it placed its markers with, or the pixel distances in it no longer hold.
    m.longitude = 100 + dx * 360.0 / (256 * std::exp2(zoom));
    m.photoCount = count;
    m.cellKey = QLatin1String(key);
    m.cellPrecision = 4;
    return m;
}

// Keeps the order of the clusters, so comparing the list checks who became a seed and also which
// seed came first.
QStringList seeds(const std::vector<FootprintCluster>& clusters) {
    QStringList out;
    for (const auto& c : clusters) out << c.marker.id;
    return out;
}

TEST(FootprintClusters, TiersAndDiameters) {
    struct Case {
        double zoom;
        int tier;
        double diameter;
    };
    // The zooms sit on both sides of each step: 4.99 is still tier 0 and 5 is tier 1, 6.99 is tier
    // 1 and 7 is tier 2. From 8 upwards the tier stays at 3.
    for (const Case c : {Case{2, 0, 40}, Case{4.99, 0, 40}, Case{5, 1, 60}, Case{6.99, 1, 60}, Case{7, 2, 70}, Case{8, 3, 85}, Case{18, 3, 85}}) {
        EXPECT_EQ(footprint::zoomTier(c.zoom), c.tier) << c.zoom;
        EXPECT_EQ(footprint::markerDiameterForTier(c.tier), c.diameter);
    }
    // A tier past the last one gets the largest diameter instead of reading outside the table.
    EXPECT_EQ(footprint::markerDiameterForTier(9), 85);
    // At zoom 1 the world is 512 px wide, so latitude 0, longitude 0 falls in its middle, at 256
    // in both directions.
    const QPointF px = footprint::worldPx(0, 0, 1);
    EXPECT_EQ(px, QPointF(256, 256));
}

TEST(FootprintClusters, MergeDistanceFollowsTheTier) {
    // Zoom and tier are passed separately. The zoom stays at 4.5 so that the markers remain 50 px
    // apart, and only the tier, and with it the merge distance, changes between the two calls.
    const double zoom = 4.5;
    const std::vector<PhotoMapMarker> two{markerAt("a", 0, 3, "k1", zoom), markerAt("b", 50, 2, "k2", zoom)};
    EXPECT_EQ(footprint::recluster(two, zoom, 0).size(), 2u) << "50 px is not below 46";
    const auto merged = footprint::recluster(two, zoom, 1);
    ASSERT_EQ(merged.size(), 1u) << "50 px is below 69";
    EXPECT_EQ(merged[0].photoCount, 5);
    // The seed's key comes first: "a" has the larger count, 3 against 2, so it takes in "b" and k2
    // follows k1.
    EXPECT_EQ(merged[0].keys, (QStringList{"k1", "k2"}));
}

TEST(FootprintClusters, DistancesAreFromTheSeedAndTiesGoToTheLargerId) {
    const double zoom = 3;
    // A takes B (40 px); C is 40 px from B but 80 from A, so it seeds its own cluster.
    const std::vector<PhotoMapMarker> chain{markerAt("c", 80, 3, "kc", zoom), markerAt("b", 40, 5, "kb", zoom), markerAt("a", 0, 9, "ka", zoom)};
    // The input runs from the smallest count to the largest, so "a" can only come first because
    // seeds are picked by photo count. Measuring from any member of a cluster would chain all
    // three into one.
    const auto clusters = footprint::recluster(chain, zoom, 0);
    EXPECT_EQ(seeds(clusters), (QStringList{"a", "c"}));
    // 9 + 5: "b" lies within reach of both ends but is counted only in the cluster that took it
    // first, which leaves "c" with its own 3.
    EXPECT_EQ(clusters[0].photoCount, 14);
    EXPECT_EQ(clusters[1].photoCount, 3);

    // m1 and m2 tie at 4 photos, and from either of them the other two markers are at most 20 px
    // away. One cluster comes out whichever wins, so only the seed's id shows how the tie was
    // settled.
    const std::vector<PhotoMapMarker> tie{markerAt("m1", 0, 4, "x", zoom), markerAt("m2", 10, 4, "x", zoom), markerAt("m0", 20, 1, "", zoom)};
    const auto tied = footprint::recluster(tie, zoom, 0);
    ASSERT_EQ(tied.size(), 1u);
    EXPECT_EQ(tied[0].marker.id, "m2");
    EXPECT_EQ(tied[0].photoCount, 9) << "an empty key still adds its count";
    EXPECT_EQ(tied[0].keys, QStringList{"x"}) << "duplicate keys appear once";
    EXPECT_EQ(tied[0].precision, 4);
}

TEST(FootprintClusters, PointsThatCannotBeDrawnAreLeftOut) {
    // The two unusable markers have the highest counts, 50 and 40. If they were not dropped before
    // seeding they would be picked ahead of "ok" and show up in the list.
    auto bad = markerAt("nan", 0, 50, "k", 3);
    bad.latitude = NAN;
    auto far = markerAt("far", 0, 40, "k", 3);
    far.longitude = 500;
    const auto clusters = footprint::recluster({bad, far, markerAt("ok", 0, 1, "k", 3)}, 3, 0);
    EXPECT_EQ(seeds(clusters), QStringList{"ok"});
    EXPECT_TRUE(footprint::recluster({}, 3, 0).empty());
}

TEST(FootprintClusters, MarkerTextsAndMetrics) {
    struct Case {
        qint64 count;
        const char* text;
    };
    // Up to 99999 the number is written in full, from 100000 in thousands rounded to the nearest:
    // 123499 gives 123k and 123500 gives 124k. Zero and negative counts give no text.
    for (const Case c : {Case{0, ""}, Case{-3, ""}, Case{1, "1"}, Case{2, "2"}, Case{99999, "99999"}, Case{100000, "100k"}, Case{123499, "123k"},
                         Case{123500, "124k"}}) {
        EXPECT_EQ(footprint::countText(c.count), QLatin1String(c.text)) << c.count;
    }
    // Noon on the 4th is far enough from both ends of the month that no time zone can move it out
    // of July.
    const qint64 july = QDateTime(QDate(2023, 7, 4), QTime(12, 0)).toSecsSinceEpoch();
    EXPECT_EQ(footprint::dateText(july), "2023/7");

    struct Metric {
        double diameter, radius, badge, date, count;
    };
    // The rows follow shares of the diameter with limits. The radius is a fifth, at most 14, so 85
    // gives 14 and not 17. The badge is 0.42 of it, at most 30. The date font is 0.14, held
    // between 8 and 11: 40 would give 5.6 and gets 8. The count font is 0.46 of the badge, held
    // between 9 and 13: 25.2 gives 11.592.
    for (const Metric m : {Metric{40, 8, 16.8, 8, 9}, Metric{60, 12, 25.2, 8.4, 11.592}, Metric{70, 14, 29.4, 9.8, 13}, Metric{85, 14, 30, 11, 13}}) {
        const auto got = footprint::clusterMarkerMetrics(m.diameter);
        EXPECT_NEAR(got.radius, m.radius, 1e-9);
        EXPECT_NEAR(got.badge, m.badge, 1e-9);
        EXPECT_NEAR(got.dateFont, m.date, 1e-9);
        EXPECT_NEAR(got.countFont, m.count, 1e-9);
    }
}

TEST(FootprintViewport, KeyLimitAndNormalisedArea) {
    // The values stand in the order south, west, north, east, and the key lists them the same way.
    const ui::MapBounds b{30.12341, 104, 38.98759, 112.5};
    // Edges are cut to four decimals and the zoom to a whole number, so movements too small to
    // change these digits give the same key.
    EXPECT_EQ(footprint::viewportKey(b, 5.5), "30.1234,104.0000,38.9876,112.5000,6");
    EXPECT_EQ(footprint::viewportKey(b, 5.49), "30.1234,104.0000,38.9876,112.5000,5");
    // The limit looks at the unrounded zoom: 5.9 would be 6 in the key but still gets the smaller
    // limit.
    EXPECT_EQ(footprint::markerLimit(5.9), 60);
    EXPECT_EQ(footprint::markerLimit(6.0), 150);

    struct Case {
        ui::MapBounds in;
        ui::MapBounds out;
    };
    const double top = ui::mercator::kMaxLatitude;
    // East 190 wraps to -170, which lies west of 170. Such a range cannot be written as west to
    // east, so it widens to the whole circle. When both edges are past 180, as with 190 to 200,
    // taking 360 from each keeps the range intact. Latitudes of 89 are clamped to the Mercator
    // limit.
    for (const Case c : {Case{{10, 100, 20, 120}, {10, 100, 20, 120}},
                         Case{{-89, -400, 89, 400}, {-top, -180, top, 180}},  // wider than the world (zoom 2)
                         Case{{0, 170, 10, 190}, {0, -180, 10, 180}},         // across the antimeridian
                         Case{{0, 190, 10, 200}, {0, -170, 10, -160}},        // a whole world to the east
                         Case{{0, -190, 10, -170}, {0, -180, 10, 180}}}) {
        const auto got = footprint::normalisedBounds(c.in);
        EXPECT_NEAR(got.south, c.out.south, 1e-9);
        EXPECT_NEAR(got.west, c.out.west, 1e-9) << c.in.west << ".." << c.in.east;
        EXPECT_NEAR(got.north, c.out.north, 1e-9);
        EXPECT_NEAR(got.east, c.out.east, 1e-9) << c.in.west << ".." << c.in.east;
    }
}

TEST(MapTileServers, WhichServerDrawsAndInWhichDatum) {
    auto server = [](const char* id, bool current, const char* datum = "WGS-84") {
        PhotoMapTileServer s;
        s.id = QLatin1String(id);
        s.isCurrent = current;
        s.coordinate = QLatin1String(datum);
        return s;
    };
    // With no current server the first in the list is used, and with several the last current one
    // wins.
    EXPECT_EQ(map_tiles::lastCurrentOrFirst({server("a", false), server("b", false)})->id, "a");
    EXPECT_EQ(map_tiles::lastCurrentOrFirst({server("a", true), server("b", false), server("c", true)})->id, "c");
    EXPECT_FALSE(map_tiles::lastCurrentOrFirst({}));
    EXPECT_EQ(map_tiles::firstCurrent({server("a", false), server("b", true), server("c", true)})->id, "b");
    // Unlike the choice above, this one has no fallback: without a current server the result is
    // empty.
    EXPECT_FALSE(map_tiles::firstCurrent({server("a", false)}));
    EXPECT_TRUE(map_tiles::drawsGcj(server("g", true, "GCJ-02")));
    // No server counts as WGS-84, so nothing is shifted.
    EXPECT_FALSE(map_tiles::drawsGcj(std::nullopt));

    const LatLng hangzhou{30.2741, 120.1551};
    // In a LatLng the first value is the latitude and the second the longitude. At this latitude
    // 0.001 degrees of longitude is about 96 m.
    const LatLng shown = map_tiles::toDisplay(hangzhou, true);
    EXPECT_GT(std::abs(shown.second - hangzhou.second), 1e-3) << "inside China the GCJ-02 map shifts the point";
    // The way back is compared with a tolerance of 0.0001 degrees, a tenth of the shift demanded
    // above, so returning the shifted point unchanged would fail.
    const LatLng back = map_tiles::fromDisplay(shown, true);
    EXPECT_NEAR(back.first, hangzhou.first, 1e-4);
    EXPECT_NEAR(back.second, hangzhou.second, 1e-4);
    EXPECT_EQ(map_tiles::toDisplay({48.85, 2.35}, true), (LatLng{48.85, 2.35})) << "outside it nothing moves";
}

}  // namespace
}  // namespace nas::test
