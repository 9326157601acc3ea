/*
 * Fetches a year's report and its chapter book as typed records; both requests fix the locale to
 * zh-CN and leave the year unchecked.
 */
#include "nas_core/api/client.h"
#include "nas_core/api/models/photo_report.h"

namespace nas {

QCoro::Task<PhotoYearReport> ApiClient::photoYearReport(qint64 year) const {
    return callRecord<PhotoYearReport>(ApiRequest::get("/api/v1/photo/memories/year-report").query("year", year).query("locale", "zh-CN"));
}

QCoro::Task<PhotoChapterBook> ApiClient::photoChapterBook(qint64 year) const {
    return callRecord<PhotoChapterBook>(ApiRequest::get("/api/v1/photo/memories/chapters").query("year", year).query("locale", "zh-CN"));
}

}  // namespace nas
