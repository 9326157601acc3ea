/*
 * Expands the codec definitions for four request bodies and eleven answer records; a type added to
 * the header with NAS_BODY or NAS_RECORD needs its matching line here.
 */
#include "nas_core/api/models/photo_libraries.h"

#include "nas_core/api/record_codec.h"

namespace nas {

NAS_DEFINE_BODY(PhotoLibraryCreateBody)
NAS_DEFINE_BODY(PhotoLibraryRemoveBody)
NAS_DEFINE_BODY(PhotoScanBody)
NAS_DEFINE_BODY(PhotoScanPolicyUpdateBody)
NAS_DEFINE_RECORD(PhotoLibraryItem)
NAS_DEFINE_RECORD(PhotoLibraryListResponse)
NAS_DEFINE_RECORD(PhotoScanResponse)
NAS_DEFINE_RECORD(PhotoScanTask)
NAS_DEFINE_RECORD(PhotoScanPolicy)
NAS_DEFINE_RECORD(PhotoFolderRoot)
NAS_DEFINE_RECORD(PhotoFolderRoots)
NAS_DEFINE_RECORD(PhotoFolderItem)
NAS_DEFINE_RECORD(PhotoFolderList)
NAS_DEFINE_RECORD(PhotoFsDirItem)
NAS_DEFINE_RECORD(PhotoFsList)

}  // namespace nas
