#pragma once

// Table-driven checks of what an operation puts on the wire: method, request target, content type and body bytes.

#include "support/fake_transport.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <optional>

namespace nas::test {

inline const char* const kJson = "application/json";

struct WireCase {
    const char* name;
    QCoro::Task<void> (*call)(const ApiClient&);
    const char* method;
    const char* target;
    const char* contentType;  // "" when the request has no body
    std::optional<QByteArray> body;
};

// Runs one case against a fake transport answering "{}". Readers may reject that answer: only the request matters.
inline void expectWire(const WireCase& c) {
    SCOPED_TRACE(c.name);
    FakeClient fake;
    try {
        runTask(c.call(fake.client));
    } catch (const RecordTypeError&) {
    }
    ASSERT_EQ(fake.transport->calls.size(), 1u);
    const RecordedCall& call = fake.transport->last();
    EXPECT_EQ(call.method, QString::fromLatin1(c.method));
    EXPECT_EQ(call.target(), QString::fromUtf8(c.target));
    EXPECT_EQ(call.header(QStringLiteral("content-type")), QString::fromLatin1(c.contentType));
    EXPECT_EQ(call.header(QStringLiteral("authorization")), QStringLiteral("Bearer tok"));
    EXPECT_EQ(call.body, c.body) << (call.body ? call.body->toStdString() : std::string("<no body>"));
}

inline std::optional<QByteArray> jsonBytes(const char* text) { return QByteArray(text); }

// A caller's body whose members are out of alphabetical order: it must go out exactly as built.
inline Json callerBody() { return Json{{"zeta", 1}, {"alpha", "b c"}, {"none", nullptr}, {"ratio", 2.0}}; }
inline const char* const kCallerBodyBytes = R"({"zeta":1,"alpha":"b c","none":null,"ratio":2.0})";

}  // namespace nas::test
