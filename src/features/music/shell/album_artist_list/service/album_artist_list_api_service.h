#pragma once

#include "features/music/shell/compat/base_api_service.h"
#include "features/music/shell/list/service/music_list_records.h"

#include <QStringList>

#include <optional>
#include <vector>

namespace nas::music {

// One album or artist of the library: its name, one of its files (for the cover) and its number of songs.
struct AlbumArtistGroupItem {
    QString keyType;  // "album" or "artist"
    QString name;
    QString firstFilePath;
    qint64 indexCount = 0;

    static AlbumArtistGroupItem fromJson(const Json& json);
};

// One page of albums or artists; entries without a name are dropped.
struct AlbumArtistListPagedResult {
    std::vector<AlbumArtistGroupItem> items;
    MusicListPagination pagination;
    std::vector<MusicListPathItem> validPaths;

    static AlbumArtistListPagedResult fromJson(const Json& data);
};

enum class AlbumArtistListSortBy { count, name };

// The albums and artists of the library through the request adapter, 30 to a page.
class AlbumArtistListApiService : public BaseApiService {
public:
    static constexpr int kPageSize = 30;

    static std::shared_ptr<AlbumArtistListApiService> instance();

    // None on any failure.
    QCoro::Task<std::optional<AlbumArtistListPagedResult>> listPaged(QString kind, int page, QString search, AlbumArtistListSortBy sortBy,
                                                                     bool ascending, std::optional<QStringList> sourceList) const;

    static QString pathFor(const QString& kind);
    static Json _requestBody(int page, const QString& search, AlbumArtistListSortBy sortBy, bool ascending,
                             const std::optional<QStringList>& sourceList);
};

}  // namespace nas::music
