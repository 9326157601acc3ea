#pragma once

// The request of the video operation whose answer the works reader reads; the client and that reader share it.

#include "nas_core/api/api_request.h"
#include "nas_core/api/models/video_catalogue.h"
#include "nas_core/api/models/video_items.h"

namespace nas {

ApiRequest videoJpActorWorksRequest(const QString& name, const VideoJpActorFilter& filter, const std::optional<QString>& key);

}  // namespace nas
