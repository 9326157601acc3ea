/*
 * Expands the definitions for the photo analysis, model endpoint, MCP and question structs.
 * PhotoAiTuningBody and PhotoAiTuning have the same three fields but are separate types, so each
 * appears here on its own, the first with the body macro and the second with the record macro.
 */
#include "nas_core/api/models/photo_ai.h"

#include "nas_core/api/record_codec.h"

namespace nas {

NAS_DEFINE_BODY(PhotoAiConfigBody)
NAS_DEFINE_BODY(PhotoAiQueuePauseBody)
NAS_DEFINE_BODY(PhotoAiScanBody)
NAS_DEFINE_BODY(PhotoAiResetBody)
NAS_DEFINE_BODY(PhotoAiTuningBody)
NAS_DEFINE_RECORD(PhotoAiTuning)
NAS_DEFINE_BODY(PhotoModelApiBody)
NAS_DEFINE_BODY(PhotoModelApiTestBody)
NAS_DEFINE_BODY(PhotoMcpConfigBody)
NAS_DEFINE_BODY(PhotoAskBody)
NAS_DEFINE_RECORD(PhotoAiConfig)
NAS_DEFINE_RECORD(PhotoAiProgress)
NAS_DEFINE_RECORD(PhotoAiQueueJob)
NAS_DEFINE_RECORD(PhotoAiQueue)
NAS_DEFINE_RECORD(PhotoAiSettings)
NAS_DEFINE_RECORD(PhotoAiScanResponse)
NAS_DEFINE_RECORD(PhotoAiOpResponse)
NAS_DEFINE_RECORD(PhotoAiTuningResponse)
NAS_DEFINE_RECORD(PhotoAiPhotoRef)
NAS_DEFINE_RECORD(PhotoAiPhotoRefList)
NAS_DEFINE_RECORD(PhotoModelItem)
NAS_DEFINE_RECORD(PhotoModelList)
NAS_DEFINE_RECORD(PhotoModelApi)
NAS_DEFINE_RECORD(PhotoModelApiTestResult)
NAS_DEFINE_RECORD(PhotoMcpStatus)
NAS_DEFINE_RECORD(PhotoMcpTokenResponse)
NAS_DEFINE_RECORD(PhotoAskResponse)

}  // namespace nas
