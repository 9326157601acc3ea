/*
 * Gives the map view its data at three levels of detail. A bounds answer holds one marker per cell
 * with a count, a cells answer then pages through the single photos, and a journey answer groups
 * points into segments with their own times and distances. Place names and tile servers are
 * separate answers that do not refer to the others. Positions are decimal degrees in double, and
 * distances are in kilometres, as the key names say.
 */
#pragma once

// The photo map: markers per grid cell, the photos of cells, place names, the journey track and tile servers.

#include "nas_core/api/record.h"

#include <optional>
#include <vector>

namespace nas {

// One marker per cell; id, path and takenAt describe the photo that represents the cell.
struct PhotoMapMarker {
    QString id;
    QString path;
    double latitude = 0;
    double longitude = 0;
    qint64 takenAt = 0;
    // Photos in the whole cell, not only the one shown, so this is the number to put on the
    // marker.
    qint64 photoCount = 0;
    QString geohash;
    // Kept next to geohash as a separate value; do not build one from the other.
    QString cellKey;
    qint64 cellPrecision = 0;
    NAS_RECORD(PhotoMapMarker, field("id", &PhotoMapMarker::id), field("path", &PhotoMapMarker::path),
               field("latitude", &PhotoMapMarker::latitude), field("longitude", &PhotoMapMarker::longitude),
               field("takenAt", &PhotoMapMarker::takenAt), field("photoCount", &PhotoMapMarker::photoCount),
               field("geohash", &PhotoMapMarker::geohash), field("cellKey", &PhotoMapMarker::cellKey),
               field("cellPrecision", &PhotoMapMarker::cellPrecision))
};

// Precision and cells apply to the answer as a whole, while a marker also carries its own
// cellPrecision.
struct PhotoMapBoundsResponse {
    qint64 precision = 0;
    qint64 cells = 0;
    std::vector<PhotoMapMarker> items;
    NAS_RECORD(PhotoMapBoundsResponse, field("precision", &PhotoMapBoundsResponse::precision), field("cells", &PhotoMapBoundsResponse::cells),
               field("items", &PhotoMapBoundsResponse::items))
};

struct PhotoMapPhoto {
    QString id;
    QString path;
    qint64 takenAt = 0;
    // Optional, unlike in PhotoMapMarker, because a photo may have no position. Latitude 0 and
    // longitude 0 is a real point off West Africa, so a default of 0 would put such photos there.
    // Check both before placing a pin.
    std::optional<double> latitude;
    std::optional<double> longitude;
    std::optional<QString> geohash;
    NAS_RECORD(PhotoMapPhoto, field("id", &PhotoMapPhoto::id), field("path", &PhotoMapPhoto::path), field("takenAt", &PhotoMapPhoto::takenAt),
               field("latitude", &PhotoMapPhoto::latitude), field("longitude", &PhotoMapPhoto::longitude), field("geohash", &PhotoMapPhoto::geohash))
};

struct PhotoMapCellsResponse {
    // Counts across the pages, so it can be larger than items.size(); use nextCursor, not this
    // number, to decide whether to go on.
    qint64 total = 0;
    std::vector<PhotoMapPhoto> items;
    std::optional<QString> nextCursor;  // unset on the last page
    NAS_RECORD(PhotoMapCellsResponse, field("total", &PhotoMapCellsResponse::total), field("items", &PhotoMapCellsResponse::items),
               field("nextCursor", &PhotoMapCellsResponse::nextCursor))
};

// Look at available before using name: an empty name alone does not tell a missing lookup service
// from a place without a name.
struct PhotoMapPlaceResponse {
    QString name;
    bool available = false;
    NAS_RECORD(PhotoMapPlaceResponse, field("name", &PhotoMapPlaceResponse::name), field("available", &PhotoMapPlaceResponse::available))
};

// The position is mandatory here, as a line cannot be drawn through a point without one; compare
// the optional one in PhotoMapPhoto.
struct PhotoMapJourneyPoint {
    QString id;
    QString path;
    double latitude = 0;
    double longitude = 0;
    qint64 takenAt = 0;
    NAS_RECORD(PhotoMapJourneyPoint, field("id", &PhotoMapJourneyPoint::id), field("path", &PhotoMapJourneyPoint::path),
               field("latitude", &PhotoMapJourneyPoint::latitude), field("longitude", &PhotoMapJourneyPoint::longitude),
               field("takenAt", &PhotoMapJourneyPoint::takenAt))
};

// One stretch of the track. Draw a line through the points of one segment only: joining the last
// point of a segment to the first of the next would show a route that the answer does not contain.
struct PhotoMapJourneySegment {
    qint64 startAt = 0;
    qint64 endAt = 0;
    // Distance of this segment; the journey has a field of the same name for its total.
    double distanceKm = 0;
    std::vector<PhotoMapJourneyPoint> points;
    NAS_RECORD(PhotoMapJourneySegment, field("startAt", &PhotoMapJourneySegment::startAt), field("endAt", &PhotoMapJourneySegment::endAt),
               field("distanceKm", &PhotoMapJourneySegment::distanceKm), field("points", &PhotoMapJourneySegment::points))
};

// Here `points` is the number of track points; in a segment it is the list of them.
struct PhotoMapJourneyResponse {
    std::vector<PhotoMapJourneySegment> segments;
    // A reader that expects an array under this key fails on the outer object. For example, two
    // segments of 3 and 4 points go with a 7 here.
    qint64 points = 0;
    double distanceKm = 0;
    qint64 days = 0;
    NAS_RECORD(PhotoMapJourneyResponse, field("segments", &PhotoMapJourneyResponse::segments), field("points", &PhotoMapJourneyResponse::points),
               field("distanceKm", &PhotoMapJourneyResponse::distanceKm), field("days", &PhotoMapJourneyResponse::days))
};

// Describes one choice of map background. The client picks it by id, so name is only for display.
struct PhotoMapTileServer {
    QString id;  // chooses this server at the tile proxy
    QString name;
    QString url;
    // Tells how positions must be prepared for these tiles. The two systems differ by up to some
    // hundreds of metres within China, so a position in one system has to be converted before it
    // is drawn on tiles of the other.
    QString coordinate;  // "WGS-84" or "GCJ-02"
    // Highest zoom level of the server; a default of 0 would allow only the world view.
    qint64 maxLevel = 0;
    // Two independent flags: one server can have both, and the struct does not enforce that just
    // one entry of the list has either.
    bool isDefault = false;
    bool isCurrent = false;
    NAS_RECORD(PhotoMapTileServer, field("id", &PhotoMapTileServer::id), field("name", &PhotoMapTileServer::name),
               field("url", &PhotoMapTileServer::url), field("coordinate", &PhotoMapTileServer::coordinate),
               field("maxLevel", &PhotoMapTileServer::maxLevel), field("isDefault", &PhotoMapTileServer::isDefault),
               field("isCurrent", &PhotoMapTileServer::isCurrent))
};

struct PhotoMapTileServerList {
    std::vector<PhotoMapTileServer> items;
    NAS_RECORD(PhotoMapTileServerList, field("items", &PhotoMapTileServerList::items))
};

}  // namespace nas
