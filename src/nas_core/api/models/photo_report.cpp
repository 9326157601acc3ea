/*
 * Expands the codec definitions for the year report and chapter book records; the header itself
 * includes only record.h, not the codec.
 */
#include "nas_core/api/models/photo_report.h"

#include "nas_core/api/record_codec.h"

namespace nas {

NAS_DEFINE_RECORD(PhotoMonthCount)
NAS_DEFINE_RECORD(PhotoPlaceYear)
NAS_DEFINE_RECORD(PhotoPlaceCount)
NAS_DEFINE_RECORD(PhotoLabelCount)
NAS_DEFINE_RECORD(PhotoYearReport)
NAS_DEFINE_RECORD(PhotoMemoryPick)
NAS_DEFINE_RECORD(PhotoChapterPage)
NAS_DEFINE_RECORD(PhotoChapterBook)

}  // namespace nas
