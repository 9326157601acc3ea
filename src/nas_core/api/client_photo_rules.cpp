/*
 * Lists, creates, updates and deletes smart rules, and reads the photos a rule matches. Create and
 * update yield the resulting PhotoSmartRule, whereas delete yields just a PhotoOkResponse, so a
 * caller must drop the deleted rule from its own list.
 */
#include "nas_core/api/client.h"
#include "nas_core/api/models/photo_albums.h"
#include "nas_core/api/models/photo_items.h"
#include "nas_core/api/models/photo_rules.h"

namespace nas {

QCoro::Task<PhotoSmartRuleListResponse> ApiClient::photoSmartRuleList() const {
    return callRecord<PhotoSmartRuleListResponse>(ApiRequest::get("/api/v1/photo/smart-rules"));
}

// Posts to the path that photoSmartRuleList reads.
QCoro::Task<PhotoSmartRule> ApiClient::photoSmartRuleCreate(const PhotoSmartRuleCreateBody& body) const {
    return callRecord<PhotoSmartRule>(ApiRequest::post("/api/v1/photo/smart-rules").jsonBody(body.toJson()));
}

// Has its own path and body type, so an edit can't be sent by passing a create body.
QCoro::Task<PhotoSmartRule> ApiClient::photoSmartRuleUpdate(const PhotoSmartRuleUpdateBody& body) const {
    return callRecord<PhotoSmartRule>(ApiRequest::post("/api/v1/photo/smart-rules/update").jsonBody(body.toJson()));
}

QCoro::Task<PhotoOkResponse> ApiClient::photoSmartRuleDelete(const PhotoSmartRuleDeleteBody& body) const {
    return callRecord<PhotoOkResponse>(ApiRequest::post("/api/v1/photo/smart-rules/delete").jsonBody(body.toJson()));
}

// Reads the first 60 matches only; the next cursor is not followed.
QCoro::Task<PhotoTimelineResponse> ApiClient::photoSmartRuleItems(const QString& id) const {
    return callRecord<PhotoTimelineResponse>(
        ApiRequest::get("/api/v1/photo/smart-rules/items").query("id", id).query("limit", "60"));
}

}  // namespace nas
