#pragma once

#include <string>

namespace testserver {

class ServerState;

// The home's sources as a real server lists them: picture libraries show a file of theirs as the cover
// ("coverPath"), and one library ("lib-archive", on a share that is switched off) is offline and empty.
inline constexpr const char* kVideoOfflineLibraryId = "lib-archive";
void addVideoHomeSources(ServerState& state);

// The cover file of a library on the home, or null.
const std::string* videoHomeCoverPath(ServerState& state, const std::string& libraryId);

}  // namespace testserver
