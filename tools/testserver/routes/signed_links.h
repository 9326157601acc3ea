#pragma once

#include "testserver/router.h"

#include <cstdint>
#include <string>

namespace testserver {

// Links for players that send no authorization header: the path with an expiry and a signature that only this
// server can make. `path` must carry no query.
std::string signedLink(const std::string& path, std::int64_t lifetimeSeconds);
// Answers 403 unless the request carries a valid, unexpired signature for its path.
void requireSignedLink(const RouteContext& c);

}  // namespace testserver
