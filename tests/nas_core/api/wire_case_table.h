#pragma once

// Reader checks: changes to a valid fixture and whether the reader must refuse them.

#include "nas_core/api/json/json_parse.h"
#include "nas_core/api/json/json_writer.h"
#include "support/wire_check.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace nas::test {
// Own inline namespace: other test helpers use the same short names.
inline namespace wire_table {

// A fixture with one member changed (value given) or removed (no value), addressed by a JSON pointer.
inline Json withChange(Json base, const char* pointer, const std::optional<Json>& value) {
    const Json::json_pointer p(pointer);
    if (value) base[p] = *value;
    else base[p.parent_pointer()].erase(p.back());
    return base;
}

// One reader case: a change to a valid fixture and whether the reader must refuse it.
struct ReaderCase {
    const char* pointer;
    std::optional<Json> value;  // nullopt: remove the member
    bool fails;
};

template <class R>
void expectReaderCases(const char* fixture, std::initializer_list<ReaderCase> cases) {
    const Json base = parseJson(fixture);
    EXPECT_NO_THROW(R::fromJson(base)) << "the base fixture must read";
    for (const auto& rc : cases) {
        const Json changed = withChange(base, rc.pointer, rc.value);
        SCOPED_TRACE(std::string(rc.pointer) + (rc.value ? " = " + writeJson(*rc.value) : std::string(" removed")));
        if (rc.fails) EXPECT_THROW(R::fromJson(changed), RecordTypeError);
        else EXPECT_NO_THROW(R::fromJson(changed));
    }
}

}  // namespace wire_table
}  // namespace nas::test
