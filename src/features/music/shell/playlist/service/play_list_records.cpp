/*
 * Reads the playlist answers of the server into records and works out how many pages there are. A
 * paged result is built from the two smaller records, and its page count decides whether the
 * controller asks for more.
 */
#include "features/music/shell/playlist/service/play_list_records.h"

#include "features/music/shell/compat/json_reader.h"

namespace nas::music {

PlayListItem PlayListItem::fromJson(const Json& json) {
    const JsonReader r(json);
    PlayListItem item;
    item.id = r.readInt({"id"});
    item.ownerId = r.readInt({"uid", "owner_id", "ownerId"});
    item.name = r.readString({"name"}).trimmed();
    item.createTime = r.readString({"create_time", "createTime"}).trimmed();
    item.previews = r.readList({"previews"}, MusicListItem::fromJson);
    return item;
}

PlayListPagination PlayListPagination::fromJson(const Json& json) {
    const JsonReader r(json);
    // The values are matched by position, so their order must stay that of the struct's fields.
    return {r.readInt({"total"}), r.readInt({"page"}), r.readInt({"pageSize", "page_size"})};
}

qint64 PlayListPagination::pageCount() const {
    const qint64 size = pageSize > 0 ? pageSize : 30;
    // Rounds up: 61 playlists at 30 a page give (61 + 29) / 30 = 3 pages, and 60 give 2.
    return total > 0 ? (total + size - 1) / size : 1;
}

PlayListPagedResult PlayListPagedResult::fromJson(const Json& json) {
    const JsonReader r(json);
    PlayListPagedResult result;
    result.items = r.readList({"items"}, PlayListItem::fromJson);
    // Without a pagination object the defaults stay: a total of 0 makes one page, so nothing more
    // is loaded after page 1.
    if (const auto pagination = r.readMap({"pagination"}); pagination && pagination->is_object())
        result.pagination = PlayListPagination::fromJson(*pagination);
    return result;
}

}  // namespace nas::music
