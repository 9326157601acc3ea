/*
 * Supplies the definitions for the geotagging types: three request bodies, then six answer
 * records, in the order the header declares them.
 */
#include "nas_core/api/models/photo_geo.h"

#include "nas_core/api/record_codec.h"

namespace nas {

NAS_DEFINE_BODY(PhotoGeoSetBody)
NAS_DEFINE_BODY(PhotoGeoVisionApplyBody)
NAS_DEFINE_BODY(PhotoGeoVisionRejectBody)
NAS_DEFINE_RECORD(PhotoGeoReference)
NAS_DEFINE_RECORD(PhotoGeoReferenceList)
NAS_DEFINE_RECORD(PhotoGeoSetResponse)
NAS_DEFINE_RECORD(PhotoGeoVisionStatus)
NAS_DEFINE_RECORD(PhotoGeoVisionCandidate)
NAS_DEFINE_RECORD(PhotoGeoVisionList)

}  // namespace nas
