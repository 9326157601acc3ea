/*
 * Expands the codec definitions of the dashboard records once, here, so that users of the header
 * do not include record_codec.h.
 */
#include "nas_core/api/models/photo_home.h"

#include "nas_core/api/record_codec.h"

namespace nas {

NAS_DEFINE_RECORD(PhotoHomeLibraryStat)
NAS_DEFINE_RECORD(PhotoHomeHeat)
NAS_DEFINE_RECORD(PhotoHomeFootprint)
NAS_DEFINE_RECORD(PhotoHomePerson)
NAS_DEFINE_RECORD(PhotoHomePeople)
NAS_DEFINE_RECORD(PhotoHomeOnThisDay)
NAS_DEFINE_RECORD(PhotoHomeSummary)

}  // namespace nas
