/*
 * Simulates a huge library by computing each row from its position. Adding it stores only the
 * count and a library entry; pages build their rows afresh, while lookups by id keep recent rows
 * in a small map. Position, number, title and id all follow from one another, so a row looks the
 * same by either route unless its kept copy was edited.
 */
#include "testserver/data/video_large_library.h"

#include "testserver/data/video_library.h"
#include "testserver/server_state.h"

#include <algorithm>
#include <cstdio>

namespace testserver {
namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kIdPrefix = "huge-";

// The shape every row copies: the first video of the library (none: a bare object).
const Json& rowTemplate(const VideoLibrary& library) {
    // Static, because the function returns a reference that must remain valid after it ends.
    static const Json bare = Json::object();
    for (const auto& item : library.items)
        if (item.value("mediaType", "") == "video") return item;
    return bare;
}

}  // namespace

void addVideoLargeLibrary(ServerState& state, std::int64_t count) {
    auto& large = state.slot<VideoLargeLibrary>();
    auto& library = state.slot<VideoLibrary>();
    // A second call changes nothing, so the first count stays. Without any library there is no
    // entry to copy, and nothing is added.
    if (large.count > 0 || library.libraries.empty()) return;
    large.count = count;
    // Copying an existing entry supplies the fields not set below.
    Json entry = library.libraries.front();
    entry["id"] = kVideoLargeLibraryId;
    entry["name"] = "Archive Vault";
    entry["libType"] = "movie";
    entry["items"] = count;
    entry["path"] = "/media/vault";
    entry["sources"] = Json::array();
    library.libraries.push_back(entry);
}

Json videoLargeItem(const VideoLibrary& library, std::int64_t index) {
    char number[16];
    // Padding to six digits makes text order equal number order for positions up to 999999.
    std::snprintf(number, sizeof number, "%06lld", static_cast<long long>(index));
    // Fields not set below are the same in all rows, as they come from the library's first video.
    Json item = rowTemplate(library);
    item["id"] = std::string(kIdPrefix) + number;
    item["libraryId"] = kVideoLargeLibraryId;
    item["title"] = std::string("Vault Reel ") + number;
    item["fileTitle"] = item["title"];
    item["path"] = std::string("/media/vault/reel-") + number + ".mkv";
    // Years run from 1950 to 2024 and start over: position 75 is 1950 again.
    item["year"] = 1950 + index % 75;
    item["watched"] = index % 7 == 0;
    item["series"] = nullptr;
    item["hasArt"] = true;
    return item;
}

Json videoLargePage(ServerState& state, std::int64_t offset, std::int64_t limit, bool descending) {
    const std::int64_t count = state.slot<VideoLargeLibrary>().count;
    const VideoLibrary& library = state.slot<VideoLibrary>();
    Json items = Json::array();
    const std::int64_t begin = std::max<std::int64_t>(0, offset);
    // A limit below 1 is raised to 1, so a page within the list always moves forward. An offset
    // past the end gives an empty page and no cursor.
    const std::int64_t end = std::min(count, begin + std::max<std::int64_t>(1, limit));
    // The offset counts in the order asked for. With 100000 rows descending, offset 0 is position
    // 99999.
    for (std::int64_t i = begin; i < end; ++i) items.push_back(videoLargeItem(library, descending ? count - 1 - i : i));
    // The cursor is the offset of the next page as text.
    return Json{{"items", items}, {"nextCursor", end < count ? Json(std::to_string(end)) : Json(nullptr)}};
}

Json* videoLargeItemById(ServerState& state, const std::string& id) {
    auto& large = state.slot<VideoLargeLibrary>();
    if (large.count == 0 || id.rfind(kIdPrefix, 0) != 0) return nullptr;
    const std::string digits = id.substr(std::char_traits<char>::length(kIdPrefix));
    // Only digits may follow the prefix, so stoll sees neither a sign nor stray letters.
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return nullptr;
    const std::int64_t index = std::stoll(digits);
    if (index >= large.count) return nullptr;
    // Only the rows asked for lately are kept: a reference is used within one request.
    if (large.asked.size() >= 256 && !large.asked.count(id)) large.asked.clear();
    // A new id starts as a null value and is filled at once. A known id returns the kept object,
    // so changes made through the pointer last until the map is cleared, which also ends the
    // pointer's validity.
    auto [it, added] = large.asked.try_emplace(id);
    if (added) it->second = videoLargeItem(state.slot<VideoLibrary>(), index);
    return &it->second;
}

}  // namespace testserver
