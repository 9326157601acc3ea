#pragma once

// The performer's works: an answer that can hold thousands of items, read off the caller's thread (see callOffThread).

#include "nas_core/api/client.h"
#include "nas_core/api/models/video_catalogue.h"
#include "nas_core/api/models/video_items.h"

namespace nas {

// The answer of videoJpActorWorks with its `items` read as VideoItems (up to 2000); `answer` holds the other members.
// A missing `items` is an empty list; an element that is not a VideoItem fails the call.
struct VideoWorksAnswer {
    Json answer;
    std::vector<VideoItem> items;
};
QCoro::Task<VideoWorksAnswer> videoJpActorWorksOffThread(const ApiClient& client, const QString& name,
                                                         const VideoJpActorFilter& filter = {},
                                                         std::optional<QString> key = std::nullopt);

// Reads the works answer as above (the worker step of videoJpActorWorksOffThread).
VideoWorksAnswer readVideoWorksAnswer(Json answer);

}  // namespace nas
