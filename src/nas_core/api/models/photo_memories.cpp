/*
 * Expands the codec definitions for two request bodies and five answer records, using the macro
 * that matches each declaration in the header.
 */
#include "nas_core/api/models/photo_memories.h"

#include "nas_core/api/record_codec.h"

namespace nas {

NAS_DEFINE_BODY(PhotoMemoryTargetBody)
NAS_DEFINE_BODY(PhotoMemorySaveBody)
NAS_DEFINE_RECORD(PhotoMemoryItem)
NAS_DEFINE_RECORD(PhotoMemoryChapter)
NAS_DEFINE_RECORD(PhotoMemoryList)
NAS_DEFINE_RECORD(PhotoOnThisDayYear)
NAS_DEFINE_RECORD(PhotoOnThisDayResponse)

}  // namespace nas
