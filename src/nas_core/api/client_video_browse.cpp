/*
 * Browses a video library by path, lists its image folders and deletes image folders, with each
 * answer read into a typed record.
 */
#include "nas_core/api/client.h"
#include "nas_core/api/models/video_browse.h"

namespace nas {

// The optional path goes to query() as it is, so the case without a path is decided there and not
// by a branch here.
QCoro::Task<VideoBrowseResponse> ApiClient::videoBrowse(const QString& libraryId, std::optional<QString> path) const {
    return callRecord<VideoBrowseResponse>(ApiRequest::get("/api/v1/video/browse").query("libraryId", libraryId).query("path", path));
}

QCoro::Task<VideoImageFolderResponse> ApiClient::videoImageFolders(const QString& libraryId, std::optional<QString> folderPath) const {
    return callRecord<VideoImageFolderResponse>(
        ApiRequest::get("/api/v1/video/image/folders").query("libraryId", libraryId).query("folderPath", folderPath));
}

// Deletion is a POST to its own path, with the target in the body.
QCoro::Task<VideoImageFolderDeleteResponse> ApiClient::videoImageFolderDelete(const VideoImageFolderDeleteBody& body) const {
    return callRecord<VideoImageFolderDeleteResponse>(ApiRequest::post("/api/v1/video/image/folders/delete").jsonBody(body.toJson()));
}

}  // namespace nas
