/*
 * Supplies the definitions for the backup types, three request bodies and three answer records,
 * using the codec header here.
 */
#include "nas_core/api/models/photo_backup.h"

#include "nas_core/api/record_codec.h"

namespace nas {

NAS_DEFINE_BODY(PhotoBackupCheckContentItem)
NAS_DEFINE_BODY(PhotoBackupCheckContentBody)
NAS_DEFINE_BODY(PhotoBackupCommitBody)
NAS_DEFINE_RECORD(PhotoBackupCheckContentResponse)
NAS_DEFINE_RECORD(PhotoBackupJob)
NAS_DEFINE_RECORD(PhotoBackupCommitResponse)

}  // namespace nas
