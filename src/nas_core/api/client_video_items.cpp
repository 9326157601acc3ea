/*
 * Reads the video catalogue: the filtered list, its count, the facets, one item, the home page and
 * the statistics. All are GET requests parsed into records. The list has enough filters to need
 * its own request builder; the others are written in place.
 */
#include "nas_core/api/client.h"
#include "nas_core/api/models/video_catalogue.h"
#include "nas_core/api/models/video_items.h"

namespace nas {
namespace {

// Copies each option into the query under its own name. An option added to VideoListOptions has no
// effect on the list until it is added here too. The chains drop their results, so query() has to
// change request in place.
ApiRequest videoListRequest(const std::optional<QString>& libraryId, qint64 limit, const VideoListOptions& o) {
    auto request = ApiRequest::get("/api/v1/video/list");
    request.query("libraryId", libraryId).query("q", o.q).query("mediaType", o.mediaType).query("cursor", o.cursor);
    request.query("limit", limit);
    request.query("sortBy", o.sortBy).query("sortOrder", o.sortOrder).query("years", o.years).query("genres", o.genres);
    request.query("regions", o.regions).query("actor", o.actor).query("director", o.director).query("watched", o.watched);
    request.query("scraped", o.scraped).query("folderPath", o.folderPath).query("folderMode", o.folderMode);
    request.query("letter", o.letter).query("resolution", o.resolution).query("jpTag", o.jpTag).query("sourceId", o.sourceId);
    return request;
}

}  // namespace

// Paging is up to the caller: limit is a parameter and the cursor travels in options.
QCoro::Task<VideoListResponse> ApiClient::videoList(std::optional<QString> libraryId, qint64 limit,
                                                    const VideoListOptions& options) const {
    return callRecord<VideoListResponse>(videoListRequest(libraryId, limit, options));
}

// Only libraryId is sent, so the count does not follow the filters in VideoListOptions and can
// differ from a filtered videoList.
QCoro::Task<VideoListCountResponse> ApiClient::videoListCount(std::optional<QString> libraryId) const {
    return callRecord<VideoListCountResponse>(ApiRequest::get("/api/v1/video/list/count").query("libraryId", libraryId));
}

// Like the count, narrowed by library alone.
QCoro::Task<VideoFacetsResponse> ApiClient::videoFacets(std::optional<QString> libraryId) const {
    return callRecord<VideoFacetsResponse>(ApiRequest::get("/api/v1/video/facets").query("libraryId", libraryId));
}

QCoro::Task<VideoItem> ApiClient::videoItem(const QString& id) const {
    return callRecord<VideoItem>(ApiRequest::get("/api/v1/video/item").query("id", id));
}

QCoro::Task<VideoHomeResponse> ApiClient::videoHome() const {
    return callRecord<VideoHomeResponse>(ApiRequest::get("/api/v1/video/home"));
}

QCoro::Task<VideoStatsResponse> ApiClient::videoStats() const {
    return callRecord<VideoStatsResponse>(ApiRequest::get("/api/v1/video/stats"));
}

}  // namespace nas
