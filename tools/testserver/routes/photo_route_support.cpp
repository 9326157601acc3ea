/*
 * Turns request bodies into typed values or 400 answers, selects and pages photo items, and keeps
 * the trash consistent with the library. The body readers all go through one lookup that treats
 * null as absent, and the condition matcher reuses them on stored conditions. A listing usually
 * flows from visibleItems through a matcher into cursorPage, passing pointers into the library's
 * item vector, so the items must not be added or erased in between. The trash methods change an
 * item's trashed flag and its entry in the trash map together, since both describe the same fact.
 */
#include "testserver/routes/photo_route_support.h"

#include "testserver/tokens.h"

#include <QCryptographicHash>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace testserver::photo {
namespace {

const Json* member(const Json& body, const char* key) {
    // Checked here so that each reader refuses an array or scalar body with a 400 before looking
    // for a key.
    if (!body.is_object()) throw HttpFailure(400, "BAD_REQUEST", "body must be a JSON object");
    const auto it = body.find(key);
    // The pointer leads into body and lives as long as it does. The public readers copy the value
    // out, which is why they may be called on a temporary such as c.body().
    return it == body.end() || it->is_null() ? nullptr : &*it;
}

[[noreturn]] void badMember(const char* key, const char* type) {
    throw HttpFailure(400, "BAD_REQUEST", std::string(key) + " must be " + type);
}

}  // namespace

std::string requireString(const Json& body, const char* key) {
    // An absent or null member gives the same message as one of the wrong type. An empty string
    // passes, so callers that need text check for it themselves.
    const auto value = optString(body, key);
    if (!value) badMember(key, "a string");
    return *value;
}

std::optional<std::string> optString(const Json& body, const char* key) {
    const Json* v = member(body, key);
    if (!v) return std::nullopt;
    if (!v->is_string()) badMember(key, "a string");
    return v->get<std::string>();
}

std::optional<std::int64_t> optInt(const Json& body, const char* key) {
    const Json* v = member(body, key);
    if (!v) return std::nullopt;
    // Floating-point values are refused even when whole: 24 is accepted, 24.0 is not.
    if (!v->is_number_integer()) badMember(key, "an integer");
    return v->get<std::int64_t>();
}

std::optional<bool> optBool(const Json& body, const char* key) {
    const Json* v = member(body, key);
    if (!v) return std::nullopt;
    if (!v->is_boolean()) badMember(key, "a boolean");
    return v->get<bool>();
}

std::vector<std::string> stringList(const Json& body, const char* key) {
    // An absent list and an empty one both come back empty, so callers cannot tell them apart.
    const Json* v = member(body, key);
    std::vector<std::string> out;
    if (!v) return out;
    if (!v->is_array()) badMember(key, "a list of strings");
    for (const auto& e : *v) {
        if (!e.is_string()) badMember(key, "a list of strings");
        out.push_back(e.get<std::string>());
    }
    return out;
}

std::string checkedFolder(const RouteContext& c, std::string path) {
    if (path.empty() || path.front() != '/') c.fail(400, "BAD_REQUEST", "path must be absolute");
    // One trailing slash is dropped, while the bare root "/" is kept.
    if (path.size() > 1 && path.back() == '/') path.pop_back();
    for (std::size_t start = 1; start < path.size();) {
        // The last segment has no slash after it; min turns npos into the path length. For "/a/b"
        // the segments are 1 to 2 and 3 to 4, then start becomes 5 and the loop ends.
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string segment = path.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..") c.fail(400, "BAD_REQUEST", "path has an invalid segment");
        start = end + 1;
    }
    return path;
}

std::string nonEmptyName(const RouteContext& c, const std::string& name) {
    if (name.empty()) c.fail(400, "BAD_REQUEST", "name must not be empty");
    return name;
}

