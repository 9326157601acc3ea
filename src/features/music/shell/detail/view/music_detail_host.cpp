/*
 * Wraps the album, playlist or artist page that a target asks for in one host widget, named after
 * the target's page id. Installing the factory lets the shell create these hosts from a target
 * alone.
 */
#include "features/music/shell/detail/view/music_detail_host.h"

#include "features/music/shell/detail/album_detail/album_detail_page.h"
#include "features/music/shell/detail/artist_detail/artist_detail_page.h"
#include "features/music/shell/detail/playlist_detail/playlist_detail_page.h"
#include "features/music/shell/music_shell_pages.h"

#include <QVBoxLayout>

namespace nas::music {

namespace {

QWidget* pageOf(const MusicDetailTarget& target) {
    switch (target.kind) {
    case MusicDetailKind::album: return new AlbumDetailPage(target.name, target.artist);
    case MusicDetailKind::playlist: return new PlaylistDetailPage(target.playlistId, target.name);
    case MusicDetailKind::artist: return new ArtistDetailPage(target.name);
    }
    // Reached only by a kind outside the three cases; the host then still has a widget to lay out.
    return new QWidget;
}

}  // namespace

MusicDetailHost::MusicDetailHost(MusicDetailTarget target, QWidget* parent) : QWidget(parent), _target(std::move(target)) {
    setObjectName(_target.pageId());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // Has to read the member, since the parameter was moved from above.
    _page = pageOf(_target);
    column->addWidget(_page);
}

void installMusicDetailPages() {
    // Each call builds a new host without a parent, so the receiver has to give it one or delete
    // it.
    setMusicDetailPageFactory([](const MusicDetailTarget& target) { return new MusicDetailHost(target); });
}

}  // namespace nas::music
