/*
 * Keeps the open music details as a stack and derives the text identities that tell them apart.
 * open() pushes, back() and closeAll() remove, and each emits stackChanged() only when the stack
 * really changed, so listeners can simply read top() again.
 */
#include "features/music/shell/detail/music_detail_router.h"

#include "features/music/shell/compat/music_registry.h"

namespace nas::music {

QString musicDetailKindName(MusicDetailKind kind) {
    switch (kind) {
    case MusicDetailKind::album: return QStringLiteral("MusicDetailKind.album");
    case MusicDetailKind::artist: return QStringLiteral("MusicDetailKind.artist");
    case MusicDetailKind::playlist: return QStringLiteral("MusicDetailKind.playlist");
    }
    return {};
}

// An album opened without an artist gets "album:Blue|", which differs from "album:Blue|Ann", so
// the two count as different details.
QString MusicDetailTarget::key() const {
    switch (kind) {
    case MusicDetailKind::album: return QStringLiteral("album:") + name + u'|' + artist;
    case MusicDetailKind::artist: return QStringLiteral("artist:") + name;
    case MusicDetailKind::playlist: return QStringLiteral("playlist:") + QString::number(playlistId);
    }
    return {};
}

// The kind appears twice, since key() carries its own prefix: "album-detail-album:Blue|Ann".
QString MusicDetailTarget::pageId() const {
    switch (kind) {
    case MusicDetailKind::album: return QStringLiteral("album-detail-") + key();
    case MusicDetailKind::artist: return QStringLiteral("artist-detail-") + key();
    case MusicDetailKind::playlist: return QStringLiteral("playlist-detail-") + key();
    }
    return {};
}

std::shared_ptr<MusicDetailRouter> MusicDetailRouter::instance() {
    auto& registry = MusicRegistry::instance();
    if (auto registered = registry.find<MusicDetailRouter>()) return registered;
    return registry.put(std::make_shared<MusicDetailRouter>());
}

void MusicDetailRouter::open(const MusicDetailTarget& target) {
    if (target.name.trimmed().isEmpty()) return;
    // Only the top is compared. With A below B, opening A again gives A, B, A, and back() returns
    // to B.
    if (!_stack.empty() && _stack.back().key() == target.key()) return;
    _stack.push_back(target);
    emit stackChanged();
}

void MusicDetailRouter::back() {
    if (_stack.empty()) return;
    _stack.pop_back();
    emit stackChanged();
}

void MusicDetailRouter::closeAll() {
    if (_stack.empty()) return;
    _stack.clear();
    emit stackChanged();
}

std::optional<MusicDetailTarget> MusicDetailRouter::top() const {
    if (_stack.empty()) return std::nullopt;
    return _stack.back();
}

}  // namespace nas::music

#include "moc_music_detail_router.cpp"
