#pragma once

// Shared fixtures and helpers of the photo API tests.

#include "nas_core/api/client.h"
#include "nas_core/api/errors.h"
#include "nas_core/api/json/json_parse.h"
#include "nas_core/api/json/json_writer.h"
#include "nas_core/api/record.h"

#include "support/wire_check.h"

#include <gtest/gtest.h>

#include <functional>

#include <optional>
#include <string>

namespace nas::test {
// Own inline namespace: other test helpers use the same short names.
inline namespace photo_fixtures {

inline Json photoItemJson(const char* id = "p1") {
    return Json{{"id", id},           {"libraryId", "lib-1"}, {"path", "/photos/2023/a.jpg"},
                {"takenAt", 1700000000}, {"size", 2048},        {"width", 4000},
                {"height", 3000},     {"mime", "image/jpeg"}, {"favorite", false},
                {"mediaKind", "image"}, {"durationMs", nullptr}, {"liveKind", ""}};
}

// One change to a valid fixture: a key set to a value, or removed (no value), and whether reading must still pass.
struct Mutation {
    const char* path;  // JSON pointer, e.g. "/items/0/size"
    std::optional<Json> value;
    bool reads;
};

inline Json mutated(Json base, const Mutation& m) {
    const Json::json_pointer pointer(m.path);
    if (m.value) {
        base[pointer] = *m.value;
    } else {
        auto parent = pointer.parent_pointer();
        base[parent].erase(pointer.back());
    }
    return base;
}

inline std::string describe(const Mutation& m) {
    return std::string(m.path) + (m.value ? " = " + m.value->dump() : " removed");
}

// Reads every mutation of `base` and checks that it passes or fails with a type error as the table says.
template <RecordType R>
void expectMutations(const Json& base, std::initializer_list<Mutation> table) {
    EXPECT_NO_THROW(R::fromJson(base)) << "the base fixture must read";
    for (const auto& m : table) {
        const Json json = mutated(base, m);
        if (m.reads) EXPECT_NO_THROW(R::fromJson(json)) << describe(m);
        else EXPECT_THROW(R::fromJson(json), RecordTypeError) << describe(m);
    }
}

inline std::string written(const Json& json) { return writeJson(json); }

}  // namespace photo_fixtures
}  // namespace nas::test
