#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace testserver {

class ServerState;
class VideoLibrary;

// A library of very many generated movies ("lib-huge", 100,000 by default) for the grids' end-to-end scrolling.
// Its rows are made when they are asked for, by position, so adding it costs nothing at start-up and nothing is
// held for rows no one asked about. Pages come in name order (ascending unless "desc" is asked); the other list
// filters do not apply to it. Off unless a test, a benchmark or the program's --large-video-library adds it.
inline constexpr const char* kVideoLargeLibraryId = "lib-huge";

struct VideoLargeLibrary {
    std::int64_t count = 0;  // 0: not added
    std::map<std::string, nlohmann::ordered_json> asked;  // items lately asked for by id (detail, art)
};

void addVideoLargeLibrary(ServerState& state, std::int64_t count = 100000);
// The row at `index` (0-based, in name order).
nlohmann::ordered_json videoLargeItem(const VideoLibrary& library, std::int64_t index);
// One page of rows from `offset` with the next cursor, or null on the last page.
nlohmann::ordered_json videoLargePage(ServerState& state, std::int64_t offset, std::int64_t limit, bool descending);
// The item with this id when it belongs to the large library, or null.
nlohmann::ordered_json* videoLargeItemById(ServerState& state, const std::string& id);

}  // namespace testserver
