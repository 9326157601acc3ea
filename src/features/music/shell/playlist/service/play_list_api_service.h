#pragma once

#include "features/music/shell/compat/base_api_service.h"
#include "features/music/shell/playlist/service/play_list_records.h"

#include <vector>

namespace nas::music {

// The playlist requests. Never throws: a failure keeps the server's message ("network_failure" without one).
class PlayListApiService : public BaseApiService {
public:
    static std::shared_ptr<PlayListApiService> instance();

    QCoro::Task<ApiResponse<PlayListPagedResult>> listLists(qint64 page, qint64 pageSize, QString search, QString sortBy,
                                                             QString sortOrder) const;
    QCoro::Task<ApiResponse<PlayListItem>> createList(QString name) const;
    QCoro::Task<ApiResponse<PlayListItem>> updateList(qint64 id, QString name) const;
    QCoro::Task<ApiResponse<bool>> deleteList(qint64 id) const;
    // The ids are cleaned (positive, unique, ascending); none left fails without a request.
    QCoro::Task<ApiResponse<bool>> addIndexes(std::vector<qint64> ids, qint64 listId) const;
    QCoro::Task<ApiResponse<bool>> removeIndexes(std::vector<qint64> ids, qint64 listId) const;

private:
    template <class T, class Parse>
    QCoro::Task<ApiResponse<T>> run(QString path, Json body, Parse parse) const;
    QCoro::Task<ApiResponse<bool>> changeIndexes(QString path, std::vector<qint64> ids, qint64 listId) const;
};

}  // namespace nas::music
