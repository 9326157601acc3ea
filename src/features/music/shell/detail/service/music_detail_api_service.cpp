/*
 * Sends the music detail and Last.fm requests and turns their JSON answers into records or plain
 * values. Most calls build a body, pass it to postObject() and convert the object it returns;
 * lastfmConfig() is a GET and does the same steps itself. An empty optional from postObject()
 * stands for a failed request, and each method maps that to its own result: no record, a default
 * value, false or 0.
 */
#include "features/music/shell/detail/service/music_detail_api_service.h"

#include "features/music/shell/compat/music_registry.h"

namespace nas::music {
namespace {

// Strict on type: the number 1 or the text "true" doesn't count, nor does a missing member or a
// failed request.
bool isTrue(const std::optional<Json>& answer, const char* key) {
    if (!answer) return false;
    const auto it = answer->find(key);
    return it != answer->end() && it->is_boolean() && it->get<bool>();
}

// A text member as it stands (trimmed); none when it is present but not a text.
std::optional<QString> textMember(const Json& answer, const char* key) {
    const auto it = answer.find(key);
    if (it == answer.end() || it->is_null()) return QString();
    if (!it->is_string()) return std::nullopt;
    return QString::fromStdString(it->get<std::string>()).trimmed();
}

}  // namespace

// Unlike a registered service, the fallback is not put into the registry, so each call without a
// registration makes a new object.
std::shared_ptr<MusicDetailApiService> MusicDetailApiService::instance() {
    if (auto registered = MusicRegistry::instance().find<MusicDetailApiService>()) return registered;
    return std::make_shared<MusicDetailApiService>();
}

// Parameters are taken by value because a coroutine keeps its own copies in its frame; a reference
// could dangle while the request is waiting.
QCoro::Task<std::optional<Json>> MusicDetailApiService::postObject(QString path, Json body) const {
    QCoro::Task<ApiResponse<Json>> sent = apiPost(std::move(path), std::move(body));
    const ApiResponse<Json> answer = co_await std::move(sent);
    std::optional<Json> out;
    // A successful answer without an object, such as a list or no data, becomes {}. Callers
    // therefore get an empty optional only for a failed request and can search the result without
    // checking its type.
    if (answer.isSuccess) out = answer.data && answer.data->is_object() ? *answer.data : Json::object();
    co_return out;
}

QCoro::Task<std::optional<AlbumDetailInfo>> MusicDetailApiService::albumDetail(QString artist, QString albumName) const {
    Json body = Json::object();
    body["name"] = jsonOf(albumName);
    // A blank artist is left out of the body, not sent as empty text, and " Ann " goes out as
    // "Ann". The album name is sent as given.
    if (const QString trimmed = artist.trimmed(); !trimmed.isEmpty()) body["artist"] = jsonOf(trimmed);
    QCoro::Task<std::optional<Json>> sent = postObject(QStringLiteral("/api/music/album/detail"), std::move(body));
    const std::optional<Json> answer = co_await std::move(sent);
    std::optional<AlbumDetailInfo> out;
    if (answer) out = AlbumDetailInfo::fromJson(*answer);
    co_return out;
}

// An empty optional means the request failed. An artist the server lacks still gives a record, so
// callers can tell the two apart.
QCoro::Task<std::optional<ArtistDetailInfo>> MusicDetailApiService::artistDetail(QString artistName) const {
    Json body = Json::object();
    body["name"] = jsonOf(artistName);
    QCoro::Task<std::optional<Json>> sent = postObject(QStringLiteral("/api/music/artist/detail"), std::move(body));
    const std::optional<Json> answer = co_await std::move(sent);
    std::optional<ArtistDetailInfo> out;
    if (answer) out = ArtistDetailInfo::fromJson(*answer);
    co_return out;
}

QCoro::Task<std::optional<LastfmConfig>> MusicDetailApiService::lastfmConfig() const {
    QCoro::Task<ApiResponse<Json>> sent = apiGet(QStringLiteral("/api/music/lastfm/config"));
    const ApiResponse<Json> answer = co_await std::move(sent);
    std::optional<LastfmConfig> out;
    // Applies the same rule as postObject(): success without an object is read as {}, and only a
    // failed request leaves the result empty.
    if (answer.isSuccess) out = LastfmConfig::fromJson(answer.data && answer.data->is_object() ? *answer.data : Json::object());
    co_return out;
}

// An absent optional leaves its member out of the body, while a present but blank one is sent as
// "". Passing only the key thus sends nothing about the secret.
QCoro::Task<std::optional<LastfmConfig>> MusicDetailApiService::saveLastfmCreds(std::optional<QString> apiKey,
                                                                                std::optional<QString> apiSecret) const {
    Json body = Json::object();
    if (apiKey) body["api_key"] = jsonOf(apiKey->trimmed());
    if (apiSecret) body["api_secret"] = jsonOf(apiSecret->trimmed());
    QCoro::Task<std::optional<Json>> sent = postObject(QStringLiteral("/api/music/lastfm/config"), std::move(body));
    const std::optional<Json> answer = co_await std::move(sent);
    std::optional<LastfmConfig> out;
    if (answer) out = LastfmConfig::fromJson(*answer);
    co_return out;
}

QCoro::Task<LastfmLinkStart> MusicDetailApiService::lastfmLinkStart() const {
    QCoro::Task<std::optional<Json>> sent = postObject(QStringLiteral("/api/music/lastfm/link/start"), Json::object());
    const std::optional<Json> answer = co_await std::move(sent);
    LastfmLinkStart out;
    if (!answer) co_return out;
    // Only an explicit boolean false stops here; an answer without "ok" is read on.
    if (const auto ok = answer->find("ok"); ok != answer->end() && ok->is_boolean() && !ok->get<bool>()) co_return out;
    const std::optional<QString> token = textMember(*answer, "token"), url = textMember(*answer, "url");
    // Both members must pass or the default result is returned. A missing or null member passes as
    // empty text, but {"token": "t", "url": 5} fails because of the number, so callers must still
    // check for empty values.
    if (token && url) out = {*token, *url};
    co_return out;
}

// The token is sent exactly as passed in. A failed request gives a default LastfmLinkResult, so
// the caller needs no separate error path.
QCoro::Task<LastfmLinkResult> MusicDetailApiService::lastfmComplete(QString token) const {
    QCoro::Task<std::optional<Json>> sent = postObject(QStringLiteral("/api/music/lastfm/link/complete"), Json{{"token", token.toStdString()}});
    const std::optional<Json> answer = co_await std::move(sent);
    co_return answer ? LastfmLinkResult::fromJson(*answer) : LastfmLinkResult{};
}

// True only when the answer carries "linked" as boolean true; a successful request alone is not
// enough.
QCoro::Task<bool> MusicDetailApiService::lastfmResume() const {
    QCoro::Task<std::optional<Json>> sent = postObject(QStringLiteral("/api/music/lastfm/link/resume"), Json::object());
    const std::optional<Json> answer = co_await std::move(sent);
    co_return isTrue(answer, "linked");
}

// Here the success of the request decides and the answer's content is not looked at, unlike in
// lastfmResume().
QCoro::Task<bool> MusicDetailApiService::lastfmUnlink() const {
    QCoro::Task<std::optional<Json>> sent = postObject(QStringLiteral("/api/music/lastfm/link/unlink"), Json::object());
    const std::optional<Json> answer = co_await std::move(sent);
    co_return answer.has_value();
}

QCoro::Task<LastfmTestResult> MusicDetailApiService::testLastfm() const {
    QCoro::Task<std::optional<Json>> sent = postObject(QStringLiteral("/api/music/lastfm/test"), Json::object());
    const std::optional<Json> answer = co_await std::move(sent);
    co_return answer ? LastfmTestResult::fromJson(*answer) : LastfmTestResult{};
}

// Returns the number the server reports as removed. A failed request and an answer without a
// number both give 0, so 0 doesn't prove that the request went through.
QCoro::Task<qint64> MusicDetailApiService::clearCache() const {
    QCoro::Task<std::optional<Json>> sent = postObject(QStringLiteral("/api/music/lastfm/cache/clear"), Json::object());
    const std::optional<Json> answer = co_await std::move(sent);
    qint64 removed = 0;
    if (answer) {
        // Only a number counts; the text "3" does not.
        const auto it = answer->find("removed");
        // A fractional number is cut toward zero, so 3.7 gives 3.
        if (it != answer->end() && it->is_number()) removed = it->is_number_integer() ? it->get<qint64>() : qint64(it->get<double>());
    }
    co_return removed;
}

// Optional details are sent only when they say something: a blank album and a duration of 0 or
// less are left out of the body. Artist, track and timestamp always go out unchanged. True needs
// "ok" as boolean true in the answer, not merely a successful request.
QCoro::Task<bool> MusicDetailApiService::scrobble(QString artist, QString track, std::optional<QString> album, qint64 timestamp,
                                                  std::optional<qint64> duration) const {
    Json body = Json::object();
    body["artist"] = jsonOf(artist);
    body["track"] = jsonOf(track);
    const QString albumText = album.value_or(QString()).trimmed();
    if (!albumText.isEmpty()) body["album"] = jsonOf(albumText);
    body["timestamp"] = timestamp;
    if (duration && *duration > 0) body["duration"] = *duration;
    QCoro::Task<std::optional<Json>> sent = postObject(QStringLiteral("/api/music/lastfm/scrobble"), std::move(body));
    const std::optional<Json> answer = co_await std::move(sent);
    co_return isTrue(answer, "ok");
}

}  // namespace nas::music
