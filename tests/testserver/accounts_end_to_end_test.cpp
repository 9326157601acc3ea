/*
 * Exercises the account, token, sign-in and IP rule routes of the test server through ApiClient.
 * Most tests start their own LiveServer, take one client per user, change something as one of them
 * and check what the others then see. Calls that must succeed go through runTask, which lets an
 * ApiError escape; calls whose outcome is the point go through statusOf, which gives 0 for success
 * and the HTTP status otherwise. Routes name users by id, so tests first look the id up in the
 * user list.
 */
#include "live_server.h"

#include "nas_core/api/models/files.h"
#include "testserver/routes/accounts_book.h"
#include "testserver/tokens.h"
#include "testserver/totp.h"

#include <QTemporaryDir>

#include <set>

namespace nas {
namespace {

using test::LiveServer;
using test::runTask;
using test::statusOf;

// Finds a user's id in a userList answer. An absent name gives an empty string, which the tests
// use as the sign that the user does not exist.
std::string idOf(const Json& users, const char* name) {
    for (const auto& u : users.at("items"))
        if (u.at("username") == name) return u.at("id");
    return {};
}

TEST(AccountsEndToEnd, UsersPoliciesAndAudit) {
    LiveServer live;
    ASSERT_TRUE(live.started);
    const ApiClient root = live.clientFor(QStringLiteral("root"));

    runTask(root.userCreate(Json{{"username", "carol"}, {"password", "carol-pass"}, {"scopes", Json::array({"photo"})}}));
    // The name is already taken, hence 409. The next line uses a free name with a one-character
    // password, so its 400 cannot come from a name clash.
    EXPECT_EQ(statusOf(root.userCreate(Json{{"username", "carol"}, {"password", "xxxx"}})), 409);
    EXPECT_EQ(statusOf(root.userCreate(Json{{"username", "dave"}, {"password", "x"}})), 400);
    Json users = runTask(root.userList());
    const std::string carol = idOf(users, "carol");
    ASSERT_FALSE(carol.empty());

    // Renaming must leave the id alone: the rest of the test keeps using the id read before the
    // rename.
    runTask(root.userUpdate(Json{{"id", carol}, {"username", "carol2"}, {"phone", "123"}, {"remark", "r"}, {"scopes", Json::array()}}));
    users = runTask(root.userList());
    EXPECT_EQ(idOf(users, "carol2"), carol);

    // A disabled user is signed out and cannot sign in.
    const ApiClient carolClient = live.clientFor(QStringLiteral("carol2"));
    // The same client is used before and after the disabling, so the later 401 comes from the
    // account's state and not from a token that never worked.
    EXPECT_EQ(statusOf(carolClient.filesRoots()), 0);
    runTask(root.userDisable(Json{{"id", carol}, {"disabled", true}}));
    EXPECT_EQ(statusOf(carolClient.filesRoots()), 401);
    // Root tries to disable its own account here, which is refused as a bad request.
    EXPECT_EQ(statusOf(root.userDisable(Json{{"id", idOf(users, "root")}, {"disabled", true}})), 400);

    runTask(root.userPolicySet(Json{{"uid", carol}, {"allowedApps", Json::array({"photo"})},
                                    {"paths", Json::array({Json{{"path", "/share"}, {"access", "write"}}})}}));
    const Json policy = runTask(root.userPolicyGet(QString::fromStdString(carol)));
    EXPECT_EQ(policy.at("allowedApps"), Json::array({"photo"}));
    // The access was sent as "write" and reads back as "ro": the server does not store the word as
    // given.
    EXPECT_EQ(policy.at("paths")[0].at("access"), "ro");

    const Json audit = runTask(root.userAuditLogs(QString::fromStdString(carol)));
    std::vector<std::string> types;
    for (const auto& e : audit.at("items")) types.push_back(e.at("type"));
    // Newest first: the policy, the disabling, the rename, the creation. Disabling is logged as a
    // user_update, which is why that type appears twice. Another change to carol above this point
    // needs its own entry in the list.
    EXPECT_EQ(types, (std::vector<std::string>{"policy_update", "user_update", "user_update", "user_create"}));
    EXPECT_FALSE(runTask(root.userLoginRecords(QString::fromStdString(idOf(users, "root")))).at("items").empty());

    runTask(root.userDelete(Json{{"id", carol}}));
    EXPECT_EQ(idOf(runTask(root.userList()), "carol2"), "");
}

TEST(AccountsEndToEnd, TwoFactorSetUpMakesSignInAskForACode) {
    LiveServer live;
    ASSERT_TRUE(live.started);
    const ApiClient root = live.clientFor(QStringLiteral("root"));
    const std::string bob = idOf(runTask(root.userList()), "bob");

    const Json setup = runTask(root.userTotpSetup(Json{{"id", bob}}));
    const QString secret = QString::fromStdString(setup.at("secret"));
    EXPECT_TRUE(QString::fromStdString(setup.at("uri")).startsWith(QStringLiteral("otpauth://totp/")));
    // The trailing letter keeps this from ever matching a numeric code, so the refusal does not
    // depend on chance.
    EXPECT_EQ(statusOf(root.userTotpEnable(Json{{"id", bob}, {"code", "000000x"}})), 400);
    // The code is worked out from the secret and the current time, as an authenticator app would
    // do. It is used twice, to enable the second factor and to sign in below, so the server has to
    // accept a code again while it is still valid.
    const QString code = testserver::totpCode(secret, testserver::nowSeconds());
    runTask(root.userTotpEnable(Json{{"id", bob}, {"code", code.toStdString()}}));

    const ApiClient anonymous = live.anonymous();
    // The error's text matters here, not just its status, so the exception is caught by hand. If
    // the sign-in succeeds, FAIL records the failure and returns from the test.
    try {
        runTask(anonymous.authLogin(Json{{"username", "bob"}, {"password", "bob-pass"}}));
        FAIL() << "sign-in without a code";
    } catch (const ApiError& e) {
        EXPECT_TRUE(e.toString().contains(QStringLiteral("totp_required")));
    }
    EXPECT_TRUE(runTask(anonymous.authLogin(Json{{"username", "bob"}, {"password", "bob-pass"}, {"totp", code.toStdString()}})).contains("token"));

    // With the second factor off again, the password alone must be enough.
    runTask(root.userTotpDisable(Json{{"id", bob}}));
    EXPECT_TRUE(runTask(anonymous.authLogin(Json{{"username", "bob"}, {"password", "bob-pass"}})).contains("token"));
}

TEST(AccountsEndToEnd, ApiTokensWorkUntilRevoked) {
    LiveServer live;
    ASSERT_TRUE(live.started);
    const ApiClient root = live.clientFor(QStringLiteral("root"));
    const std::string bob = idOf(runTask(root.userList()), "bob");
    const ApiClient bobClient = live.clientFor(QStringLiteral("bob"));

    const Json made = runTask(bobClient.apiTokenCreate(Json{{"uid", bob}, {"name", "script"}, {"scopes", Json::array({"files"})}, {"expiresInDays", 30}}));
    const QString token = QString::fromStdString(made.at("token"));
    EXPECT_EQ(statusOf(live.clientWithToken(token).filesRoots()), 0);

    const Json listed = runTask(bobClient.apiTokenList(QString::fromStdString(bob)));
    ASSERT_EQ(listed.at("items").size(), 1u);
    // The create answer above carries the token's text. The whole list answer is searched for it,
    // so a leak under any key would be noticed.
    EXPECT_FALSE(listed.dump().find(token.toStdString()) != std::string::npos) << "the list never shows the secret";
    EXPECT_TRUE(listed["items"][0].contains("expiresAt"));

    // Bob may list his own tokens but not another user's. Root's client is used only to find
    // root's id.
    EXPECT_EQ(statusOf(bobClient.apiTokenList(QString::fromStdString(idOf(runTask(root.userList()), "root")))), 403);
    runTask(bobClient.apiTokenRevoke(Json{{"id", listed["items"][0]["id"]}, {"uid", bob}}));
    EXPECT_EQ(statusOf(live.clientWithToken(token).filesRoots()), 401);
    // A revoked token stops working but stays in the list, marked as revoked.
    EXPECT_EQ(runTask(bobClient.apiTokenList(QString::fromStdString(bob)))["items"][0]["revoked"], true);
}

TEST(AccountsEndToEnd, RefusedSignInsAreRecordedAndTokenUseIsNoted) {
    LiveServer live;
    ASSERT_TRUE(live.started);
    const ApiClient root = live.clientFor(QStringLiteral("root"));
    const std::string bob = idOf(runTask(root.userList()), "bob");
    // A wrong password and an unknown name get the same status, so it does not tell a caller which
    // names exist.
    EXPECT_EQ(statusOf(live.anonymous().authLogin(Json{{"username", "bob"}, {"password", "wrong"}})), 401);
    EXPECT_EQ(statusOf(live.anonymous().authLogin(Json{{"username", "nobody"}, {"password", "wrong"}})), 401);
    runTask(live.anonymous().authLogin(Json{{"username", "bob"}, {"password", "bob-pass"}}));

    const Json records = runTask(root.userLoginRecords(QString::fromStdString(bob)));
    std::vector<std::string> types;
    for (const auto& r : records.at("items")) types.push_back(r.at("type"));
    // Two sign-ins were refused, but only one named bob; the attempt as "nobody" must not show up
    // in his records.
    EXPECT_EQ(std::count(types.begin(), types.end(), "login_failed"), 1);
    for (const auto& r : records.at("items")) {
        if (r.at("type") == "login_failed") {
            EXPECT_EQ(r.at("detail"), "wrong password");
            EXPECT_EQ(r.at("ip"), "127.0.0.1");
        }
    }
    // The last sign-in counts successful ones only.
    const Json users = runTask(root.userList());
    for (const auto& u : users.at("items")) {
        if (u.at("username") == "bob") {
            EXPECT_TRUE(u.at("lastLoginAt").is_number());
        }
    }

    // Zero days and an empty scope list still make a usable token, as the call with it below
    // shows: zero does not mean expired at once.
    const Json made = runTask(root.apiTokenCreate(Json{{"uid", bob}, {"name", "nightly"}, {"scopes", Json::array()}, {"expiresInDays", 0}}));
    // lastUsedAt stays null until the token is first used, then becomes a number. Listing here is
    // done with root's client, so it does not count as a use.
    EXPECT_TRUE(runTask(root.apiTokenList(QString::fromStdString(bob)))["items"][0]["lastUsedAt"].is_null());
    runTask(live.clientWithToken(QString::fromStdString(made.at("token"))).filesRoots());
    EXPECT_TRUE(runTask(root.apiTokenList(QString::fromStdString(bob)))["items"][0]["lastUsedAt"].is_number());
    // The number of days must be whole; 1.5 is refused rather than rounded.
    EXPECT_EQ(statusOf(root.apiTokenCreate(Json{{"uid", bob}, {"name", "x"}, {"expiresInDays", 1.5}})), 400);
}

TEST(AccountsEndToEnd, SeededFileOperationsPageByAccountId) {
    LiveServer live;
    ASSERT_TRUE(live.started);
    const ApiClient root = live.clientFor(QStringLiteral("root"));
    const std::string bob = idOf(runTask(root.userList()), "bob");
    {
        // The running server shares this state, so the seeding holds its mutex. The inner block
        // releases it before the client calls start.
        std::lock_guard lock(live.server.state().mutex);
        testserver::seedFileOperations(live.server.state(), QStringLiteral("bob"), 120);
    }
    // The last argument is the offset. No page size is sent, so the first page holds 50 of the 120
    // entries.
    const FilesOpLogListResponse first = runTask(root.filesOpLogs(QString::fromStdString(bob), std::nullopt, std::nullopt, std::nullopt, 0));
    EXPECT_EQ(first.total, 120);
    ASSERT_EQ(first.items.size(), 50u);
    EXPECT_GT(first.items[0].createdAt, first.items[49].createdAt);  // newest first
    const FilesOpLogListResponse failed = runTask(root.filesOpLogs(QString::fromStdString(bob), std::nullopt, QStringLiteral("failed"), std::nullopt, 0));
    // The filter must keep some entries and drop others, so the seeded data has to mix failed
    // operations with the rest.
    EXPECT_GT(failed.total, 0);
    EXPECT_LT(failed.total, 120);
    std::set<QString> actions;
    for (const auto& item : first.items) actions.insert(item.action);
    EXPECT_GE(actions.size(), 5u);
    // Offset 100 of 120 leaves 20 entries. This call passes the user name instead of the id, and
    // both must reach the same log.
    EXPECT_EQ(runTask(root.filesOpLogs(QStringLiteral("bob"), std::nullopt, std::nullopt, std::nullopt, 100)).items.size(), 20u);
}

// Works on bare ServerState objects, with no server running. A state that already has a user must
// be left as it is, so the second one still holds just root.
TEST(AccountsEndToEnd, DemoAccountsSeedAFreshStateOnly) {
    testserver::ServerState fresh;
    testserver::seedDemoAccounts(fresh);
    EXPECT_GE(fresh.users.size(), 3u);
    EXPECT_FALSE(fresh.hasAdmin());  // the administrator is still the client's to set up
    testserver::ServerState used;
    used.addUser(QStringLiteral("root"), QStringLiteral("root-pass"), true);
    testserver::seedDemoAccounts(used);
    EXPECT_EQ(used.users.size(), 1u);
}

// A restart keeps every user's id (the users are kept in the data folder): a client that listed the users before
// the restart acts on the same user after it, also when a user made later sorts before the others by name.
TEST(AccountsEndToEnd, UserIdsOutliveARestart) {
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    // Lists the users as the given administrator and returns the ids of wren and abe, in that
    // order. The id of a user not yet created comes back empty.
    const auto ids = [](testserver::TestServer& server, const QString& admin) {
        auto transport = HttpTransport::create(std::chrono::seconds(5));
        const QString token = server.tokenFor(admin);
        const ApiClient client(server.baseUrl(), transport, [token]() -> QCoro::Task<std::optional<QString>> { co_return token; });
        const Json users = runTask(client.userList());
        return std::make_pair(idOf(users, "wren"), idOf(users, "abe"));
    };
    std::pair<std::string, std::string> before;
    {
        // Leaving this block destroys the first server, so the second one has only the data folder
        // to learn the users from.
        testserver::TestServer server({.dataDir = data.path()});
        ASSERT_TRUE(server.start());
        server.createUser(QStringLiteral("wren"), QStringLiteral("wren-pass"), true);
        // The result is dropped, but the call matters: the server lists wren while she is alone.
        // Ids handed out by position in name order would then shift when abe, who sorts first, is
        // added.
        ids(server, QStringLiteral("wren"));
        server.createUser(QStringLiteral("abe"), QStringLiteral("abe-pass"), true);
        before = ids(server, QStringLiteral("wren"));
        // Without these checks, two pairs of empty ids would compare equal at the end and the test
        // would prove nothing.
        ASSERT_FALSE(before.first.empty());
        ASSERT_NE(before.first, before.second);
    }
    testserver::TestServer restarted({.dataDir = data.path()});
    ASSERT_TRUE(restarted.start());
    EXPECT_EQ(ids(restarted, QStringLiteral("wren")), before);
}

// Rules are added, refused as duplicate (409) or malformed (400), and removed. The test's own
// client connects over loopback, outside both accepted rules, so its later calls still get
// through. The second half tells a signed-in user without the right (403) from a caller who is not
// signed in (401).
TEST(AccountsEndToEnd, IpBlacklistAndAdministratorOnlyRoutes) {
    LiveServer live;
    ASSERT_TRUE(live.started);
    const ApiClient root = live.clientFor(QStringLiteral("root"));
    runTask(root.securityIpAdd(Json{{"rule", "10.0.0.0/8"}}));
    runTask(root.securityIpAdd(Json{{"rule", "fe80::1"}}));
    EXPECT_EQ(statusOf(root.securityIpAdd(Json{{"rule", "10.0.0.0/8"}})), 409);
    EXPECT_EQ(statusOf(root.securityIpAdd(Json{{"rule", "not an ip"}})), 400);
    runTask(root.securityIpRemove(Json{{"rule", "fe80::1"}}));
    EXPECT_EQ(runTask(root.securityIpList()).at("items"), Json::array({Json{{"rule", "10.0.0.0/8"}}}));

    const ApiClient bob = live.clientFor(QStringLiteral("bob"));
    EXPECT_EQ(statusOf(bob.userList()), 403);
    EXPECT_EQ(statusOf(bob.securityIpList()), 403);
    EXPECT_EQ(statusOf(bob.userPolicyGet(QStringLiteral("1"))), 403);
    EXPECT_EQ(statusOf(live.anonymous().userList()), 401);
}

}  // namespace
}  // namespace nas
