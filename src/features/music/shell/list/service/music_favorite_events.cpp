/*
 * Holds the one sender of favourite changes, built on first use.
 */
#include "features/music/shell/list/service/music_favorite_events.h"

namespace nas::music {

MusicFavoriteEvents& MusicFavoriteEvents::instance() {
    static MusicFavoriteEvents events;
    return events;
}

}  // namespace nas::music

#include "moc_music_favorite_events.cpp"
