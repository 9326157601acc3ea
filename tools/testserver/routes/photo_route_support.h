#pragma once

// Shared pieces of the photo library routes: reading request bodies, matching items, paging and the family's state.

#include "testserver/data/photo_library.h"
#include "testserver/router.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testserver::photo {

// Body members; a present member of the wrong type is a 400.
std::string requireString(const Json& body, const char* key);
std::optional<std::string> optString(const Json& body, const char* key);
std::optional<std::int64_t> optInt(const Json& body, const char* key);
std::optional<bool> optBool(const Json& body, const char* key);
std::vector<std::string> stringList(const Json& body, const char* key);

// Items not in the trash, newest first (or oldest first for "asc").
std::vector<const PhotoEntry*> visibleItems(const PhotoLibrary& library, const std::string& order = "desc");

// Case-insensitive text match over path, city, country, camera and scenes.
bool matchesText(const PhotoEntry& e, const std::string& needle);
// A filter or smart-rule condition object (every member optional).
bool matchesConditions(const PhotoEntry& e, const Json& conditions);
double distanceKm(double lat1, double lon1, double lat2, double lon2);

// One cursor page: the cursor is the decimal offset of the page; a bad cursor is a 400.
Json cursorPage(const std::vector<const PhotoEntry*>& items, const std::string& cursor, std::int64_t limit);
std::int64_t pageLimit(const RouteContext& c, std::int64_t fallback);

// An absolute folder path without "." or ".." segments and without a trailing "/"; anything else is a 400.
std::string checkedFolder(const RouteContext& c, std::string path);
std::string nonEmptyName(const RouteContext& c, const std::string& name);

// The element of `list` whose id is `id`; a 404 with the message `what` when there is none.
template <class T>
T& findById(std::vector<T>& list, const std::string& id, const char* what) {
    for (auto& element : list)
        if (element.id == id) return element;
    throw HttpFailure(404, "NOT_FOUND", what);
}

std::string lower(std::string s);
std::string md5Hex(const std::string& text);

struct Album {
    std::string id;
    std::string name;
    std::optional<std::string> description;
    std::optional<std::string> coverItemId;
    std::int64_t sortOrder = 0;
    Json rules = Json::array();
    std::int64_t createdAt = 0;
};

struct SmartRule {
    std::string id;
    std::string name;
    Json conditions = Json::object();
    std::int64_t createdAt = 0;
    std::int64_t updatedAt = 0;
};

struct TrashMark {
    std::string batchId;  // empty: trashed outside any batch
    std::int64_t deletedAt = 0;
};

struct TrashBatch {
    std::string id;
    std::string kind;  // "delete", "duplicate" or "similar"
    std::int64_t createdAt = 0;
    std::optional<std::int64_t> undoneAt;
    std::string summary;
    std::vector<std::string> itemIds;
};

// What the photo library routes keep beyond the generated library (ServerState::slot<PhotoState>()).
struct PhotoState {
    std::vector<Album> albums;
    std::vector<SmartRule> rules;
    std::map<std::string, TrashMark> trash;  // item id -> where it went
    std::vector<TrashBatch> batches;
    std::map<std::string, std::int64_t> libraryCreatedAt;
    std::map<std::string, std::int64_t> libraryScannedAt;
    bool autoWatch = true;
    std::int64_t verifyHours = 24;
    bool skipHidden = true;
    std::string scanTaskId;
    std::int64_t phashStartedMs = -1;
    std::int64_t phashScanMs = 1500;  // how long a look-alike scan runs
    Json backupJobs = Json::array();
    std::int64_t counter = 0;

    std::string nextId(const std::string& prefix) { return prefix + "-" + std::to_string(++counter); }
    // Moves the items into the trash as one new batch and returns its id.
    std::string trashItems(PhotoLibrary& library, const std::vector<std::string>& ids, const std::string& kind,
                           const std::string& summary);
    // Takes the items out of the trash; returns how many came back.
    std::int64_t restoreItems(PhotoLibrary& library, const std::vector<std::string>& ids);
    // Deletes the items for good.
    void eraseItems(PhotoLibrary& library, const std::vector<std::string>& ids);
    TrashBatch* findBatch(const std::string& id);
};

// The library and the family's state of a request.
PhotoLibrary& libraryOf(RouteContext& c);
PhotoState& stateOf(RouteContext& c);

}  // namespace testserver::photo
