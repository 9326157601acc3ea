/*
 * Generates the JSON code for the folder listing and folder tree types, keeping the codec header
 * out of video_browse.h.
 */
#include "nas_core/api/models/video_browse.h"

#include "nas_core/api/record_codec.h"

namespace nas {

NAS_DEFINE_BODY(VideoImageFolderDeleteBody)
NAS_DEFINE_RECORD(VideoBrowseItem)
NAS_DEFINE_RECORD(VideoBrowseResponse)
NAS_DEFINE_RECORD(VideoImageFolderSegment)
NAS_DEFINE_RECORD(VideoImageFolderNode)
NAS_DEFINE_RECORD(VideoImageFolderResponse)
NAS_DEFINE_RECORD(VideoImageFolderDeleteResponse)

}  // namespace nas
