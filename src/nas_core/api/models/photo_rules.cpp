/*
 * Expands the codec definitions for three request bodies and two answer records of the smart
 * rules.
 */
#include "nas_core/api/models/photo_rules.h"

#include "nas_core/api/record_codec.h"

namespace nas {

NAS_DEFINE_BODY(PhotoSmartRuleCreateBody)
NAS_DEFINE_BODY(PhotoSmartRuleUpdateBody)
NAS_DEFINE_BODY(PhotoSmartRuleDeleteBody)
NAS_DEFINE_RECORD(PhotoSmartRule)
NAS_DEFINE_RECORD(PhotoSmartRuleListResponse)

}  // namespace nas
