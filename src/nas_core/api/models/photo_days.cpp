/*
 * Supplies the definitions for the day, ticket, calendar and year types; all of them are records,
 * as the header declares no bodies.
 */
#include "nas_core/api/models/photo_days.h"

#include "nas_core/api/record_codec.h"

namespace nas {

NAS_DEFINE_RECORD(PhotoDayFrame)
NAS_DEFINE_RECORD(PhotoDayFrameList)
NAS_DEFINE_RECORD(PhotoTicket)
NAS_DEFINE_RECORD(PhotoTrip)
NAS_DEFINE_RECORD(PhotoTicketResponse)
NAS_DEFINE_RECORD(PhotoCalendarMonth)
NAS_DEFINE_RECORD(PhotoCalendarResponse)
NAS_DEFINE_RECORD(PhotoYearCover)
NAS_DEFINE_RECORD(PhotoYearCoversResponse)

}  // namespace nas
