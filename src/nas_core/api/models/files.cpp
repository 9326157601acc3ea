/*
 * Expands the definitions for the file operation and upload structs, which is why record_codec.h
 * is included here and not in the header. Structs declared with NAS_BODY use the body macro, the
 * rest use the record macro.
 */
#include "nas_core/api/models/files.h"

#include "nas_core/api/record_codec.h"

namespace nas {

NAS_DEFINE_BODY(FilesOpPathBody)
NAS_DEFINE_BODY(FilesRenameBody)
NAS_DEFINE_BODY(FilesDeleteBody)
NAS_DEFINE_BODY(FilesCheckBody)
NAS_DEFINE_BODY(FilesMergeBody)
NAS_DEFINE_RECORD(FilesRootItem)
NAS_DEFINE_RECORD(FilesRootsResponse)
NAS_DEFINE_RECORD(FilesListItem)
NAS_DEFINE_RECORD(FilesListResponse)
NAS_DEFINE_RECORD(FilesMkdirResponse)
NAS_DEFINE_RECORD(FilesRenameResponse)
NAS_DEFINE_RECORD(FilesOpFailure)
NAS_DEFINE_RECORD(FilesOpResult)
NAS_DEFINE_RECORD(FilesOpLogItem)
NAS_DEFINE_RECORD(FilesOpLogListResponse)
NAS_DEFINE_RECORD(FilesCheckResponse)
NAS_DEFINE_RECORD(FilesChunkResponse)
NAS_DEFINE_RECORD(FilesMergeResponse)

}  // namespace nas
