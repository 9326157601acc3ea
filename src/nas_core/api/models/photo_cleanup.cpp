/*
 * Supplies the definitions for the cleanup and perceptual-hash types. Whether a type is a body or
 * a record must agree with its macro in the header, so change both places together.
 */
#include "nas_core/api/models/photo_cleanup.h"

#include "nas_core/api/record_codec.h"

namespace nas {

NAS_DEFINE_RECORD(PhotoCleanupOk)
NAS_DEFINE_RECORD(PhotoCleanupUndoResponse)
NAS_DEFINE_BODY(PhotoCleanupPreviewBody)
NAS_DEFINE_BODY(PhotoCleanupApplyGroup)
NAS_DEFINE_BODY(PhotoCleanupApplyBody)
NAS_DEFINE_BODY(PhotoCleanupUndoBody)
NAS_DEFINE_RECORD(PhotoCleanupPreviewResponse)
NAS_DEFINE_RECORD(PhotoCleanupItem)
NAS_DEFINE_RECORD(PhotoCleanupGroup)
NAS_DEFINE_RECORD(PhotoCleanupApplyResponse)
NAS_DEFINE_RECORD(PhotoCleanupBatch)
NAS_DEFINE_RECORD(PhotoCleanupBatchList)
NAS_DEFINE_RECORD(PhotoPhashScanResponse)
NAS_DEFINE_RECORD(PhotoPhashStatus)

}  // namespace nas
