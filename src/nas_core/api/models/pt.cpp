/*
 * Puts the JSON code of the tracker settings and site types in one translation unit.
 */
#include "nas_core/api/models/pt.h"

#include "nas_core/api/record_codec.h"

namespace nas {

NAS_DEFINE_RECORD(PtDownloadSettings)
NAS_DEFINE_RECORD(PtDownloadSettingsResponse)
NAS_DEFINE_BODY(PtDownloadSettingsBody)
NAS_DEFINE_BODY(PtSiteUpsertBody)

}  // namespace nas
