/*
 * Compiles the JSON writers and debug text of the video state bodies and records, plus the readers
 * that only the records have.
 */
#include "nas_core/api/models/video_state.h"

#include "nas_core/api/record_codec.h"

namespace nas {

NAS_DEFINE_BODY(VideoFavoriteBody)
NAS_DEFINE_BODY(VideoProgressBody)
NAS_DEFINE_BODY(VideoProgressClearBody)
NAS_DEFINE_BODY(VideoWatchBody)
NAS_DEFINE_RECORD(VideoFavoriteResponse)
NAS_DEFINE_RECORD(VideoProgressItem)
NAS_DEFINE_RECORD(VideoProgressListResponse)
NAS_DEFINE_RECORD(VideoProgressClearResponse)
NAS_DEFINE_RECORD(VideoWatchResponse)

}  // namespace nas
