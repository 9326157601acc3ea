/*
 * Generates the JSON code for the collection and smart album types; the VideoItem they embed gets
 * its own in video_items.cpp.
 */
#include "nas_core/api/models/video_collections.h"

#include "nas_core/api/record_codec.h"

namespace nas {

NAS_DEFINE_BODY(VideoCollectionUpsertBody)
NAS_DEFINE_BODY(VideoCollectionIdBody)
NAS_DEFINE_BODY(VideoCollectionItemsBody)
NAS_DEFINE_RECORD(VideoCollection)
NAS_DEFINE_RECORD(VideoCollectionListResponse)
NAS_DEFINE_RECORD(VideoCollectionItemsResponse)
NAS_DEFINE_RECORD(VideoSmartAlbum)
NAS_DEFINE_RECORD(VideoSmartAlbumListResponse)

}  // namespace nas
