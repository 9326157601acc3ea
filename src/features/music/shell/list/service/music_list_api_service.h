#pragma once

#include "features/music/shell/compat/base_api_service.h"
#include "features/music/shell/list/service/music_list_records.h"

#include <QStringList>

namespace nas::music {

// The named parameters of a list request.
struct MusicListRequest {
    std::optional<QString> listType;
    std::optional<qint64> listId;
    std::optional<qint64> seriesIndexId;
    bool isFavorite = false;
    bool isHistory = false;
    std::optional<QString> search;
    std::optional<QStringList> artists;
    std::optional<QStringList> albums;
    std::optional<QStringList> genres;
    std::optional<QStringList> sourceList;
    std::optional<QString> sortBy;
    std::optional<QString> sortOrder;
    bool dedupe = false;
};

// Songs of the music library through the request adapter.
class MusicListApiService : public BaseApiService {
public:
    static std::shared_ptr<MusicListApiService> instance();

    // One page; the empty result on any failure.
    QCoro::Task<MusicListPagedResult> listPaged(int page, int pageSize, MusicListRequest request = {}) const;
    // The same, with none on a failure, for the lists that keep what they show when a load fails.
    QCoro::Task<std::optional<MusicListPagedResult>> listPagedOrFailure(int page, int pageSize, MusicListRequest request = {}) const;
    // The track ("item") and its lyrics ("lyrics") of a file path.
    QCoro::Task<ApiResponse<Json>> getDetailByPath(QString path) const;
    // The library's song count; a failure answers its message, or "network_failure" without one.
    QCoro::Task<ApiResponse<MusicLibraryCountResult>> getLibraryCounts() const;
    // Deletes server files (trimmed, blank ones dropped, ascending), to the system recycle bin or for good; no path
    // left answers a failure without a request.
    QCoro::Task<ApiResponse<Json>> deleteEntries(QStringList paths, bool toRecycle) const;
    // Records a play in the server's history.
    QCoro::Task<ApiResponse<Json>> refreshHistory(QString path, std::optional<qint64> indexId) const;

    static Json _listQueryBody(int page, int pageSize, const MusicListRequest& request);
};

}  // namespace nas::music
