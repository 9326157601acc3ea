/*
 * Generates the JSON code for the types of system.h in this one unit.
 */
#include "nas_core/api/models/system.h"

#include "nas_core/api/record_codec.h"

namespace nas {

// The macro has to match the header: NAS_BODY types take NAS_DEFINE_BODY, and NAS_RECORD types
// take NAS_DEFINE_RECORD.
NAS_DEFINE_BODY(SystemLlmPatch)
NAS_DEFINE_BODY(SystemSettingsBody)
NAS_DEFINE_BODY(SystemTlsUploadBody)
NAS_DEFINE_RECORD(SystemLlm)
NAS_DEFINE_RECORD(SystemSettings)
NAS_DEFINE_RECORD(SystemSettingsResponse)
NAS_DEFINE_RECORD(SystemLogsResponse)
NAS_DEFINE_RECORD(SystemTlsInfoResponse)
NAS_DEFINE_RECORD(SystemCacheInfoResponse)
NAS_DEFINE_RECORD(SystemCacheClearResponse)
NAS_DEFINE_RECORD(SystemDbCompactResponse)
NAS_DEFINE_RECORD(SystemRestartResponse)
NAS_DEFINE_RECORD(SystemUpdateCheckResponse)

}  // namespace nas
