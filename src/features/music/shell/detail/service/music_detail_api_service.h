#pragma once

#include "features/music/shell/compat/base_api_service.h"

#include <memory>

namespace nas::music {

// Album, artist and Last.fm requests of the music area (this file holds the scrobble; the detail pages add the rest).
class MusicDetailApiService : public BaseApiService {
public:
    // The registered service, else a new unregistered one.
    static std::shared_ptr<MusicDetailApiService> instance();

    // Reports one played song; true only when the server answered "ok": true. Never throws.
    QCoro::Task<bool> scrobble(QString artist, QString track, std::optional<QString> album, qint64 timestamp,
                               std::optional<qint64> duration) const;
};

}  // namespace nas::music
