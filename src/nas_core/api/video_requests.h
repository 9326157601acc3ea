#pragma once

// Requests of the video operations whose answers can be large; the client and the worker-thread readers share them.

#include "nas_core/api/api_request.h"
#include "nas_core/api/models/video_catalogue.h"
#include "nas_core/api/models/video_items.h"

namespace nas {

ApiRequest videoListRequest(const std::optional<QString>& libraryId, qint64 limit, const VideoListOptions& options);
ApiRequest videoJpActorWorksRequest(const QString& name, const VideoJpActorFilter& filter, const std::optional<QString>& key);

}  // namespace nas
