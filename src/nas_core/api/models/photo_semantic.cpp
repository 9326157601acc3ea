/*
 * Expands the codec definitions for the records of semantic search and scene tags, eleven in all
 * and none of them a request body; a record added to the header needs its line here too.
 */
#include "nas_core/api/models/photo_semantic.h"

#include "nas_core/api/record_codec.h"

namespace nas {

NAS_DEFINE_RECORD(PhotoSemanticComponent)
NAS_DEFINE_RECORD(PhotoSemanticTag)
NAS_DEFINE_RECORD(PhotoSemanticParse)
NAS_DEFINE_RECORD(PhotoSemanticHit)
NAS_DEFINE_RECORD(PhotoSemanticSearchResponse)
NAS_DEFINE_RECORD(PhotoSceneTagSummaryItem)
NAS_DEFINE_RECORD(PhotoSceneTagSummary)
NAS_DEFINE_RECORD(PhotoSceneTagItem)
NAS_DEFINE_RECORD(PhotoSceneTagList)
NAS_DEFINE_RECORD(PhotoSceneSummaryItem)
NAS_DEFINE_RECORD(PhotoSceneSummary)

}  // namespace nas
