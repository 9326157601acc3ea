#pragma once

#include "core/player/mpv_types.h"

struct mpv_node;

namespace nas {

// The tracks of libmpv's "track-list" property (an array of maps); entries without an id or type are skipped.
QList<MpvTrack> tracksFromNode(const mpv_node& node);

}  // namespace nas
