#pragma once

// The entries that clients posted to the client-log route, oldest first (ServerState::slot<ClientLogBook>()).

#include <nlohmann/json.hpp>

#include <cstddef>
#include <vector>

namespace testserver {

struct ClientLogBook {
    static constexpr std::size_t kCap = 2000;  // the oldest entries go first
    std::vector<nlohmann::ordered_json> entries;
};

}  // namespace testserver
