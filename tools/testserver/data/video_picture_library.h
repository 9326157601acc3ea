#pragma once

#include <nlohmann/json.hpp>

#include <set>
#include <string>

namespace testserver {

class ServerState;
class VideoLibrary;

// A large "mixed" picture library for the image library pages: about 1,500 pictures of many shapes (and a few
// videos) in a tree three folders deep under /pictures, some without a known size. Its files are made on request:
// thumbnails at the asked width, originals about 4000 px wide. Not part of the default library; tests and the
// stand-in program add it.
inline constexpr const char* kVideoPictureLibraryId = "lib-pics";
void addVideoPictureLibrary(VideoLibrary& library, int pictures = 1500);

// A knob of "video/items/delete": these ids are refused and listed under "failed" (the file is locked).
struct VideoDeleteRefusals {
    std::set<std::string> ids;
};

// The picture item (client item JSON) at a server path of any image item of the video library, or null.
const nlohmann::ordered_json* videoPictureAt(ServerState& state, const std::string& path);

}  // namespace testserver
