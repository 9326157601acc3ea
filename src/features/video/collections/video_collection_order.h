#pragma once

#include "nas_core/api/models/video_collections.h"

#include <vector>

namespace nas {

// The changes that move collection `id` one place up (delta -1) or down (+1): one per collection of the new order,
// first to last, with its identity and the order 10, 20, 30, ... Empty when `id` is not in `collections` or the
// move would leave the list.
std::vector<VideoCollectionUpsertBody> videoCollectionMoveBodies(const std::vector<VideoCollection>& collections, const QString& id, int delta);

}  // namespace nas
