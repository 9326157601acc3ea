/*
 * Keeps album and artist records in two hash maps for the whole process and ties them to one
 * sign-in. Reads and writes of a record first run followSession(), which compares a digest of
 * server address and token with the stored one and clears both maps when they differ. Lookups hand
 * out copies, so a later clear() leaves records already given to a page intact.
 */
#include "features/music/shell/detail/controller/music_detail_cache.h"

#include "core/api_session.h"
#include "features/music/shell/compat/music_session.h"

#include <QCryptographicHash>

namespace nas::music {

namespace {

// The server and the sign-in as one digest (the token itself is not kept).
QByteArray sessionScope() {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(musicBaseUrl().toUtf8());
    // The separator keeps the boundary between address and token in the digest: "ab" with "c"
    // hashes differently from "a" with "bc".
    hash.addData(QByteArrayView("\n"));
    hash.addData(musicRawToken().toUtf8());
    return hash.result();
}

}  // namespace

MusicDetailCache& MusicDetailCache::instance() {
    static MusicDetailCache cache;
    return cache;
}

void MusicDetailCache::followSession() {
    const QByteArray scope = sessionScope();
    // _scope starts empty while a SHA-256 result has 32 bytes, so the first call always gets past
    // here and sets up the sign-out watch.
    if (scope == _scope) return;
    clear();
    _scope = scope;
    // A sign-out empties them at once, not only at the next read.
    QObject::disconnect(_signOutWatch);
    _signOutWatch = QObject::connect(&musicSession(), &ApiSession::loggedInChanged, [this](bool loggedIn) {
        if (!loggedIn) clear();
    });
}

std::optional<AlbumDetailInfo> MusicDetailCache::album(const QString& key) {
    followSession();
    const auto it = _albums.constFind(key);
    return it == _albums.constEnd() ? std::nullopt : std::optional<AlbumDetailInfo>(*it);
}

void MusicDetailCache::putAlbum(const QString& key, const AlbumDetailInfo& info) {
    followSession();
    _albums.insert(key, info);
}

std::optional<ArtistDetailInfo> MusicDetailCache::artist(const QString& key) {
    followSession();
    const auto it = _artists.constFind(key);
    return it == _artists.constEnd() ? std::nullopt : std::optional<ArtistDetailInfo>(*it);
}

void MusicDetailCache::putArtist(const QString& key, const ArtistDetailInfo& info) {
    followSession();
    _artists.insert(key, info);
}

void MusicDetailCache::clear() {
    _albums.clear();
    _artists.clear();
}

}  // namespace nas::music
