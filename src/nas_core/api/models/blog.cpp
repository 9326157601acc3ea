/*
 * Holds the definition lines for the podcast records, one for each struct in blog.h and in the
 * same order.
 */
#include "nas_core/api/models/blog.h"

#include "nas_core/api/record_codec.h"

namespace nas {

// The macro must match the header: NAS_DEFINE_RECORD for a struct with NAS_RECORD, NAS_DEFINE_BODY
// for one with NAS_BODY. BlogCounts is a record although bodies contain it.
NAS_DEFINE_RECORD(BlogCounts)
NAS_DEFINE_RECORD(BlogEpisodeItem)
NAS_DEFINE_RECORD(BlogEpisodeListResponse)
NAS_DEFINE_BODY(BlogGenerateBody)
NAS_DEFINE_RECORD(BlogGenerateResponse)
NAS_DEFINE_RECORD(BlogStatusResponse)
NAS_DEFINE_RECORD(BlogScriptItem)
NAS_DEFINE_RECORD(BlogScriptResponse)
NAS_DEFINE_BODY(BlogRemoveBody)
NAS_DEFINE_RECORD(BlogOkResponse)
NAS_DEFINE_BODY(BlogResynthBody)
NAS_DEFINE_RECORD(BlogResynthResponse)
NAS_DEFINE_RECORD(BlogAudioUrlResponse)
NAS_DEFINE_RECORD(BlogSettingsResponse)
NAS_DEFINE_BODY(BlogSettingsBody)
NAS_DEFINE_RECORD(BlogVoiceItem)
NAS_DEFINE_RECORD(BlogVoiceListResponse)
NAS_DEFINE_BODY(BlogVoiceUploadBody)
NAS_DEFINE_RECORD(BlogVoiceUploadResponse)
NAS_DEFINE_BODY(BlogPreviewBody)
NAS_DEFINE_RECORD(BlogPreviewResponse)
NAS_DEFINE_RECORD(BlogTtsModelResponse)
NAS_DEFINE_RECORD(BlogMtModelResponse)
NAS_DEFINE_RECORD(BlogWarmupResponse)

}  // namespace nas
