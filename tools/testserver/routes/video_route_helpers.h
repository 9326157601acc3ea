#pragma once

// Shared pieces of the stand-in video routes.

#include "testserver/data/video_library.h"
#include "testserver/router.h"

#include <string>
#include <vector>

namespace testserver::video {

inline VideoLibrary& library(RouteContext& c) { return c.state.slot<VideoLibrary>(); }

// A required text member of the JSON body (400 when missing).
std::string requiredText(const RouteContext& c, const Json& body, const char* key);
// The list of texts under `key` (400 when it is not an array of texts).
std::vector<std::string> textList(const RouteContext& c, const Json& body, const char* key);
// The item of the `id` query, or 404.
Json& itemOf(RouteContext& c, const std::string& id);
// Splits a comma-separated filter value.
std::vector<std::string> splitList(const std::string& text, char separator = ',');
bool contains(const Json& array, const std::string& value);
// The items that pass the list filters of the query (library, search, facets, folders), in list order.
std::vector<Json*> filteredItems(RouteContext& c);
// One page of items from `cursor` (an offset) with the next cursor, or null on the last page.
Json page(const std::vector<Json*>& items, std::int64_t offset, std::int64_t limit);

}  // namespace testserver::video
