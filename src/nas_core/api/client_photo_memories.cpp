/*
 * Lists memories, saves, ignores, removes or restores them, and fetches photos taken on this day
 * in other years. The four changes all reply with PhotoAiOpResponse, not an updated memory, so a
 * caller reloads the list to see the effect.
 */
#include "nas_core/api/client.h"
#include "nas_core/api/models/photo_ai.h"
#include "nas_core/api/models/photo_memories.h"

namespace nas {

// The window of 3650 days, the minimum of 12 photos and the page size of 10 are fixed. Paging
// therefore steps the offset by 10: 0, 10, 20.
QCoro::Task<PhotoMemoryList> ApiClient::photoMemories(qint64 offset) const {
    return callRecord<PhotoMemoryList>(ApiRequest::get("/api/v1/photo/memories")
                                           .query("days", "3650").query("minPhotos", "12").query("limit", "10").query("offset", offset));
}

QCoro::Task<PhotoAiOpResponse> ApiClient::photoMemorySave(const PhotoMemorySaveBody& body) const {
    return callRecord<PhotoAiOpResponse>(ApiRequest::post("/api/v1/photo/memories/save").jsonBody(body.toJson()));
}

QCoro::Task<PhotoAiOpResponse> ApiClient::photoMemoryIgnore(const PhotoMemoryTargetBody& body) const {
    return callRecord<PhotoAiOpResponse>(ApiRequest::post("/api/v1/photo/memories/ignore").jsonBody(body.toJson()));
}

// Ignore, remove and restore share one body type, so only the path separates them.
QCoro::Task<PhotoAiOpResponse> ApiClient::photoMemoryRemove(const PhotoMemoryTargetBody& body) const {
    return callRecord<PhotoAiOpResponse>(ApiRequest::post("/api/v1/photo/memories/remove").jsonBody(body.toJson()));
}

QCoro::Task<PhotoAiOpResponse> ApiClient::photoMemoryRestore(const PhotoMemoryTargetBody& body) const {
    return callRecord<PhotoAiOpResponse>(ApiRequest::post("/api/v1/photo/memories/restore").jsonBody(body.toJson()));
}

QCoro::Task<PhotoOnThisDayResponse> ApiClient::photoOnThisDay(std::optional<qint64> month, std::optional<qint64> day) const {
    return callRecord<PhotoOnThisDayResponse>(
        ApiRequest::get("/api/v1/photo/on-this-day").query("month", month).query("day", day).query("perYear", "120"));
}

}  // namespace nas
