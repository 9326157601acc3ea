/*
 * Expands the codec definitions for the item, search and filter types; a type declared with
 * NAS_BODY takes NAS_DEFINE_BODY here, one with NAS_RECORD takes NAS_DEFINE_RECORD.
 */
#include "nas_core/api/models/photo_items.h"

#include "nas_core/api/record_codec.h"

namespace nas {

NAS_DEFINE_RECORD(PhotoItem)
NAS_DEFINE_RECORD(PhotoTimelineResponse)
NAS_DEFINE_RECORD(PhotoSmartRulePlace)
NAS_DEFINE_RECORD(PhotoSmartRuleConditions)
NAS_DEFINE_BODY(PhotoFilterBody)
NAS_DEFINE_BODY(PhotoSearchHotBody)
NAS_DEFINE_RECORD(PhotoFilterResponse)
NAS_DEFINE_RECORD(PhotoHybridSearchResponse)
NAS_DEFINE_RECORD(PhotoSearchHotResponse)
NAS_DEFINE_RECORD(PhotoStatsResponse)

}  // namespace nas
