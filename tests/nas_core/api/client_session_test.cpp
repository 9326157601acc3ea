/*
 * Checks the login, bootstrap, health, event and task calls in both directions. The table test
 * sends each call through a new fake client and compares method, target, headers and body with the
 * expected request. The second test looks at what the caller gets back from a given answer.
 */
#include "nas_core/api/client.h"
#include "support/fake_transport.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <functional>

namespace nas {
namespace {

using test::FakeClient;
using test::runTask;

struct SessionWireCase {
    const char* name;
    // Takes the client as an argument, so that the table can be built once and each row run
    // against its own client.
    std::function<QCoro::Task<Json>(const ApiClient&)> call;
    const char* method;
    const char* target;
    const char* body;  // nullptr: no body
};

TEST(SessionOperations, WireFormat) {
    // The task id is one path segment: its slash must become %2F or it would split the path, and
    // its space becomes %20, not the plus used in queries. Quotes and parentheses are legal in a
    // segment and stay as they are.
    const SessionWireCase cases[] = {
        {"authLogin", [](const ApiClient& c) { return c.authLogin(Json{{"username", "ada"}, {"password", "p w"}}); }, "POST",
         "/api/v1/auth/login", R"({"username":"ada","password":"p w"})"},
        {"authBootstrap", [](const ApiClient& c) { return c.authBootstrap(Json{{"username", "root"}, {"password", "x"}}); }, "POST",
         "/api/v1/auth/bootstrap", R"({"username":"root","password":"x"})"},
        {"authBootstrapStatus", [](const ApiClient& c) { return c.authBootstrapStatus(); }, "GET", "/api/v1/auth/bootstrap", nullptr},
        {"healthCheck", [](const ApiClient& c) { return c.healthCheck(); }, "GET", "/health", nullptr},
        {"eventsRecent 0", [](const ApiClient& c) { return c.eventsRecent(0); }, "GET", "/api/v1/events/recent?since=0&limit=64", nullptr},
        {"eventsRecent 1234", [](const ApiClient& c) { return c.eventsRecent(1234); }, "GET", "/api/v1/events/recent?since=1234&limit=64", nullptr},
        {"tasksGet", [](const ApiClient& c) { return c.tasksGet("a/b c"); }, "GET", "/api/v1/tasks/a%2Fb%20c", nullptr},
        {"tasksGet keeps sub-delims", [](const ApiClient& c) { return c.tasksGet("it's(1)"); }, "GET", "/api/v1/tasks/it's(1)", nullptr},
        {"tasksList", [](const ApiClient& c) { return c.tasksList(); }, "GET", "/api/v1/tasks", nullptr},
    };
    for (const auto& c : cases) {
        FakeClient f;
        runTask(c.call(f.client));
        // The client is new for this row, so exactly one recorded call means the operation sent a
        // single request.
        ASSERT_EQ(f.transport->calls.size(), 1u) << c.name;
        const auto& call = f.transport->last();
        EXPECT_EQ(call.method, c.method) << c.name;
        EXPECT_EQ(call.target(), c.target) << c.name;
        EXPECT_EQ(call.header("authorization"), "Bearer tok") << c.name;
        if (c.body) {
            EXPECT_EQ(call.bodyText(), c.body) << c.name;
            EXPECT_EQ(call.header("content-type"), "application/json") << c.name;
            // Counting the headers shows that nothing is sent besides the content type and the
            // token.
            EXPECT_EQ(call.headers.size(), 2u) << c.name;
        } else {
            EXPECT_FALSE(call.body.has_value()) << c.name;
            EXPECT_EQ(call.headers.size(), 1u) << c.name;  // no content-type without a body
        }
    }
}

TEST(SessionOperations, AnswersComeBackAsTheDecodedObject) {
    FakeClient f;
    f.transport->respond(200, R"({"welcome":"hi","hostname":"nas","n":2.0})");
    const Json health = runTask(f.client.healthCheck());
    EXPECT_EQ(health["welcome"], "hi");
    // 2.0 must remain a floating-point number, because strict record readers tell integers and
    // doubles apart.
    EXPECT_TRUE(health["n"].is_number_float());
    f.transport->respond(200, "");
    // A successful answer with an empty body gives an empty object, so callers can look up keys
    // without testing for null first.
    EXPECT_EQ(runTask(f.client.healthCheck()), Json::object());
}

}  // namespace
}  // namespace nas
