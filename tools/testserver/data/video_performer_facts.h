#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace testserver {

// The figures of a stand-in performer as the catalogue lists them: every key the client reads, numbers sometimes
// sent as text, "hips" in place of "hip" for some, one performer with an unreadable cover item and one with an avatar
// on a share (which the client must not load). Avatars are JPEGs under `origin` + videoAvatarPath(index).
nlohmann::ordered_json videoPerformerFacts(size_t index, const std::string& origin);
std::string videoAvatarPath(size_t index);

}  // namespace testserver
