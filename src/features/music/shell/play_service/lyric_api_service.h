#pragma once

#include "features/music/shell/compat/base_api_service.h"
#include "features/music/shell/play_service/lyric_match.h"

#include <vector>

namespace nas::music {

// The online lyric search and the stored lyric of a file. Never throws.
class LyricApiService : public BaseApiService {
public:
    static LyricApiService& instance();

    // Empty for a blank keyword (nothing sent) and on any failure.
    QCoro::Task<std::vector<LyricSearchItem>> search(QString keyword) const;
    // The same, with the failure's words when the search got no answer.
    QCoro::Task<ApiResponse<std::vector<LyricSearchItem>>> searchOrFailure(QString keyword) const;
    // Stores a lyric for a music file; false when either is blank (nothing sent) or the request failed.
    QCoro::Task<bool> write(QString lyric, QString musicPath) const;
};

}  // namespace nas::music
