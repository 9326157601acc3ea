// The photo map: markers per geohash cell inside a box, the photos of cells in cursor pages, place names, the
// journey track, tile servers and the tile proxy (real PNG tiles that show their z/x/y).
#include "photo_ai_state.h"
#include "photo_route_support.h"
#include "testserver/data/media_files.h"
#include "testserver/data/photo_geo_dense.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <map>

namespace testserver::photo_ai {
namespace {

// Serves the photo map from the library's placed photos, which the listing routes collect anew for
// each request. The bounds route groups the photos of a box into geohash cells and returns each
// cell's key and precision, which the cells route takes to list the photos behind a marker. The
// journey route joins photos into segments split by long pauses, and the place route names a point
// after a nearby city. Tiles are drawn on request for the servers in a fixed table, whose ids and
// highest levels decide which requests are accepted.
struct TileServer {
    const char* id;
    const char* name;
    const char* coordinate;
    int maxLevel;
};

// The first entry is the one reported as the default.
constexpr TileServer kTileServers[] = {{"osm", "OpenStreetMap", "WGS-84", 18}, {"amap", "AMap", "GCJ-02", 18}};

// Coarser cells when zoomed out.
int precisionFor(double zoom) { return zoom < 4 ? 2 : zoom < 6 ? 3 : zoom < 9 ? 4 : zoom < 12 ? 5 : 6; }

// Keeps the library's order. The pointers lead into lib.items, so they are valid only while that
// list is unchanged.
std::vector<const PhotoEntry*> placed(const PhotoLibrary& lib) {
    std::vector<const PhotoEntry*> out;
    for (const auto& e : lib.items)
        if (e.hasPlace && !e.trashed) out.push_back(&e);
    return out;
}

// A missing parameter becomes NAN and fails the same test as a bad one. The finite test is needed
// beside the limit, because a comparison with NAN is false and would let it through.
double finiteQuery(const RouteContext& c, const char* key, double limit) {
    const double v = c.queryDouble(key, NAN);
    if (!std::isfinite(v) || std::abs(v) > limit) c.fail(400, "BAD_QUERY", std::string(key) + " is required and must be in range");
    return v;
}

}  // namespace

TESTSERVER_ROUTES(photo_ai_maps) {
    router.get("/api/v1/photo/map/bounds", [](RouteContext& c) {
        const double minLat = finiteQuery(c, "minLat", 90), minLng = finiteQuery(c, "minLng", 180);
        const double maxLat = finiteQuery(c, "maxLat", 90), maxLng = finiteQuery(c, "maxLng", 180);
        const double zoom = finiteQuery(c, "zoom", 30);
        const auto limit = c.queryInt("limit", 60);
        if (minLat > maxLat || minLng > maxLng || limit < 1) c.fail(400, "BAD_QUERY", "empty box or limit");
        // A zoom of 3.9 gives cells of 2 characters, 8.5 gives 4, and 12 or more gives 6.
        const int precision = precisionFor(zoom);
        std::map<std::string, std::vector<const PhotoEntry*>> cells;
        // The map sorts by key, so this list remembers the order in which cells first appeared.
        // The limit below then keeps the cells whose photos come first in the library.
        std::vector<std::string> order;
        for (const auto* e : placed(library(c.state))) {
            if (e->latitude < minLat || e->latitude > maxLat || e->longitude < minLng || e->longitude > maxLng) continue;
            const std::string key = geohash(e->latitude, e->longitude, precision);
            if (!cells.count(key)) order.push_back(key);
            cells[key].push_back(e);
        }
        Json items = Json::array();
        for (const auto& key : order) {
            // Only the markers are cut; the cells figure in the answer still counts every cell in
            // the box.
            if (std::int64_t(items.size()) >= limit) break;
            // The cell's first photo stands for it and gives the marker its position, so markers
            // sit on a real photo and not at the cell's centre.
            const auto* e = cells[key].front();
            items.push_back({{"id", e->id}, {"path", e->path}, {"latitude", e->latitude}, {"longitude", e->longitude}, {"takenAt", e->takenAt},
                             {"photoCount", std::int64_t(cells[key].size())}, {"geohash", geohash(e->latitude, e->longitude, 7)},
                             {"cellKey", key}, {"cellPrecision", precision}});
        }
        c.json({{"precision", precision}, {"cells", std::int64_t(cells.size())}, {"items", items}});
    });

    router.get("/api/v1/photo/map/cells", [](RouteContext& c) {
        const QStringList keys = QString::fromStdString(requiredQuery(c, "keys")).split(QChar(','), Qt::SkipEmptyParts);
        // The default of -1 makes a request without precision fail the range test.
        const auto precision = c.queryInt("precision", -1), limit = c.queryInt("limit", 120), cursor = c.queryInt("cursor", 0);
        if (precision < 1 || precision > 12 || limit < 1 || cursor < 0 || keys.isEmpty()) c.fail(400, "BAD_QUERY", "keys, precision, limit or cursor out of range");
        std::vector<const PhotoEntry*> matching;
        // The keys must have been made with the same precision, or nothing matches. No box applies
        // here, so a cell that reaches over the edge of the map view can list more photos than its
        // marker showed.
        for (const auto* e : placed(library(c.state)))
            if (keys.contains(QString::fromStdString(geohash(e->latitude, e->longitude, int(precision))))) matching.push_back(e);
        Json items = Json::array();
        for (std::int64_t i = cursor; i < std::int64_t(matching.size()) && i < cursor + limit; ++i) {
            const auto* e = matching[std::size_t(i)];
            items.push_back({{"id", e->id}, {"path", e->path}, {"takenAt", e->takenAt}, {"latitude", e->latitude}, {"longitude", e->longitude},
                             {"geohash", geohash(e->latitude, e->longitude, 7)}});
        }
        // With 130 matches, limit 120 and cursor 0, the next cursor is 120; the page after it has
        // 10 photos and a null cursor.
        const bool more = cursor + limit < std::int64_t(matching.size());
        c.json({{"total", std::int64_t(matching.size())}, {"items", items}, {"nextCursor", more ? Json(std::to_string(cursor + limit)) : Json(nullptr)}});
    });

    // The nearest city of the library within 60 km names the place.
    router.get("/api/v1/photo/map/place", [](RouteContext& c) {
        requiredQuery(c, "geohash");
        const double lat = finiteQuery(c, "lat", 90), lng = finiteQuery(c, "lng", 180);
        const PhotoEntry* nearest = nullptr;
        // Starts at the cutoff, so the search for the smallest distance also drops anything 60 km
        // away or more.
        double best = 60;
        for (const auto* e : placed(library(c.state))) {
            const double d = photo::distanceKm(lat, lng, e->latitude, e->longitude);
            if (!e->city.empty() && d < best) best = d, nearest = e;
        }
        // With no city near enough, the name is empty and available is false.
        c.json({{"name", nearest ? nearest->city + ", " + nearest->country : ""}, {"available", nearest != nullptr}});
    });

    router.get("/api/v1/photo/map/journey", [](RouteContext& c) {
        const auto gapHours = c.queryInt("gapHours", 12), maxPoints = c.queryInt("maxPoints", 600);
        if (gapHours < 1 || maxPoints < 1) c.fail(400, "BAD_QUERY", "gapHours and maxPoints must be positive");
        auto points = placed(library(c.state));
        std::reverse(points.begin(), points.end());  // oldest first
        // After the reversal this drops photos from the end, so the oldest ones are kept.
        if (std::int64_t(points.size()) > maxPoints) points.resize(std::size_t(maxPoints));
        Json segments = Json::array();
        double total = 0;
        std::vector<std::string> days;
        const PhotoEntry* previous = nullptr;
        for (const auto* e : points) {
            // The first photo, or a pause longer than gapHours, opens a new segment. With 12 hours
            // the bound is 43200 seconds, and a pause of exactly that length stays in the segment.
            // The distance across a pause is not added to either total.
            if (!previous || e->takenAt - previous->takenAt > gapHours * 3600)
                segments.push_back({{"startAt", e->takenAt}, {"endAt", e->takenAt}, {"distanceKm", 0.0}, {"points", Json::array()}});
            else {
                const double d = photo::distanceKm(previous->latitude, previous->longitude, e->latitude, e->longitude);
                segments.back()["distanceKm"] = segments.back()["distanceKm"].get<double>() + d;
                total += d;
            }
            // Taken after the branch above, so it is the new segment if one was opened, and each
            // photo is added in this one place.
            auto& segment = segments.back();
            segment["endAt"] = e->takenAt;
            segment["points"].push_back({{"id", e->id}, {"path", e->path}, {"latitude", e->latitude}, {"longitude", e->longitude}, {"takenAt", e->takenAt}});
            appendUnique(days, {dayOf(e->takenAt)});
            previous = e;
        }
        c.json({{"segments", segments}, {"points", std::int64_t(points.size())}, {"distanceKm", total}, {"days", std::int64_t(days.size())}});
    });

    router.get("/api/v1/photo/map/tile-servers", [](RouteContext& c) {
        Json items = Json::array();
        const std::string current = c.state.slot<PhotoMapOptions>().currentTileServer;
        // Must be a reference: isDefault compares the address of s with the start of the table,
        // and a copy would never match.
        for (const auto& s : kTileServers)
            items.push_back({{"id", s.id}, {"name", s.name}, {"url", std::string("/api/v1/photo/map/tile?server=") + s.id + "&z={z}&x={x}&y={y}"},
                             {"coordinate", s.coordinate}, {"maxLevel", s.maxLevel}, {"isDefault", &s == kTileServers}, {"isCurrent", current == s.id}});
        c.json({{"items", items}});
    });

    router.get("/api/v1/photo/map/tile", [](RouteContext& c) {
        const std::string server = c.query("server", "osm");
        // Comparing a std::string with the id compares the text, not the pointers.
        const auto found = std::find_if(std::begin(kTileServers), std::end(kTileServers), [&](const TileServer& s) { return server == s.id; });
        if (found == std::end(kTileServers)) c.fail(404, "NOT_FOUND", "no such tile server");
        const auto z = c.queryInt("z", -1), x = c.queryInt("x", -1), y = c.queryInt("y", -1);
        // The level is tested first, which keeps the shift between 0 and 18. Level 3 has 1 << 3 =
        // 8 tiles a side, so x and y run from 0 to 7.
        if (z < 0 || z > found->maxLevel || x < 0 || y < 0 || x >= (std::int64_t(1) << z) || y >= (std::int64_t(1) << z))
            c.fail(400, "BAD_QUERY", "tile out of range");
        const QString label = QStringLiteral("%1/%2/%3").arg(z).arg(x).arg(y);
        // The label and the last number depend on z, x and y alone, so both servers get the same
        // tile. For 3/5/2 the number is 93 + 85 + 2 = 180.
        c.bytes(makePng(256, 256, label, unsigned(z * 31 + x * 17 + y)), "image/png");
    });
}

}  // namespace testserver::photo_ai
