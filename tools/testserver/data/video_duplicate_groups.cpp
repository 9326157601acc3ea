/*
 * Serves a fixed table of duplicate video groups as JSON. The table is never changed: deletions
 * and excluded performers arrive as arguments and are applied anew on each call, so the caller
 * must keep the set of deleted ids. A group is shown only while at least two of its copies remain.
 */
#include "testserver/data/video_duplicate_groups.h"

#include <algorithm>

namespace testserver {
namespace {

using Json = nlohmann::ordered_json;

struct Copy {
    const char* id;
    const char* part;
    int width, height;
    long long size, mtimeMs;
    bool uncensored, ltx, isJp;
    const char* performer;  // empty: none
};

// Title and code come from the group, so copies of one group cannot differ in them. The remaining
// fields are either the copy's own or constants shared by all.
Json copyJson(const Copy& c, const char* title, const char* code) {
    // Starting from an explicit array makes a copy without a performer give an empty list instead
    // of null.
    Json actors = Json::array();
    if (*c.performer) actors.push_back(c.performer);
    return {{"id", c.id}, {"title", title}, {"path", std::string("/video/dups/") + c.id + ".mkv"}, {"size", c.size}, {"mtime", c.mtimeMs},
            {"durationMs", 5'400'000}, {"width", c.width}, {"height", c.height}, {"videoCodec", "h264"}, {"code", code ? Json(code) : Json(nullptr)},
            {"year", 2019}, {"score", nullptr}, {"hasArt", false}, {"imdbId", nullptr}, {"doubanId", nullptr}, {"uncensored", c.uncensored},
            {"chineseSub", false}, {"is4k", c.height >= 2160}, {"hdr", false}, {"dolbyVision", false}, {"dolbyAtmos", false}, {"ltx", c.ltx},
            {"isJp", c.isJp}, {"actorKeys", actors}, {"part", c.part}, {"suggestedKeep", false}};
}

struct Group {
    const char* libraryId;
    const char* title;
    const char* code;
    std::vector<Copy> copies;
};

// Built on the first call and kept for the life of the program, so references into it stay valid.
// Ids must be unique over all groups, since deletion and lookup go by id alone.
const std::vector<Group>& groups() {
    static const std::vector<Group> all{
        {"lib-jp", "Copies cracked and plain", "DUP-100",
         {{"dup-a1", "", 1920, 1080, 4'000'000'000, 1'700'000'000'000, true, false, true, ""},
          {"dup-a2", "", 3840, 2160, 8'000'000'000, 1'700'000'100'000, false, false, true, ""},
          {"dup-a3", "", 1920, 1080, 3'000'000'000, 1'700'000'200'000, false, false, true, ""},
          {"dup-a4", "", 1920, 1080, 2'000'000'000, 1'700'000'300'000, false, true, true, ""}}},
        {"lib-jp", "Copies of equal size", "DUP-200",
         {{"dup-b1", "", 1920, 1080, 5'000'000'000, 1'700'000'200'000, false, false, true, "Momo Amanattou"},
          {"dup-b2", "", 1920, 1080, 5'000'000'000, 1'700'000'100'000, false, false, true, ""}}},
        {"lib-tv", "A film in two parts", nullptr,
         {{"dup-c1", "cd1", 1280, 720, 1'500'000'000, 0, false, false, false, ""},
          {"dup-c2", "cd1", 1920, 1080, 2'500'000'000, 0, false, false, false, ""},
          {"dup-c3", "cd2", 1920, 1080, 2'400'000'000, 0, false, false, false, ""},
          {"dup-c4", "cd2", 1920, 1080, 2'600'000'000, 0, false, false, false, ""}}},
    };
    return all;
}

}  // namespace

// Looks only at the table, so a copy that has been deleted still answers true.
bool isFixedDuplicateCopy(const std::string& id) {
    for (const Group& group : groups())
        for (const Copy& copy : group.copies)
            if (id == copy.id) return true;
    return false;
}

std::vector<Json> videoDuplicateGroups(const std::optional<std::string>& libraryId, const std::vector<std::string>& excludedPerformers,
                                       const std::set<std::string>& deleted) {
    std::vector<Json> out;
    for (const Group& group : groups()) {
        // No library id means all groups; an id without groups gives an empty result.
        if (libraryId && *libraryId != group.libraryId) continue;
        Json items = Json::array();
        // The performer is compared by exact text. Excluding the performer of "dup-b1" leaves only
        // "dup-b2", and the whole group disappears.
        for (const Copy& copy : group.copies)
            if (!deleted.count(copy.id) &&
                std::find(excludedPerformers.begin(), excludedPerformers.end(), copy.performer) == excludedPerformers.end())
                items.push_back(copyJson(copy, group.title, group.code));
        // Must come after the filtering, as it is the remaining copies that decide whether
        // anything is still duplicated.
        if (items.size() < 2) continue;
        // The key is made from the title, so titles must differ between groups. The count covers
        // only the copies left. Groups with a code name code and size as what matched, the others
        // the title.
        out.push_back({{"key", std::string("fixture:") + group.title}, {"title", group.title}, {"count", items.size()},
                       {"keys", group.code ? Json::array({"code", "size"}) : Json::array({"title"})}, {"items", items}});
    }
    return out;
}

}  // namespace testserver
