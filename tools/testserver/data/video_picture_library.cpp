/*
 * Adds one more library to an existing VideoLibrary: it builds a list of folders, deals the
 * pictures out over them in turn and appends the items and their library record. Each item starts
 * as a copy of the library's first item, so it has the same keys as the rest. Lookup by path works
 * over the items of all libraries, not just this one.
 */
#include "testserver/data/video_picture_library.h"

#include "testserver/data/video_library.h"
#include "testserver/server_state.h"

#include <algorithm>
#include <map>

namespace testserver {
namespace {

using Json = nlohmann::ordered_json;

// The code below indexes this with a literal 25, so the number of names must not change on its
// own.
constexpr const char* kPlaces[] = {"Amberfell", "Brookmere", "Cindervale", "Dunwick", "Elderbay", "Fernhollow", "Glimmerton",
                                   "Harrowgate", "Ivywood", "Juniper Cove", "Kestrel Point", "Lanternbrook", "Mistral Bay",
                                   "Northwold", "Oakenshaw", "Pebblestone", "Quillmarsh", "Rushford", "Saltmere", "Thornbury",
                                   "Umberlee", "Vintner Hill", "Willowmere", "Yarrowdale", "Zephyr Sands"};
// Width and height of the originals: landscape, portrait, square, wide and tall; 0 means the size is unknown.
constexpr std::pair<int, int> kShapes[] = {{4000, 3000}, {3000, 4000}, {4000, 4000}, {4000, 2250}, {2250, 4000},
                                           {4000, 1600}, {4000, 2667}, {2667, 4000}, {0, 0},       {4000, 3000}};

std::string two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

}  // namespace

// A second call changes nothing, whatever its picture count, because the library record is already
// there. The items must not be empty, since the first one serves as the template.
void addVideoPictureLibrary(VideoLibrary& library, int pictures) {
    if (library.library(kVideoPictureLibraryId)) return;
    const std::string root = "/pictures";
    // Three levels: year, month, then an outing on some months; pictures at every level.
    std::vector<std::string> folders;
    for (int year = 2021; year <= 2024; ++year) {
        const std::string y = root + "/" + std::to_string(year);
        folders.push_back(y);
        for (int month = 1; month <= 12; month += 2) {
            const std::string m = y + "/" + two(month);
            folders.push_back(m);
            // Picks two months a year, eight outings in all; January 2021 gives
            // "/pictures/2021/01/Yarrowdale".
            if ((year + month) % 3 == 0) folders.push_back(m + "/" + kPlaces[(year * 7 + month) % 25]);
        }
    }
    folders.push_back(root);
    std::int64_t t = 1765000000;
    for (int i = 0; i < pictures; ++i) {
        // There are 37 folders, the root being the last, so pictures 0 to 36 visit each one once
        // before the round starts again.
        const std::string& folder = folders[size_t(i) % folders.size()];
        // One item in 25 is a video, which makes 60 of the default 1500.
        const bool video = i % 25 == 24;
        // Item 7 becomes "2007 Harrowgate" and item 1 "Lanternbrook 1001". The step of 11 shares
        // no factor with 25, so it reaches all the names, and the running number keeps the usual
        // titles distinct.
        const std::string stem = i % 37 == 7 ? std::to_string(2000 + i % 30) + " " + kPlaces[i % 25]  // a digit first: letter "#"
                                             : std::string(kPlaces[(i * 11) % 25]) + " " + std::to_string(1000 + i);
        const std::string file = stem + (video ? ".mp4" : ".jpg");
        const auto [w, h] = kShapes[size_t(i) % std::size(kShapes)];
        const std::string id = "p" + std::to_string(i + 1);
        Json item = library.items.front();  // every key of an item, then this picture's values
        // Booleans pass through with the first item's values, so each one has to be set by hand
        // below. A new boolean key in baseItem() needs a line here as well, or the pictures would
        // inherit it.
        for (auto& [key, value] : item.items())
            if (!value.is_boolean()) value = value.is_array() ? Json::array() : Json(nullptr);
        item["id"] = id;
        item["libraryId"] = kVideoPictureLibraryId;
        item["mediaType"] = video ? "video" : "image";
        item["path"] = folder + "/" + file;
        item["title"] = stem;
        item["fileTitle"] = file;
        item["width"] = w > 0 ? Json(w) : Json(nullptr);
        item["height"] = h > 0 ? Json(h) : Json(nullptr);
        item["container"] = video ? "mp4" : "jpg";
        item["hasSubtitle"] = false;
        item["size"] = 2'000'000 + i * 1'000;
        // Eight hours apart, three pictures a day, so 1500 pictures cover 500 days; createdAt
        // below moves back by only a minute each.
        item["takenAt"] = t - i * 86'400LL / 3;
        item["favorite"] = false;
        item["hasArt"] = false;
        item["watched"] = video && i % 2 == 0;
        for (const char* flag : {"uncensored", "chineseSub", "is4k", "hdr10", "hdr10plus", "hlg", "dolbyVision", "dolbyAtmos"}) item[flag] = false;
        library.createdAt[id] = t - i * 60;
        library.items.push_back(std::move(item));
    }
    library.libraries.push_back(Json{{"id", kVideoPictureLibraryId}, {"name", "Pictures"}, {"path", root}, {"items", pictures},
                                     {"createdAt", 1700000400}, {"lastScanAt", 1765500000}, {"libType", "mixed"}, {"showInHome", 1},
                                     {"sortOrder", 50},
                                     {"sources", Json::array({Json{{"id", "src-pics"}, {"connType", "local"}, {"path", root}, {"onlineState", 1},
                                                                   {"items", pictures}, {"lastScanAt", 1765500000}}})}});
}

// Videos are passed over even when their path matches. The pointer leads into the library's items
// and may dangle once more are added.
const Json* videoPictureAt(ServerState& state, const std::string& path) {
    for (const Json& item : state.slot<VideoLibrary>().items)
        if (item["mediaType"] == "image" && item["path"] == path) return &item;
    return nullptr;
}

}  // namespace testserver
