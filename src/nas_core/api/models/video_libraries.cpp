/*
 * Expands the body or record definition macro once for each struct declared in the matching
 * header; the codec header is included here and not there.
 */
#include "nas_core/api/models/video_libraries.h"

#include "nas_core/api/record_codec.h"

namespace nas {

NAS_DEFINE_BODY(VideoSourceInput)
NAS_DEFINE_BODY(VideoLibraryCreateBody)
NAS_DEFINE_BODY(VideoLibraryUpdateBody)
NAS_DEFINE_BODY(VideoLibraryFlagsBody)
NAS_DEFINE_BODY(VideoLibraryRemoveBody)
NAS_DEFINE_BODY(VideoSourceProbeBody)
NAS_DEFINE_RECORD(VideoSourceItem)
NAS_DEFINE_RECORD(VideoLibraryItem)
NAS_DEFINE_RECORD(VideoLibraryListResponse)
NAS_DEFINE_RECORD(VideoSourceProbeResponse)

}  // namespace nas
