#pragma once

#include "features/music/shell/compat/music_list_item.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace nas::music {

struct MusicListPathItem {
    QString path;
    bool valid = false;

    // Texts are valid paths; objects give "path" and "valid"; empty paths and other elements are skipped.
    static std::vector<MusicListPathItem> parseList(const Json& value);
    bool operator==(const MusicListPathItem&) const = default;
};

struct MusicListPagination {
    qint64 totalPages = 0;
    qint64 total = 0;
    qint64 page = 1;
    qint64 limit = 30;
    bool hasNextPage = false;

    static MusicListPagination fromJson(const Json& json);
};

// The paging and the valid source folders of a paged music answer.
struct MusicPagedEnvelope {
    MusicListPagination pagination;
    std::vector<MusicListPathItem> validPaths;

    static MusicPagedEnvelope read(const Json& data);
};

// One page of the song list; rows without an index id are dropped.
struct MusicListPagedResult {
    std::vector<MusicListPathItem> validPaths;
    MusicListPagination pagination;
    std::vector<MusicListItem> items;

    static MusicListPagedResult fromJson(const Json& data);
};

// The size of the library: the number of songs.
struct MusicLibraryCountResult {
    qint64 songs = 0;

    static MusicLibraryCountResult fromJson(const Json& json);
};

// The complete query of a track list, handed to the player so that it can fetch further pages of the same list.
struct MusicListPagingQuery {
    std::optional<QStringList> sourceList;
    QString sortOrder = QStringLiteral("asc");
    QString sortField;
    std::optional<qint64> seriesIndexId;
    QString search;
    int pageSize = 300;
    int page = 1;
    std::optional<QString> listType;
    std::optional<qint64> listId;
    bool isHistory = false;
    bool isFavorite = false;
    bool hasMore = false;
    // An artist's list asks for deduplicated songs: its continuation must ask alike, or pages would not line up.
    bool dedupe = false;
    std::optional<QStringList> genres;
    std::optional<QStringList> artists;
    std::optional<QStringList> albums;
};

}  // namespace nas::music
