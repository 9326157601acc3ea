/*
 * Sends the query for one page of albums or artists as a JSON post and turns the answer into typed
 * rows. listPaged() takes the address from pathFor() and the body from _requestBody(), then hands
 * a usable answer to the fromJson() readers.
 */
#include "features/music/shell/album_artist_list/service/album_artist_list_api_service.h"

#include "features/music/shell/compat/json_reader.h"
#include "features/music/shell/compat/music_registry.h"

namespace nas::music {

// Takes either spelling of a key. The name is trimmed here, so one made of spaces becomes empty
// and the page reader drops it.
AlbumArtistGroupItem AlbumArtistGroupItem::fromJson(const Json& json) {
    const JsonReader r(json);
    return {r.readString({"key_type", "keyType"}), r.readString({"name"}).trimmed(), r.readString({"first_file_path", "firstFilePath"}),
            r.readInt({"index_count", "indexCount"})};
}

AlbumArtistListPagedResult AlbumArtistListPagedResult::fromJson(const Json& data) {
    AlbumArtistListPagedResult result;
    const MusicPagedEnvelope envelope = MusicPagedEnvelope::read(data);
    result.pagination = envelope.pagination;
    result.validPaths = envelope.validPaths;
    // A missing list, or one that is no array, gives an empty page rather than a failure. As
    // entries can be skipped below, a page may hold fewer rows than the server sent, so its size
    // does not tell whether more follow.
    if (const auto it = data.find("items"); it != data.end() && it->is_array()) {
        for (const Json& element : *it) {
            if (!element.is_object()) continue;
            AlbumArtistGroupItem item = AlbumArtistGroupItem::fromJson(element);
            if (!item.name.isEmpty()) result.items.push_back(std::move(item));
        }
    }
    return result;
}

std::shared_ptr<AlbumArtistListApiService> AlbumArtistListApiService::instance() {
    // A registered service comes first; without one, each call makes a new instance and does not
    // register it.
    if (auto registered = MusicRegistry::instance().find<AlbumArtistListApiService>()) return registered;
    return std::make_shared<AlbumArtistListApiService>();
}

QString AlbumArtistListApiService::pathFor(const QString& kind) {
    return kind.trimmed().toLower() == QLatin1String("artist") ? QStringLiteral("/api/music/artist/list") : QStringLiteral("/api/music/album/list");
}

Json AlbumArtistListApiService::_requestBody(int page, const QString& search, AlbumArtistListSortBy sortBy, bool ascending,
                                             const std::optional<QStringList>& sourceList) {
    Json body = Json::object();
    body["page"] = page;
    body["page_size"] = kPageSize;
    body["search"] = jsonOf(search);
    // Unset leaves the key out altogether, while a list that is set but empty would be sent as an
    // empty array.
    if (sourceList) {
        Json list = Json::array();
        for (const QString& path : *sourceList) list.push_back(jsonOf(path));
        body["sourceList"] = std::move(list);
    }
    body["sort_by"] = sortBy == AlbumArtistListSortBy::name ? "name" : "count";
    body["sort_order"] = ascending ? "asc" : "desc";
    return body;
}

QCoro::Task<std::optional<AlbumArtistListPagedResult>> AlbumArtistListApiService::listPaged(QString kind, int page, QString search,
                                                                                            AlbumArtistListSortBy sortBy, bool ascending,
                                                                                            std::optional<QStringList> sourceList) const {
    QCoro::Task<ApiResponse<Json>> sent = apiPost(pathFor(kind), _requestBody(page, search, sortBy, ascending, sourceList));
    const ApiResponse<Json> answer = co_await std::move(sent);
    // The body must be a JSON object as well as a success: anything else is reported as none,
    // which callers can tell from a page without rows.
    if (!answer.isSuccess || !answer.data || !answer.data->is_object()) co_return std::nullopt;
    co_return AlbumArtistListPagedResult::fromJson(*answer.data);
}

}  // namespace nas::music
