#pragma once

// Reader tests on fixtures: a valid answer, and changes to it that the strict reader must refuse.

#include "nas_core/api/errors.h"
#include "nas_core/api/json/json_parse.h"
#include "nas_core/api/record.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace nas::test {
// Own inline namespace: other test helpers use the same short names.
inline namespace record_read {

// One change to a fixture: the member at a JSON pointer replaced by `value`, or removed when it is unset.
struct Mutation {
    const char* pointer;
    std::optional<Json> value;
};

inline Json fixture(const char* text) { return parseJson(text); }

inline Json mutated(Json json, const Mutation& m) {
    const Json::json_pointer ptr(m.pointer);
    if (m.value) json[ptr] = *m.value;
    else json[ptr.parent_pointer()].erase(ptr.back());
    return json;
}

inline std::string describe(const Mutation& m) {
    return std::string(m.pointer) + (m.value ? " = " + m.value->dump() : std::string(" removed"));
}

template <RecordType R>
void expectRefused(const Json& valid, const std::vector<Mutation>& mutations) {
    for (const auto& m : mutations)
        EXPECT_THROW(R::fromJson(mutated(valid, m)), RecordTypeError) << R::kRecordName << ": " << describe(m);
}

template <RecordType R>
void expectAccepted(const Json& valid, const std::vector<Mutation>& mutations) {
    for (const auto& m : mutations)
        EXPECT_NO_THROW(R::fromJson(mutated(valid, m))) << R::kRecordName << ": " << describe(m);
}

// The writer gives back the fixture (same keys, same order) when the fixture is in canonical form.
template <RecordType R>
void expectRoundTrip(const Json& canonical) {
    EXPECT_EQ(R::fromJson(canonical).toJson().dump(), canonical.dump()) << R::kRecordName;
}

}  // namespace record_read
}  // namespace nas::test
