#pragma once

// Table-driven wire checks: each case calls one operation on a FakeClient and states the request that must go out.

#include "nas_core/api/json/json_parse.h"
#include "nas_core/api/json/json_writer.h"
#include "support/fake_transport.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace nas::test {
// Own inline namespace: other test helpers use the same short names.
inline namespace wire_table {

// Drops an operation's result: the wire tests look only at the request.
template <class T>
QCoro::Task<void> discardResult(QCoro::Task<T> task) {
    co_await std::move(task);
}

struct WireCase {
    const char* name;
    std::function<QCoro::Task<void>(const ApiClient&)> call;
    const char* method;
    const char* target;
    const char* body;  // nullptr: the request has no body
};

#define WIRE_CALL(expr) [](const ::nas::ApiClient& c) { return ::nas::test::discardResult(c.expr); }

inline void expectWire(const WireCase& wc) {
    SCOPED_TRACE(wc.name);
    FakeClient fake;
    try {
        runTask(wc.call(fake.client));
    } catch (const RecordTypeError&) {
        // The default answer "{}" does not fit most records; only the request matters here.
    }
    ASSERT_EQ(fake.transport->calls.size(), 1u);
    const RecordedCall& call = fake.transport->last();
    EXPECT_EQ(call.method, QString::fromUtf8(wc.method));
    EXPECT_EQ(call.target(), QString::fromUtf8(wc.target));
    EXPECT_EQ(call.header(QStringLiteral("authorization")), QStringLiteral("Bearer tok"));
    if (wc.body) {
        ASSERT_TRUE(call.body.has_value());
        EXPECT_EQ(call.bodyText(), QString::fromUtf8(wc.body));
        EXPECT_EQ(call.header(QStringLiteral("content-type")), QStringLiteral("application/json"));
    } else {
        EXPECT_FALSE(call.body.has_value());
        EXPECT_TRUE(call.header(QStringLiteral("content-type")).isEmpty());
    }
}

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

inline std::string jsonText(const Json& j) { return writeJson(j); }

}  // namespace wire_table
}  // namespace nas::test
