// Sign-in, first-administrator set-up, health, the event feed and tasks.
#include "testserver/routes/accounts_book.h"
#include "testserver/routes/json_fields.h"

#include "testserver/router.h"
#include "testserver/totp.h"
#include "testserver/tokens.h"

namespace testserver {
namespace {

}  // namespace

TESTSERVER_ROUTES(session) {
    // The route is public, so the handler also runs without a user and has to tell the cases apart
    // itself: no header gets the normal answer, a header that led to no user gets 401.
    router.get("/health", [](RouteContext& c) {
        // A token, when sent, must be valid: clients use this to probe their session.
        if (c.request.has_header("Authorization") && !c.user) c.fail(401, "unauthorized", "invalid or expired token");
        c.json({{"ok", true}, {"welcome", c.state.welcome.toStdString()}, {"hostname", c.state.hostname.toStdString()}, {"version", "test"}});
    }, Access::Public);

    router.get("/api/v1/auth/bootstrap", [](RouteContext& c) { c.json({{"needsSetup", !c.state.hasAdmin()}}); }, Access::Public);

    router.post("/api/v1/auth/bootstrap", [](RouteContext& c) {
        // Refusing once an administrator exists is what limits this public route to the first
        // set-up.
        if (c.state.hasAdmin()) c.fail(409, "conflict", "already initialized");
        const Json body = c.body();
        const std::string name = text(body, "username"), password = text(body, "password");
        if (name.empty() || password.size() < 4) c.fail(400, "bad_request", "username and a password of 4 or more characters are required");
        c.state.addUser(QString::fromStdString(name), QString::fromStdString(password), true);
        c.state.save();
        c.json({{"ok", true}, {"username", name}});
    }, Access::Public);

    router.post("/api/v1/auth/login", [](RouteContext& c) {
        const Json body = c.body();
        const QString name = QString::fromStdString(text(body, "username"));
        const auto it = c.state.users.find(name);
        // A refused sign-in of a known user is kept with their sign-in records.
        const auto refuse = [&](const char* code, const std::string& detail, const std::string& message) {
            // Called only after the unknown-name check below, so a record is written for existing
            // users only. It is written before fail, which does not return to the handler.
            recordFailedSignIn(c.state, name, c.request.remote_addr, detail);
            c.fail(401, code, message);
        };
        // An unknown name, a disabled account and a wrong password get the same code and message,
        // so the reply does not tell them apart. The reason is kept only in the record made by
        // refuse.
        if (it == c.state.users.end()) c.fail(401, "invalid_credentials", "wrong user name or password");
        if (it->second.disabled) refuse("invalid_credentials", "account disabled", "wrong user name or password");
        if (!c.state.checkPassword(it->second, QString::fromStdString(text(body, "password"))))
            refuse("invalid_credentials", "wrong password", "wrong user name or password");
        const User& user = it->second;
        if (user.totpEnabled) {
            const std::string code = text(body, "totp");
            // A missing code is answered with its own error code and not recorded as a failed
            // sign-in: the password was right, and the client can now ask for the code and send
            // both again. A wrong code is recorded.
            if (code.empty()) c.fail(401, "totp_required", "totp_required: a one-time code is needed");
            if (!totpMatches(user.totpSecret, QString::fromStdString(code), nowSeconds())) refuse("totp_invalid", "wrong one-time code", "wrong one-time code");
        }
        // The token must be issued before the reply is built, because its expiry is read back from
        // the token table, where indexing an absent token would insert an empty entry. The expiry
        // is held in seconds and sent in milliseconds: 1765000000 becomes 1765000000000.
        const QString token = c.state.issueToken(name);
        c.json({{"token", token.toStdString()},
                {"username", name.toStdString()},
                {"role", user.admin ? "admin" : "user"},
                {"expiresAt", c.state.tokens[token].second * 1000}});
    }, Access::Public);

    router.get("/api/v1/events/recent", [](RouteContext& c) {
        // Without parameters the reply starts from 0 and holds up to 64 events; a limit outside 1
        // to 500 is moved to the nearest bound.
        c.json(c.state.recentEvents(c.queryInt("since", 0), std::clamp<std::int64_t>(c.queryInt("limit", 64), 1, 500)));
    });

    router.get("/api/v1/tasks", [](RouteContext& c) {
        Json items = Json::array();
        for (const auto& [id, task] : c.state.tasks) items.push_back(c.state.taskJson(task));
        c.json({{"items", items}});
    });

    // The group matches a single path segment, so an id cannot contain a slash; param(1) is that
    // group.
    router.get("/api/v1/tasks/([^/]+)", [](RouteContext& c) {
        const auto task = c.state.taskJson(c.param(1));
        if (!task) c.fail(404, "NOT_FOUND", "no such task");
        c.json(*task);
    });
}

}  // namespace testserver
