/*
 * Generates the JSON code for the item, list, facet and home types. VideoItem is embedded in other
 * answers too, so its code is kept in this one place.
 */
#include "nas_core/api/models/video_items.h"

#include "nas_core/api/record_codec.h"

namespace nas {

NAS_DEFINE_RECORD(VideoItem)
NAS_DEFINE_RECORD(VideoListResponse)
NAS_DEFINE_RECORD(VideoProgress)
NAS_DEFINE_RECORD(VideoOkResponse)
NAS_DEFINE_RECORD(VideoListCountResponse)
NAS_DEFINE_RECORD(VideoSourceFacet)
NAS_DEFINE_RECORD(VideoGenreFacet)
NAS_DEFINE_RECORD(VideoFacetCount)
NAS_DEFINE_RECORD(VideoFacetsResponse)
NAS_DEFINE_RECORD(VideoStatsResponse)
NAS_DEFINE_RECORD(VideoHomeSource)
NAS_DEFINE_RECORD(VideoHomeLibraryRow)
NAS_DEFINE_RECORD(VideoHomeResponse)

}  // namespace nas
