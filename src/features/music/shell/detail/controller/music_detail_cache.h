#pragma once

#include "features/music/shell/detail/service/music_detail_records.h"

#include <QHash>
#include <QMetaObject>
#include <QString>

#include <optional>

namespace nas::music {

// The album and artist records shown before, so that a page opened again shows at once. They belong to the
// server and the sign-in they were read under: a sign-out, another account or another server empties them before
// anything is read or stored, so that no account sees another's records.
class MusicDetailCache {
public:
    static MusicDetailCache& instance();

    std::optional<AlbumDetailInfo> album(const QString& key);
    void putAlbum(const QString& key, const AlbumDetailInfo& info);
    std::optional<ArtistDetailInfo> artist(const QString& key);
    void putArtist(const QString& key, const ArtistDetailInfo& info);

    void clear();
    bool isEmpty() const { return _albums.isEmpty() && _artists.isEmpty(); }

private:
    // Empties the records when the session is no longer the one they were read under.
    void followSession();

    QHash<QString, AlbumDetailInfo> _albums;
    QHash<QString, ArtistDetailInfo> _artists;
    QByteArray _scope;
    QMetaObject::Connection _signOutWatch;
};

}  // namespace nas::music