std::vector<const PhotoEntry*> visibleItems(const PhotoLibrary& library, const std::string& order) {
    std::vector<const PhotoEntry*> out;
    for (const auto& e : library.items)
        if (!e.trashed) out.push_back(&e);
    // The sort is stable so that items with equal takenAt keep their library order. Offset cursors
    // depend on this: the order must be the same from one page request to the next. Any order
    // other than "asc" sorts newest first.
    std::stable_sort(out.begin(), out.end(), [&order](const PhotoEntry* a, const PhotoEntry* b) {
        return order == "asc" ? a->takenAt < b->takenAt : a->takenAt > b->takenAt;
    });
    return out;
}

std::string lower(std::string s) {
    // The unsigned char parameter matters, because tolower is undefined for negative values, which
    // bytes above 127 become where char is signed.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char ch) { return char(std::tolower(ch)); });
    return s;
}

std::string md5Hex(const std::string& text) {
    // Hashes the bytes of the string as they are and gives 32 lowercase hex digits.
    return QCryptographicHash::hash(QByteArray::fromStdString(text), QCryptographicHash::Md5).toHex().toStdString();
}

bool matchesText(const PhotoEntry& e, const std::string& needle) {
    const std::string n = lower(needle);
    // An empty needle matches every item, so an empty search box does not filter.
    if (n.empty()) return true;
    auto has = [&n](const std::string& hay) { return lower(hay).find(n) != std::string::npos; };
    if (has(e.path) || has(e.city) || has(e.country) || has(e.camera)) return true;
    return std::any_of(e.scenes.begin(), e.scenes.end(), has);
}

double distanceKm(double lat1, double lon1, double lat2, double lon2) {
    // Haversine formula on a sphere. One degree of latitude gives 6371 * pi / 180, about 111.2 km.
    constexpr double kEarthKm = 6371.0;
    constexpr double kRad = 3.14159265358979323846 / 180.0;
    const double dLat = (lat2 - lat1) * kRad, dLon = (lon2 - lon1) * kRad;
    const double a = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(lat1 * kRad) * std::cos(lat2 * kRad) * std::sin(dLon / 2) * std::sin(dLon / 2);
    // Rounding can push the root slightly above 1 for nearly opposite points, where asin would
    // return NaN. A NaN distance is not greater than any radius, so matchesConditions would then
    // accept the item.
    return 2 * kEarthKm * std::asin(std::min(1.0, std::sqrt(a)));
}

bool matchesConditions(const PhotoEntry& e, const Json& conditions) {
    if (!conditions.is_object()) throw HttpFailure(400, "BAD_REQUEST", "conditions must be an object");
    // Conditions are joined by "and", and the first miss ends the check. Scene, activity and face
    // are compared exactly, case included, unlike matchesText.
    if (const auto scene = optString(conditions, "scene"))
        if (std::find(e.scenes.begin(), e.scenes.end(), *scene) == e.scenes.end()) return false;
    // The stand-in has no activity model: activities are read from the scene keys.
    if (const auto activity = optString(conditions, "activity"))
        if (std::find(e.scenes.begin(), e.scenes.end(), *activity) == e.scenes.end()) return false;
    if (const auto face = optString(conditions, "faceClusterId"))
        if (std::find(e.faceIds.begin(), e.faceIds.end(), *face) == e.faceIds.end()) return false;
    // Both time bounds are inclusive. An item taken at 100 matches from 100 and to 100.
    if (const auto from = optInt(conditions, "from"); from && e.takenAt < *from) return false;
    if (const auto to = optInt(conditions, "to"); to && e.takenAt > *to) return false;
    // False is a filter of its own that keeps the non-favourites; leaving the member out keeps
    // both kinds.
    if (const auto favorite = optBool(conditions, "favorite"); favorite && e.favorite != *favorite) return false;
    if (const auto it = conditions.find("place"); it != conditions.end() && !it->is_null()) {
        const Json& place = *it;
        // Presence is tested before each access because operator[] on a const Json requires the
        // key to exist.
        if (!place.is_object() || !place.contains("latitude") || !place["latitude"].is_number() ||
            !place.contains("longitude") || !place["longitude"].is_number())
            throw HttpFailure(400, "BAD_REQUEST", "place needs latitude and longitude");
        const double radius = place.contains("radiusKm") && place["radiusKm"].is_number() ? place["radiusKm"].get<double>() : 5.0;
        // An item without a location never matches a place, however large the radius. This must
        // precede the distance, which would otherwise be measured from coordinates that mean
        // nothing.
        if (!e.hasPlace) return false;
        if (distanceKm(place["latitude"].get<double>(), place["longitude"].get<double>(), e.latitude, e.longitude) > radius)
            return false;
    }
    return true;
}

