/*
 * Prepares the library list for the home page. One pass picks a cover file for each picture or
 * mixed library that has an image and keeps it in a map in the server state; then an offline
 * library is appended. Covers are looked up later by library id, so they are missing until the
 * sources have been added, and the video library must have its items before that.
 */
#include "testserver/data/video_home_sources.h"

#include "testserver/data/video_library.h"
#include "testserver/server_state.h"

#include <map>

namespace testserver {
namespace {

struct VideoHomeCovers {
    std::map<std::string, std::string> paths;  // library id -> cover file
};

}  // namespace

void addVideoHomeSources(ServerState& state) {
    VideoLibrary& library = state.slot<VideoLibrary>();
    auto& covers = state.slot<VideoHomeCovers>().paths;
    for (const auto& lib : library.libraries) {
        const std::string type = lib.value("libType", "");
        if (type != "image" && type != "mixed") continue;
        // The first image in list order becomes the cover. A library without images gets no entry,
        // and its lookup gives null.
        for (const auto& item : library.items)
            if (item["libraryId"] == lib["id"] && item["mediaType"] == "image") {
                covers[lib["id"].get<std::string>()] = item["path"].get<std::string>();
                break;
            }
    }
    // Keeps a repeated call from adding the offline library twice; the covers above have been
    // refreshed by then.
    if (library.library(kVideoOfflineLibraryId)) return;
    library.libraries.push_back(VideoLibrary::Json{
        {"id", kVideoOfflineLibraryId}, {"name", "Archive"}, {"path", "/archive"}, {"items", 0}, {"createdAt", 1700000400},
        {"lastScanAt", 1765000000}, {"libType", "movie"}, {"connType", "smb"}, {"onlineState", 2}, {"showInHome", 1}, {"sortOrder", 50},
        {"sources", VideoLibrary::Json::array({VideoLibrary::Json{{"id", "src-archive"}, {"connType", "smb"}, {"path", "/archive"},
                                                                  {"host", "192.168.1.30"}, {"share", "archive"}, {"subPath", ""},
                                                                  {"username", "guest"}, {"onlineState", 2}, {"items", 0}}})}});
}

// The pointer refers to the map's own string. Map nodes do not move when others are added, so it
// stays valid, but a later refresh may change the text.
const std::string* videoHomeCoverPath(ServerState& state, const std::string& libraryId) {
    const auto& paths = state.slot<VideoHomeCovers>().paths;
    const auto found = paths.find(libraryId);
    return found == paths.end() ? nullptr : &found->second;
}

}  // namespace testserver
