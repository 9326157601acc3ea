/*
 * Turns a move within the list into the full set of order updates, without sending them; the
 * caller's list stays unchanged because the work is done on a copy.
 */
#include "features/video/collections/video_collection_order.h"

#include <algorithm>

namespace nas {

std::vector<VideoCollectionUpsertBody> videoCollectionMoveBodies(const std::vector<VideoCollection>& collections, const QString& id, int delta) {
    const auto found = std::find_if(collections.begin(), collections.end(), [&](const VideoCollection& c) { return c.id == id; });
    if (found == collections.end()) return {};
    const auto from = std::distance(collections.begin(), found);
    const auto to = from + delta;
    if (to < 0 || to >= std::ssize(collections)) return {};
    std::vector<VideoCollection> order = collections;
    VideoCollection moved = std::move(order[size_t(from)]);
    order.erase(order.begin() + from);
    // The target counts places in the finished list, so it still fits after the erase: B moved by
    // +1 in [A, B, C] goes from 1 to 2, the erase leaves [A, C], and inserting at 2 gives [A, C,
    // B].
    order.insert(order.begin() + to, std::move(moved));
    std::vector<VideoCollectionUpsertBody> bodies;
    bodies.reserve(order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        VideoCollectionUpsertBody body;
        body.id = order[i].id;
        body.name = order[i].name;
        body.kind = order[i].kind;
        body.sortOrder = qint64(i + 1) * 10;
        bodies.push_back(std::move(body));
    }
    return bodies;
}

}  // namespace nas
