#pragma once

#include "features/music/shell/compat/base_api_service.h"
#include "features/music/shell/detail/service/music_detail_records.h"

#include <memory>

namespace nas::music {

// Album, artist and Last.fm requests of the music area. The server keeps the Last.fm key, secret and session; the
// client sends what the user typed and reads back the state. Never throws: a failed call answers none (or the
// value named below), so that callers can keep what they show.
class MusicDetailApiService : public BaseApiService {
public:
    // The registered service, else a new unregistered one.
    static std::shared_ptr<MusicDetailApiService> instance();

    // None when the request failed; a record whose `found` is false when the library lacks it.
    QCoro::Task<std::optional<AlbumDetailInfo>> albumDetail(QString artist, QString albumName) const;
    QCoro::Task<std::optional<ArtistDetailInfo>> artistDetail(QString artistName) const;

    // None when the request failed.
    QCoro::Task<std::optional<LastfmConfig>> lastfmConfig() const;
    // Sends only the values given (trimmed); an empty one clears it on the server. None when the request failed.
    QCoro::Task<std::optional<LastfmConfig>> saveLastfmCreds(std::optional<QString> apiKey, std::optional<QString> apiSecret) const;
    // Empty texts on failure, on refusal ("ok": false) and when the token or address is not a text.
    QCoro::Task<LastfmLinkStart> lastfmLinkStart() const;
    // Not ok when the request failed.
    QCoro::Task<LastfmLinkResult> lastfmComplete(QString token) const;
    // True only when the server answered that the account is now linked.
    QCoro::Task<bool> lastfmResume() const;
    QCoro::Task<bool> lastfmUnlink() const;
    // Not ok with an empty message when the request failed.
    QCoro::Task<LastfmTestResult> testLastfm() const;
    // The number of entries removed from the server's figures cache; 0 on failure.
    QCoro::Task<qint64> clearCache() const;

    // Reports one played song; true only when the server answered "ok": true.
    QCoro::Task<bool> scrobble(QString artist, QString track, std::optional<QString> album, qint64 timestamp,
                               std::optional<qint64> duration) const;

private:
    // The answer's object on success, else none.
    QCoro::Task<std::optional<Json>> postObject(QString path, Json body) const;
};

}  // namespace nas::music
