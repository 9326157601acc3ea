/*
 * Fetches date-based photo views, namely day frames, tickets, a year's calendar and year covers,
 * using GETs whose fixed parameters are set here rather than by callers.
 */
#include "nas_core/api/client.h"
#include "nas_core/api/models/photo_days.h"

namespace nas {

// The locale is fixed to zh-CN, whatever language the application runs in.
QCoro::Task<PhotoDayFrameList> ApiClient::photoDayFrames(qint64 days) const {
    return callRecord<PhotoDayFrameList>(ApiRequest::get("/api/v1/photo/memories/day-frames").query("days", days).query("locale", "zh-CN"));
}

// Asks for at most 300 tickets and offers no cursor or offset to reach more.
QCoro::Task<PhotoTicketResponse> ApiClient::photoTickets() const {
    return callRecord<PhotoTicketResponse>(ApiRequest::get("/api/v1/photo/memories/tickets").query("limit", "300"));
}

QCoro::Task<PhotoCalendarResponse> ApiClient::photoCalendar(qint64 year) const {
    return callRecord<PhotoCalendarResponse>(ApiRequest::get("/api/v1/photo/calendar").query("year", year));
}

QCoro::Task<PhotoYearCoversResponse> ApiClient::photoYearCovers() const {
    return callRecord<PhotoYearCoversResponse>(ApiRequest::get("/api/v1/photo/year-covers"));
}

}  // namespace nas
