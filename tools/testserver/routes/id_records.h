#pragma once

// Lists of JSON records that carry a text "id", as the untyped route families keep them.

#include "testserver/router.h"

#include <algorithm>
#include <string>
#include <vector>

namespace testserver {

inline Json* findById(std::vector<Json>& records, const std::string& id) {
    auto it = std::find_if(records.begin(), records.end(), [&](const Json& r) { return r.value("id", "") == id; });
    return it == records.end() ? nullptr : &*it;
}

inline Json& recordOr404(const RouteContext& c, std::vector<Json>& records, const std::string& id, const char* what) {
    Json* r = findById(records, id);
    if (!r) c.fail(404, "NOT_FOUND", std::string("no such ") + what);
    return *r;
}

inline void eraseOr404(const RouteContext& c, std::vector<Json>& records, const std::string& id, const char* what) {
    recordOr404(c, records, id, what);
    std::erase_if(records, [&](const Json& r) { return r.value("id", "") == id; });
}

inline Json itemsJson(const std::vector<Json>& records) { return {{"items", records}}; }

// {"items": [...]} with each record as `view` shows it.
template <class View>
Json itemsJson(const std::vector<Json>& records, View view) {
    Json items = Json::array();
    for (const auto& r : records) items.push_back(view(r));
    return {{"items", items}};
}

// Copies each key of `keys` that the body carries (not null) into the record.
inline void copyKeys(Json& record, const Json& body, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        const auto it = body.find(key);
        if (it != body.end() && !it->is_null()) record[key] = *it;
    }
}

}  // namespace testserver
