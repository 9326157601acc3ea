#pragma once

#include "testserver/data/music_compat_library.h"

#include <nlohmann/json.hpp>

namespace testserver {

// A lyric search result for a track whose lyric carries word marks and a translation line under each line.
nlohmann::ordered_json wordTimedLyricResult(const CompatTrack& track);

}  // namespace testserver
