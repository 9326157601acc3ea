/*
 * Parses and runs semantic photo queries, and browses scene tags and activities as a summary
 * followed by a per-label list. The query or label goes into the URL as a parameter, and replies
 * are typed records.
 */
#include "nas_core/api/client.h"
#include "nas_core/api/models/photo_ai.h"
#include "nas_core/api/models/photo_semantic.h"

namespace nas {

QCoro::Task<PhotoSemanticParse> ApiClient::photoSemanticParse(const QString& q) const {
    return callRecord<PhotoSemanticParse>(ApiRequest::get("/api/v1/photo/semantic/parse").query("q", q));
}

// Takes the raw query text, not a PhotoSemanticParse, so calling photoSemanticParse first isn't
// required.
QCoro::Task<PhotoSemanticSearchResponse> ApiClient::photoSemanticSearch(const QString& q) const {
    return callRecord<PhotoSemanticSearchResponse>(ApiRequest::get("/api/v1/photo/semantic/search").query("q", q));
}

QCoro::Task<PhotoSceneTagSummary> ApiClient::photoSceneTagSummary() const {
    return callRecord<PhotoSceneTagSummary>(ApiRequest::get("/api/v1/photo/scene-tags/summary"));
}

// Capped at 200 entries with no cursor, so a label with more is cut off; photoActivities has the
// same shape with a cap of 60.
QCoro::Task<PhotoSceneTagList> ApiClient::photoSceneTags(const QString& label) const {
    return callRecord<PhotoSceneTagList>(ApiRequest::get("/api/v1/photo/scene-tags").query("label", label).query("limit", "200"));
}

QCoro::Task<PhotoSceneSummary> ApiClient::photoActivitySummary() const {
    return callRecord<PhotoSceneSummary>(ApiRequest::get("/api/v1/photo/activities/summary"));
}

QCoro::Task<PhotoAiPhotoRefList> ApiClient::photoActivities(const QString& label) const {
    return callRecord<PhotoAiPhotoRefList>(ApiRequest::get("/api/v1/photo/activities").query("label", label).query("limit", "60"));
}

}  // namespace nas
