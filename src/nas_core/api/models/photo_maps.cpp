/*
 * Expands the codec definitions for the map records, all of them answers, so NAS_DEFINE_BODY does
 * not appear; the codec header stays out of photo_maps.h.
 */
#include "nas_core/api/models/photo_maps.h"

#include "nas_core/api/record_codec.h"

namespace nas {

NAS_DEFINE_RECORD(PhotoMapMarker)
NAS_DEFINE_RECORD(PhotoMapBoundsResponse)
NAS_DEFINE_RECORD(PhotoMapPhoto)
NAS_DEFINE_RECORD(PhotoMapCellsResponse)
NAS_DEFINE_RECORD(PhotoMapPlaceResponse)
NAS_DEFINE_RECORD(PhotoMapJourneyPoint)
NAS_DEFINE_RECORD(PhotoMapJourneySegment)
NAS_DEFINE_RECORD(PhotoMapJourneyResponse)
NAS_DEFINE_RECORD(PhotoMapTileServer)
NAS_DEFINE_RECORD(PhotoMapTileServerList)

}  // namespace nas
