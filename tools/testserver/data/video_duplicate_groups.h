#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace testserver {

// Duplicate groups beside the library's own (copies with one title), each showing one rule of the default choice:
// movie-code copies of a single-part film with cracked and plain copies (a taller plain copy stays too), equal
// copies where the older stays, and a two-part film whose parts are weighed apart. Groups of `libraryId` only when
// given; copies of an excluded performer and `deleted` copies are left out, and a group left with one copy is dropped.
std::vector<nlohmann::ordered_json> videoDuplicateGroups(const std::optional<std::string>& libraryId,
                                                         const std::vector<std::string>& excludedPerformers,
                                                         const std::set<std::string>& deleted);
// Whether `id` is a copy of those groups (the server holds them beside the library's items, deletable like them).
bool isFixedDuplicateCopy(const std::string& id);

}  // namespace testserver
