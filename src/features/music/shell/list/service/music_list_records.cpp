/*
 * Reads paged song answers, source paths and library counts from JSON into plain records, falling
 * back to defaults where parts are absent. MusicListPagedResult::fromJson takes the paging and the
 * paths from MusicPagedEnvelope::read and adds the rows itself.
 */
#include "features/music/shell/list/service/music_list_records.h"

#include "features/music/shell/compat/json_reader.h"

namespace nas::music {

std::vector<MusicListPathItem> MusicListPathItem::parseList(const Json& value) {
    std::vector<MusicListPathItem> out;
    if (!value.is_array()) return out;
    for (const Json& element : value) {
        if (element.is_string()) {
            // Trimmed before the test, so a path of spaces alone is skipped as well.
            const QString path = jsonString(element).trimmed();
            if (!path.isEmpty()) out.push_back({path, true});
        } else if (element.is_object()) {
            const JsonReader r(element);
            const QString path = r.readString({"path"}).trimmed();
            if (!path.isEmpty()) out.push_back({path, r.readBool({"valid"})});
        }
    }
    return out;
}

MusicLibraryCountResult MusicLibraryCountResult::fromJson(const Json& json) {
    return {json.is_object() ? JsonReader(json).readInt({"songs"}) : 0};
}

MusicListPagination MusicListPagination::fromJson(const Json& json) {
    const JsonReader r(json);
    MusicListPagination p;
    p.totalPages = r.readInt({"totalPages", "total_pages"});
    p.total = r.readInt({"total"});
    // The fallbacks 1 and 30 repeat the struct's own defaults, so a pagination without these keys
    // reads like an absent one.
    p.page = r.readInt({"page"}, 1);
    p.limit = r.readInt({"limit"}, 30);
    p.hasNextPage = r.readBool({"hasNextPage", "has_next_page"});
    return p;
}

MusicPagedEnvelope MusicPagedEnvelope::read(const Json& data) {
    const JsonReader r(data);
    MusicPagedEnvelope e;
    if (const auto pagination = r.readMap({"pagination"})) e.pagination = MusicListPagination::fromJson(*pagination);
    if (data.is_object()) {
        for (const char* key : {"validPaths", "valid_paths"}) {
            const auto it = data.find(key);
            // The first key present wins, even when its value is empty or no array; the other
            // spelling is then not looked at.
            if (it == data.end()) continue;
            e.validPaths = MusicListPathItem::parseList(*it);
            break;
        }
    }
    return e;
}

MusicListPagedResult MusicListPagedResult::fromJson(const Json& data) {
    MusicPagedEnvelope envelope = MusicPagedEnvelope::read(data);
    MusicListPagedResult result{std::move(envelope.validPaths), envelope.pagination, {}};
    // Dropping rows leaves the pagination as it was, so a page may hold fewer items than its limit
    // although more pages follow.
    for (MusicListItem& item : JsonReader(data).readList({"items"}, MusicListItem::fromJson))
        if (item.id > 0) result.items.push_back(std::move(item));
    return result;
}

}  // namespace nas::music
