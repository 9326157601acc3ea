/*
 * Turns request bodies and query strings into checked values, items and result pages for the video
 * routes. Bad input goes to c.fail, and the code after such a call relies on it not returning. A
 * listing passes through filteredItems, which narrows and sorts pointers into the library's own
 * items, and then through page, which copies one slice into the answer. Those pointers hold only
 * while no item is added or removed.
 */
#include "testserver/routes/video_route_helpers.h"
#include "testserver/data/video_large_library.h"

#include <algorithm>
#include <cctype>

namespace testserver::video {

// Checks the type, not the content: an empty text passes. A body that isn't an object finds no
// member and gets the same 400.
std::string requiredText(const RouteContext& c, const Json& body, const char* key) {
    const auto it = body.find(key);
    if (it == body.end() || !it->is_string()) c.fail(400, "BAD_REQUEST", std::string(key) + " is required");
    return it->get<std::string>();
}

// An empty list is accepted; the first entry that isn't a text rejects the whole list.
std::vector<std::string> textList(const RouteContext& c, const Json& body, const char* key) {
    const auto it = body.find(key);
    if (it == body.end() || !it->is_array()) c.fail(400, "BAD_REQUEST", std::string(key) + " must be a list");
    std::vector<std::string> out;
    for (const auto& v : *it) {
        if (!v.is_string()) c.fail(400, "BAD_REQUEST", std::string(key) + " must hold texts");
        out.push_back(v.get<std::string>());
    }
    return out;
}

// Asks videoLargeItemById first and the library's own items second. The result is a reference, so
// what the scrape routes write to a library item stays in the library.
Json& itemOf(RouteContext& c, const std::string& id) {
    if (Json* made = videoLargeItemById(c.state, id)) return *made;
    Json* item = library(c).find(id);
    if (!item) c.fail(404, "NOT_FOUND", "no such video item");
    return *item;
}

// Empty parts are dropped: "a,,b," gives a and b, and an empty text gives no parts, which
// filteredItems reads as "no filter".
std::vector<std::string> splitList(const std::string& text, char separator) {
    std::vector<std::string> out;
    std::size_t start = 0;
    // The bound includes text.size() because a trailing separator leaves start there; substr
    // accepts that position and returns an empty part.
    while (start <= text.size()) {
        const auto end = text.find(separator, start);
        const std::string part = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!part.empty()) out.push_back(part);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out;
}

// Anything but an array, null included, contains nothing. Comparison is by JSON value, so the
// number 2001 does not match the text "2001".
bool contains(const Json& array, const std::string& value) {
    if (!array.is_array()) return false;
    for (const auto& v : array)
        if (v == value) return true;
    return false;
}

namespace {

std::string lower(std::string text) {
    // The cast is needed because std::tolower is undefined for negative values, which bytes of
    // non-ASCII text can be where char is signed.
    for (auto& ch : text) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    return text;
}

// One shared value is enough. An empty wanted list gives false, so callers must test for an absent
// filter first.
bool anyIn(const Json& values, const std::vector<std::string>& wanted) {
    for (const auto& w : wanted)
        if (contains(values, w)) return true;
    return false;
}

// An item with is4k set is left out of "1080" even though its height qualifies, while "720" covers
// heights 720 to 1079. A missing height counts as 0, and an unknown key matches nothing.
bool matchesResolution(const Json& item, const std::string& key) {
    const std::int64_t height = item["height"].is_number_integer() ? item["height"].get<std::int64_t>() : 0;
    if (key == "4k") return item["is4k"].get<bool>();
    if (key == "1080") return height >= 1080 && !item["is4k"].get<bool>();
    if (key == "720") return height >= 720 && height < 1080;
    return false;
}

// "ltx" selects by chineseSub, the same field duplicateItem reports as ltx. An unknown key matches
// no item.
bool matchesTag(const Json& item, const std::string& key) {
    if (key == "uncensored") return item["uncensored"].get<bool>();
    if (key == "ltx") return item["chineseSub"].get<bool>();
    return false;
}

// "/video/a/b.mp4" gives "/video/a". A path without a slash comes back whole, since substr then
// takes everything.
std::string folderOf(const std::string& path) { return path.substr(0, path.rfind('/')); }

// "#" stands for every title that does not start with a letter A to Z.
bool startsWithLetter(const std::string& title, const std::string& letter) {
    // An empty title becomes 0 and so falls under "#", as do digits and titles whose first byte is
    // not ASCII.
    const int first = title.empty() ? 0 : std::toupper(static_cast<unsigned char>(title[0]));
    if (letter == "#") return first < 'A' || first > 'Z';
    return !title.empty() && first == std::toupper(static_cast<unsigned char>(letter[0]));
}

}  // namespace

// Filters combine with AND, while several years, genres or regions within one filter combine with
// OR. A filter missing from the query is not applied.
std::vector<Json*> filteredItems(RouteContext& c) {
    VideoLibrary& lib = library(c);
    const auto q = lower(c.query("q"));
    const auto years = splitList(c.query("years")), genres = splitList(c.query("genres")), regions = splitList(c.query("regions"));
    // A source filter works through its library: items are matched by the library that holds the
    // source, not by the source itself.
    std::string sourceLibrary;
    if (c.hasQuery("sourceId"))
        for (const auto& l : lib.libraries)
            for (const auto& s : l["sources"])
                if (s["id"] == c.query("sourceId")) sourceLibrary = l["id"];
    std::vector<Json*> out;
    for (auto& item : lib.items) {
        const std::string id = item["id"], path = item["path"], title = item["title"];
        if (c.hasQuery("libraryId") && item["libraryId"] != c.query("libraryId")) continue;
        if (c.hasQuery("q") && lower(title).find(q) == std::string::npos && lower(item["fileTitle"].get<std::string>()).find(q) == std::string::npos) continue;
        if (c.hasQuery("mediaType") && item["mediaType"] != c.query("mediaType")) continue;
        // Years are compared as texts because the query delivers texts; an item without an integer
        // year fails a year filter.
        if (!years.empty() && !(item["year"].is_number_integer() && contains(Json(years), std::to_string(item["year"].get<int>())))) continue;
        if (!genres.empty() && !anyIn(item["genres"], genres)) continue;
        if (!regions.empty() && !anyIn(item["regions"], regions)) continue;
        if (c.hasQuery("actor") && !contains(item["actors"], c.query("actor"))) continue;
        if (c.hasQuery("director") && !contains(item["directors"], c.query("director"))) continue;
        // Any value other than "true" asks for the unwatched items; scraped below is read the same
        // way.
        if (c.hasQuery("watched") && item["watched"].get<bool>() != (c.query("watched") == "true")) continue;
        if (c.hasQuery("scraped") && (lib.scraped.count(id) > 0) != (c.query("scraped") == "true")) continue;
        if (c.hasQuery("folderPath") || c.hasQuery("folderMode")) {
            // Without a folder the library's root is meant.
            const Json* root = lib.library(item["libraryId"]);
            const std::string folder = c.hasQuery("folderPath") ? c.query("folderPath") : root ? (*root)["path"].get<std::string>() : "";
            const bool subtree = c.query("folderMode") == "subtree";
            // Subtree mode tests for a path prefix, and the added "/" keeps "/video/ab" out of
            // "/video/a". Otherwise only files lying directly in the folder pass.
            if (subtree ? path.rfind(folder + "/", 0) != 0 : folderOf(path) != folder) continue;
        }
        if (c.hasQuery("letter") && !startsWithLetter(title, c.query("letter"))) continue;
        if (c.hasQuery("resolution") && !matchesResolution(item, c.query("resolution"))) continue;
        if (c.hasQuery("jpTag") && !matchesTag(item, c.query("jpTag"))) continue;
        if (c.hasQuery("sourceId") && item["libraryId"] != sourceLibrary) continue;
        out.push_back(&item);
    }
    const std::string sortBy = c.query("sortBy", "createTime"), order = c.query("sortOrder", "desc");
    if (order != "asc" && order != "desc") c.fail(400, "BAD_QUERY", "sortOrder must be asc or desc");
    // Returns a Json so that texts and numbers go through one comparison. Unknown years, dates and
    // scores count as 0: first when ascending, last when descending.
    auto key = [&](const Json* item) -> Json {
        if (sortBy == "title") return (*item)["title"];
        if (sortBy == "year") return (*item)["year"].is_null() ? Json(0) : (*item)["year"];
        if (sortBy == "size") return (*item)["size"];
        if (sortBy == "name") return (*item)["fileTitle"];
        if (sortBy == "takenTime") return (*item)["takenAt"].is_null() ? Json(0) : (*item)["takenAt"];
        if (sortBy == "score") return (*item)["score"].is_null() ? Json(0.0) : (*item)["score"];
        if (sortBy == "viewTime") {
            const auto seen = lib.progress.find((*item)["id"].get<std::string>());
            return seen == lib.progress.end() ? Json(0) : seen->second["updatedAt"];
        }
        // Reached for createTime and for any unknown sortBy, which is therefore not an error.
        return Json(lib.createdAt[(*item)["id"].get<std::string>()]);
    };
    // Descending order swaps the operands instead of negating the result, because a comparison
    // that is true for equal keys breaks the sort. Being stable, it leaves equal items in library
    // order in both directions.
    std::stable_sort(out.begin(), out.end(), [&](const Json* a, const Json* b) { return order == "asc" ? key(a) < key(b) : key(b) < key(a); });
    return out;
}

// For 5 items, offset 2 and limit 2 give the items at 2 and 3 and the cursor "4". A negative
// offset becomes 0 and a limit below 1 becomes 1. An offset past the end gives an empty page with
// a null cursor.
Json page(const std::vector<Json*>& items, std::int64_t offset, std::int64_t limit) {
    Json list = Json::array();
    const auto begin = std::size_t(std::max<std::int64_t>(0, offset));
    const auto end = std::min(items.size(), begin + std::size_t(std::max<std::int64_t>(1, limit)));
    for (std::size_t i = begin; i < end; ++i) list.push_back(*items[i]);
    return Json{{"items", list}, {"nextCursor", end < items.size() ? Json(std::to_string(end)) : Json(nullptr)}};
}

}  // namespace testserver::video
