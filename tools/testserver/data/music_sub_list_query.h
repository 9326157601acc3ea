#pragma once

#include "testserver/data/music_compat_library.h"

#include <nlohmann/json.hpp>

#include <vector>

namespace testserver {

// The track-list keys of the song list: "albums" and "artists" leave series entries out, "series_index_id" keeps
// the tracks of that series entry's folder (none for an unknown entry), "dedupe": 1 keeps one row per title and artist, and "sort_by": "album_order" orders by
// album, then file name.
void applySubListKeys(std::vector<const CompatTrack*>& rows, const MusicCompatLibrary& lib, const nlohmann::ordered_json& body);

}  // namespace testserver
