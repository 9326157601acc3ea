#pragma once

// Table-driven wire checks: each case calls one operation on a FakeClient and states the exact request that must go
// out (method, request target, headers, body bytes).

#include "nas_core/api/errors.h"
#include "nas_core/api/json/json_value.h"
#include "nas_core/api/json/json_writer.h"
#include "support/fake_transport.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace nas::test {

// Drops an operation's result: the wire tests look only at the request.
template <class T>
QCoro::Task<void> discardResult(QCoro::Task<T> task) {
    co_await std::move(task);
}

#define WIRE_CALL(expr) [](const ::nas::ApiClient& c) { return ::nas::test::discardResult(c.expr); }

// The body a case expects: JSON text (from a string), raw bytes (`rawBytes`) or none (nullptr).
struct WireBody {
    std::optional<QByteArray> bytes;
    QString contentType;

    WireBody(std::nullptr_t) {}
    WireBody(const char* json) : bytes(QByteArray(json)), contentType(QStringLiteral("application/json")) {}
    WireBody(QByteArray data, QString type) : bytes(std::move(data)), contentType(std::move(type)) {}
};

inline WireBody rawBytes(QByteArray data) { return {std::move(data), QStringLiteral("application/octet-stream")}; }

struct WireCase {
    const char* name;
    std::function<QCoro::Task<void>(const ApiClient&)> call;
    const char* method;
    const char* target;
    WireBody body;
};

// Runs one case against a fake transport answering "{}". Readers may refuse that answer: only the request matters.
inline void expectWire(const WireCase& wc) {
    SCOPED_TRACE(std::string(wc.name) + " " + wc.target);
    FakeClient fake;
    try {
        runTask(wc.call(fake.client));
    } catch (const RecordTypeError&) {
    }
    ASSERT_EQ(fake.transport->calls.size(), 1u);
    const RecordedCall& call = fake.transport->last();
    EXPECT_EQ(call.method, QString::fromUtf8(wc.method));
    EXPECT_EQ(call.target(), QString::fromUtf8(wc.target));
    Headers headers;
    if (wc.body.bytes) headers.emplace_back("content-type", wc.body.contentType);
    headers.emplace_back("authorization", "Bearer tok");
    EXPECT_EQ(call.headers, headers);
    EXPECT_EQ(call.body, wc.body.bytes) << (call.body ? call.body->toStdString() : std::string("<no body>"));
}

inline void expectWires(std::initializer_list<WireCase> table) {
    for (const auto& wc : table) expectWire(wc);
}

inline std::string jsonText(const Json& j) { return writeJson(j); }

// A caller's body whose members are out of alphabetical order: it must go out exactly as built.
inline Json callerBody() { return Json{{"zeta", 1}, {"alpha", "b c"}, {"none", nullptr}, {"ratio", 2.0}}; }
inline const char* const kCallerBodyBytes = R"({"zeta":1,"alpha":"b c","none":null,"ratio":2.0})";

}  // namespace nas::test
