/*
 * Supplies the definitions for the album, favourite and deletion types, matching each NAS_RECORD
 * or NAS_BODY in the header with a NAS_DEFINE line of the same sort.
 */
#include "nas_core/api/models/photo_albums.h"

#include "nas_core/api/record_codec.h"

namespace nas {

NAS_DEFINE_RECORD(PhotoOkResponse)
NAS_DEFINE_RECORD(PhotoAlbumRule)
NAS_DEFINE_RECORD(PhotoAlbum)
NAS_DEFINE_RECORD(PhotoAlbumListResponse)
NAS_DEFINE_BODY(PhotoAlbumCreateBody)
NAS_DEFINE_BODY(PhotoAlbumUpdateBody)
NAS_DEFINE_BODY(PhotoAlbumDeleteBody)
NAS_DEFINE_BODY(PhotoAlbumMembersBody)
NAS_DEFINE_BODY(PhotoFavoriteBody)
NAS_DEFINE_RECORD(PhotoFavoriteResponse)
NAS_DEFINE_BODY(PhotoDeleteBody)
NAS_DEFINE_RECORD(PhotoDeleteResponse)

}  // namespace nas