Json cursorPage(const std::vector<const PhotoEntry*>& items, const std::string& cursor, std::int64_t limit) {
    std::size_t offset = 0;
    if (!cursor.empty()) {
        const auto r = std::from_chars(cursor.data(), cursor.data() + cursor.size(), offset);
        // The whole cursor must be digits: from_chars stops at the first other character, so the
        // end pointer catches "60x", and an unsigned offset refuses "-1".
        if (r.ec != std::errc() || r.ptr != cursor.data() + cursor.size()) throw HttpFailure(400, "BAD_CURSOR", "bad cursor");
    }
    Json page = Json::array();
    // With 130 items and a limit of 60, the pages start at 0, 60 and 120; the last ends at 130 and
    // has a null nextCursor. The cast needs a positive limit, which pageLimit guarantees.
    const std::size_t end = std::min(items.size(), offset + std::size_t(limit));
    for (std::size_t i = offset; i < end; ++i) page.push_back(PhotoLibrary::itemJson(*items[i]));
    return {{"items", page}, {"nextCursor", end < items.size() ? Json(std::to_string(end)) : Json(nullptr)}};
}

std::int64_t pageLimit(const RouteContext& c, std::int64_t fallback) {
    const std::int64_t limit = c.queryInt("limit", fallback);
    if (limit < 1 || limit > 1000) c.fail(400, "BAD_QUERY", "limit must be between 1 and 1000");
    return limit;
}

std::string PhotoState::trashItems(PhotoLibrary& library, const std::vector<std::string>& ids, const std::string& kind,
                                   const std::string& summary) {
    TrashBatch batch{nextId("batch"), kind, nowSeconds(), std::nullopt, summary, {}};
    for (const auto& id : ids) {
        PhotoEntry* e = library.find(id);
        // Unknown and already trashed ids are skipped, so a repeated id enters the batch once and
        // an item keeps the mark of the batch that first trashed it. If nothing qualifies, an
        // empty batch is still recorded.
        if (!e || e->trashed) continue;
        e->trashed = true;
        trash[id] = {batch.id, batch.createdAt};
        batch.itemIds.push_back(id);
    }
    batches.push_back(batch);
    return batch.id;
}

std::int64_t PhotoState::restoreItems(PhotoLibrary& library, const std::vector<std::string>& ids) {
    std::int64_t restored = 0;
    for (const auto& id : ids) {
        PhotoEntry* e = library.find(id);
        // Only items that really come back are counted. The batch keeps its itemIds and undoneAt,
        // so marking it undone is up to the caller.
        if (!e || !e->trashed) continue;
        e->trashed = false;
        trash.erase(id);
        ++restored;
    }
    return restored;
}

void PhotoState::eraseItems(PhotoLibrary& library, const std::vector<std::string>& ids) {
    // Marks are dropped along with the items, trashed or not. Batches may still list the erased
    // ids; restoreItems passes over ids it cannot find.
    for (const auto& id : ids) trash.erase(id);
    std::erase_if(library.items, [&ids](const PhotoEntry& e) { return std::find(ids.begin(), ids.end(), e.id) != ids.end(); });
}

TrashBatch* PhotoState::findBatch(const std::string& id) {
    // The pointer leads into batches and is no longer valid once trashItems appends another batch.
    for (auto& b : batches)
        if (b.id == id) return &b;
    return nullptr;
}

// Both accessors return references to objects kept in the server state, so changes made by one
// request are seen by the next.
PhotoLibrary& libraryOf(RouteContext& c) { return c.state.slot<PhotoLibrary>(); }
PhotoState& stateOf(RouteContext& c) { return c.state.slot<PhotoState>(); }

}  // namespace testserver::photo
