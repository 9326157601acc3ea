#pragma once

#include "features/music/shell/compat/music_list_item.h"
#include "nas_core/api/json/json_value.h"

#include <QString>

#include <vector>

namespace nas::music {

// One playlist; its identity in lists is its id.
struct PlayListItem {
    qint64 id = 0;
    qint64 ownerId = 0;
    QString name;
    QString createTime;
    std::vector<MusicListItem> previews;  // the first tracks, as the server chooses them

    static PlayListItem fromJson(const Json& json);
};

struct PlayListPagination {
    qint64 total = 0;
    qint64 page = 1;
    qint64 pageSize = 30;

    static PlayListPagination fromJson(const Json& json);
    // Pages of the total: one when the total is not positive; a page size of 0 or less counts as 30.
    qint64 pageCount() const;
    bool hasMoreAfter(qint64 shownPage) const { return shownPage < pageCount(); }
};

struct PlayListPagedResult {
    std::vector<PlayListItem> items;
    PlayListPagination pagination;

    static PlayListPagedResult fromJson(const Json& json);
};

}  // namespace nas::music
