/*
 * Expands the definitions for the music structs: the three request types use the body macro and
 * the others the record macro, in line with the declarations in the header.
 */
#include "nas_core/api/models/music.h"

#include "nas_core/api/record_codec.h"

namespace nas {

NAS_DEFINE_BODY(MusicTrackRefBody)
NAS_DEFINE_BODY(MusicFavoriteBody)
NAS_DEFINE_BODY(MusicPlaylistMembersBody)
NAS_DEFINE_RECORD(MusicTrack)
NAS_DEFINE_RECORD(MusicListResponse)
NAS_DEFINE_RECORD(MusicLibraryItem)
NAS_DEFINE_RECORD(MusicLibraryListResponse)
NAS_DEFINE_RECORD(MusicStatsResponse)
NAS_DEFINE_RECORD(MusicStateOk)
NAS_DEFINE_RECORD(MusicOkResponse)
NAS_DEFINE_RECORD(MusicPlaylist)
NAS_DEFINE_RECORD(MusicPlaylistListResponse)
NAS_DEFINE_RECORD(MusicStreamUrlResponse)
NAS_DEFINE_RECORD(MusicLyricsLine)
NAS_DEFINE_RECORD(MusicLyricsResponse)

}  // namespace nas
