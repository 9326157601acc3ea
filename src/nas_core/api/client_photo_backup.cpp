/*
 * Sends the two photo backup POSTs, a content check and a commit; nothing here links them, so the
 * caller must order them and carry any result from one to the other.
 */
#include "nas_core/api/client.h"
#include "nas_core/api/models/photo_backup.h"

namespace nas {

QCoro::Task<PhotoBackupCheckContentResponse> ApiClient::photoBackupCheckContent(
    const PhotoBackupCheckContentBody& body) const {
    return callRecord<PhotoBackupCheckContentResponse>(
        ApiRequest::post("/api/v1/photo/backup/check_content").jsonBody(body.toJson()));
}

QCoro::Task<PhotoBackupCommitResponse> ApiClient::photoBackupCommit(const PhotoBackupCommitBody& body) const {
    return callRecord<PhotoBackupCommitResponse>(ApiRequest::post("/api/v1/photo/backup/commit").jsonBody(body.toJson()));
}

}  // namespace nas
