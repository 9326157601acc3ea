#pragma once

#include "features/music/shell/compat/base_api_service.h"

#include <functional>
#include <vector>

namespace nas::music {

// Sets or clears the favourite flag of index entries. Stateless.
class MusicFavoriteApiService : public BaseApiService {
public:
    static std::shared_ptr<MusicFavoriteApiService> instance();

    // Keeps the positive ids (unique, ascending); none left answers false without a request.
    QCoro::Task<bool> batchFavorite(std::vector<qint64> ids, bool isFavorite) const;
    QCoro::Task<bool> addFavorite(qint64 id) const { return batchFavorite({id}, true); }
    QCoro::Task<bool> removeFavorite(qint64 id) const { return batchFavorite({id}, false); }
};

// The request behind a favourite action of a list: on success `onEach` runs for every id passed in (in that
// order) and answers true. An empty list answers false at once. Feedback is the caller's.
QCoro::Task<bool> requestBatchFavorite(std::vector<qint64> ids, bool isFavorite, std::function<void(qint64, bool)> onEach);

}  // namespace nas::music
