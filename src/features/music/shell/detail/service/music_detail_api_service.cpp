#include "features/music/shell/detail/service/music_detail_api_service.h"

#include "features/music/shell/compat/music_registry.h"

namespace nas::music {

std::shared_ptr<MusicDetailApiService> MusicDetailApiService::instance() {
    if (auto registered = MusicRegistry::instance().find<MusicDetailApiService>()) return registered;
    return std::make_shared<MusicDetailApiService>();
}

QCoro::Task<bool> MusicDetailApiService::scrobble(QString artist, QString track, std::optional<QString> album, qint64 timestamp,
                                                  std::optional<qint64> duration) const {
    Json body = Json::object();
    body["artist"] = jsonOf(artist);
    body["track"] = jsonOf(track);
    const QString albumText = album.value_or(QString()).trimmed();
    if (!albumText.isEmpty()) body["album"] = jsonOf(albumText);
    body["timestamp"] = timestamp;
    if (duration && *duration > 0) body["duration"] = *duration;
    QCoro::Task<ApiResponse<Json>> sent = apiPost(QStringLiteral("/api/music/lastfm/scrobble"), std::move(body));
    const ApiResponse<Json> answer = co_await std::move(sent);
    if (!answer.isSuccess || !answer.data || !answer.data->is_object()) co_return false;
    const auto ok = answer.data->find("ok");
    co_return ok != answer.data->end() && ok->is_boolean() && ok->get<bool>();
}

}  // namespace nas::music
