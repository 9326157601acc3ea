#include "nas_core/api/client.h"
#include "nas_core/api/json/json_parse.h"
#include "support/live_server.h"
#include "support/run_task.h"
#include "testserver/tokens.h"
#include "testserver/totp.h"

#include <gtest/gtest.h>

namespace nas {
namespace {

using namespace std::chrono_literals;
using test::runTask;

class SessionEndpoints : public test::LiveServerTest {
protected:
    static Json credentials(const char* user, const char* password) { return Json{{"username", user}, {"password", password}}; }

    // Gives an empty string when the call succeeds, so a call that should have been refused fails
    // the caller's contains or startsWith check. Exceptions other than Error pass through and fail
    // the test.
    static QString errorText(const std::function<void()>& call) {
        try {
            call();
        } catch (const Error& e) {
            return e.toString();
        }
        return {};
    }
};

TEST_F(SessionEndpoints, FirstAdministratorThenSignIn) {
    const ApiClient api = client();
    EXPECT_EQ(runTask(api.authBootstrapStatus())["needsSetup"], true);
    runTask(api.authBootstrap(credentials("root", "root-pass")));
    EXPECT_EQ(runTask(api.authBootstrapStatus())["needsSetup"], false);
    // The first bootstrap closes the setup for good, even for another user name.
    EXPECT_TRUE(errorText([&] { runTask(api.authBootstrap(credentials("other", "pass1234"))); }).contains("already initialized"));

    EXPECT_TRUE(errorText([&] { runTask(api.authLogin(credentials("root", "wrong"))); }).startsWith("ApiError(401"));
    const Json login = runTask(api.authLogin(credentials("root", "root-pass")));
    ASSERT_TRUE(login["token"].is_string());
    // The client was made before this line. The task list at the end is answered only if the
    // client takes the token at the time of each request.
    token = jsonString(login["token"]);
    // The payload of the token carries an integer expiry claim.
    const QList<QByteArray> parts = token->toLatin1().split('.');
    // Header, payload and signature, joined by dots. The payload is the middle one, in the
    // URL-safe Base64 alphabet.
    ASSERT_EQ(parts.size(), 3);
    const Json payload = parseJson(QByteArray::fromBase64(parts[1], QByteArray::Base64UrlEncoding).toStdString());
    EXPECT_TRUE(payload["exp"].is_number_integer());
    EXPECT_GT(payload["exp"].get<qint64>(), testserver::nowSeconds());
    EXPECT_EQ(runTask(api.tasksList())["items"], Json::array());
}

TEST_F(SessionEndpoints, TwoFactorAccountNeedsAValidCode) {
    server.createUser("ada", "ada-pass");
    QString secret;
    {
        // The braces end the lock before the sign-in requests are sent.
        std::lock_guard lock(server.state().mutex);
        auto& user = server.state().users["ada"];
        // A copy stays in the test, which needs the same secret to work out the codes.
        user.totpSecret = secret = testserver::newTotpSecret();
        user.totpEnabled = true;
    }
    const ApiClient api = client();
    EXPECT_TRUE(errorText([&] { runTask(api.authLogin(credentials("ada", "ada-pass"))); }).contains("totp_required"));
    Json withWrongCode = credentials("ada", "ada-pass");
    // "000000" could by chance be the code of this moment. In that case "111111" is sent, so the
    // code differs from the current one either way.
    withWrongCode["totp"] = "000000" == testserver::totpCode(secret, testserver::nowSeconds()) ? "111111" : "000000";
    EXPECT_TRUE(errorText([&] { runTask(api.authLogin(withWrongCode)); }).startsWith("ApiError(401"));
    Json withCode = credentials("ada", "ada-pass");
    // Worked out right before the request, because a code holds only for a short time.
    withCode["totp"] = testserver::totpCode(secret, testserver::nowSeconds()).toStdString();
    EXPECT_TRUE(runTask(api.authLogin(withCode))["token"].is_string());
}

TEST_F(SessionEndpoints, HealthAndTokenChecks) {
    const ApiClient api = client();
    const Json health = runTask(api.healthCheck());
    EXPECT_EQ(health["ok"], true);
    EXPECT_TRUE(health["welcome"].is_string());
    EXPECT_TRUE(health["hostname"].is_string());

    for (const char* bad : {"unknown-token", ""}) {
        token = QString::fromUtf8(bad);
        EXPECT_TRUE(errorText([&] { runTask(api.tasksList()); }).startsWith("ApiError(401")) << bad;
    }
    token = QStringLiteral("unknown-token");
    // The same call succeeded above before any token was set. A token that is sent gets checked
    // even on a route that needs none.
    EXPECT_TRUE(errorText([&] { runTask(api.healthCheck()); }).startsWith("ApiError(401"));

    // An expired token is refused everywhere.
    server.createUser("bo", "bo-pass");
    {
        std::lock_guard lock(server.state().mutex);
        // Has to come before tokenFor, so that the token is issued with a lifetime of 0 and has
        // run out by the time it is used.
        server.state().tokenLifetimeSeconds = 0;
    }
    token = server.tokenFor("bo");
    EXPECT_TRUE(errorText([&] { runTask(api.healthCheck()); }).startsWith("ApiError(401"));
    // The token is judged before the task is looked up: an unknown id would otherwise give 404, as
    // it does for a signed-in user.
    EXPECT_TRUE(errorText([&] { runTask(api.tasksGet("x")); }).startsWith("ApiError(401"));
}

TEST_F(SessionEndpoints, EventFeedPagesBySequence) {
    signInAdmin();
    const ApiClient api = client();
    {
        std::lock_guard lock(server.state().mutex);
        // 70 events are more than one page holds. Even values of i get "video.smb.online", odd
        // ones "scan.done".
        for (int i = 0; i < 70; ++i) server.state().publish(i % 2 ? "scan.done" : "video.smb.online", Json{{"i", i}});
    }
    const Json first = runTask(api.eventsRecent(0));
    ASSERT_EQ(first["items"].size(), 64u);
    EXPECT_EQ(first["items"][0]["seq"], 1);
    // Sequence numbers start at 1, and nextSeq is the last one handed out, not the one after it.
    // Passing 64 back therefore gives 65 to 70, six events.
    EXPECT_EQ(first["nextSeq"], 64);
    const Json rest = runTask(api.eventsRecent(64));
    ASSERT_EQ(rest["items"].size(), 6u);
    // The sixth item of the second page is number 70, published with i = 69, which is odd.
    EXPECT_EQ(rest["items"][5]["topic"], "scan.done");
    EXPECT_EQ(rest["nextSeq"], 70);
    EXPECT_EQ(runTask(api.eventsRecent(70))["items"].size(), 0u);
}

TEST_F(SessionEndpoints, TasksProgressToTheirEnd) {
    signInAdmin();
    const ApiClient api = client();
    std::string done, failed;
    {
        std::lock_guard lock(server.state().mutex);
        done = server.state().createTask("scan", 300, 10);
        // The last argument makes the task end as failed once its 300 milliseconds are over.
        failed = server.state().createTask("scan", 300, 10, true);
    }
    const Json early = runTask(api.tasksGet(QString::fromStdString(done)));
    // Either state is accepted, as it depends on how soon after creation the request arrives.
    EXPECT_TRUE(early["state"] == "pending" || early["state"] == "running");
    // Longer than the 300 milliseconds both tasks take, so each must have reached its end at the
    // next request.
    test::spinFor(350ms);
    const Json finished = runTask(api.tasksGet(QString::fromStdString(done)));
    EXPECT_EQ(finished["state"], "done");
    EXPECT_EQ(finished["done_count"], 10);
    EXPECT_EQ(runTask(api.tasksGet(QString::fromStdString(failed)))["state"], "failed");
    EXPECT_EQ(runTask(api.tasksList())["items"].size(), 2u);
    EXPECT_TRUE(errorText([&] { runTask(api.tasksGet("missing")); }).startsWith("ApiError(404"));
}

TEST_F(SessionEndpoints, RequestsAreRecordedAsSent) {
    signInAdmin();
    // The id holds a slash and a space on purpose. Unescaped, the slash would split it into two
    // path segments.
    EXPECT_TRUE(errorText([&] { runTask(client().tasksGet("a/b c")); }).startsWith("ApiError(404"));
    const auto requests = server.requests();
    ASSERT_FALSE(requests.empty());
    // The target is kept as it came over the wire, still escaped, so the test sees the client's
    // own encoding. The last entry is the request just made.
    EXPECT_EQ(requests.back().target, "/api/v1/tasks/a%2Fb%20c");
    EXPECT_EQ(requests.back().header("Authorization"), "Bearer " + token->toStdString());
}

}  // namespace
}  // namespace nas
