/*
 * Checks that the client's account, token and IP list calls become the right HTTP requests, with
 * method, path, query and body. The operations stand in a table, and one test passes its rows to
 * expectWire one by one. A second test lets the fake transport answer 403 and expects the call to
 * throw an ApiError.
 */
#include "support/wire_check.h"

namespace nas {
namespace {

using test::callerBody;
using test::kCallerBodyBytes;
using test::WireCase;

// The name of the operation doubles as the name of the case. These rows all send the same caller
// body and expect the same bytes, which shows that the client passes the body on as it got it.
#define POST_CASE(op, path) \
    {#op, WIRE_CALL(op(callerBody())), "POST", path, kCallerBodyBytes}

// A null body belongs to the GET rows. The space in "u 1" is sent as a plus sign, and an empty uid
// still sends the key but without an equals sign. The two record lists send limit=100 although the
// caller gives only a uid.
const WireCase kAccountsCases[] = {
    {"users", WIRE_CALL(userList()), "GET", "/api/v1/accounts/users", nullptr},
    POST_CASE(userCreate, "/api/v1/accounts/users/create"),
    POST_CASE(userUpdate, "/api/v1/accounts/users/update"),
    POST_CASE(userDisable, "/api/v1/accounts/users/disable"),
    POST_CASE(userDelete, "/api/v1/accounts/users/delete"),
    {"policy get", WIRE_CALL(userPolicyGet(QStringLiteral("u 1"))),
     "GET", "/api/v1/accounts/users/policy?uid=u+1", nullptr},
    {"policy get with empty uid", WIRE_CALL(userPolicyGet(QString())),
     "GET", "/api/v1/accounts/users/policy?uid", nullptr},
    POST_CASE(userPolicySet, "/api/v1/accounts/users/policy"),
    POST_CASE(userTotpSetup, "/api/v1/accounts/users/2fa/setup"),
    POST_CASE(userTotpEnable, "/api/v1/accounts/users/2fa/enable"),
    POST_CASE(userTotpDisable, "/api/v1/accounts/users/2fa/disable"),
    {"login records", WIRE_CALL(userLoginRecords(QStringLiteral("7"))),
     "GET", "/api/v1/accounts/users/login-records?uid=7&limit=100", nullptr},
    {"audit logs", WIRE_CALL(userAuditLogs(QStringLiteral("7"))),
     "GET", "/api/v1/accounts/users/audit-logs?uid=7&limit=100", nullptr},
    {"token list", WIRE_CALL(apiTokenList(QStringLiteral("7"))),
     "GET", "/api/v1/accounts/tokens?uid=7", nullptr},
    POST_CASE(apiTokenCreate, "/api/v1/accounts/tokens"),
    POST_CASE(apiTokenRevoke, "/api/v1/accounts/tokens/revoke"),
    {"ip list", WIRE_CALL(securityIpList()), "GET", "/api/v1/security/ip/list", nullptr},
    POST_CASE(securityIpAdd, "/api/v1/security/ip/add"),
    POST_CASE(securityIpRemove, "/api/v1/security/ip/remove"),
};

#undef POST_CASE

TEST(AccountsWire, EveryOperationSendsItsRequest) {
    for (const auto& c : kAccountsCases) test::expectWire(c);
}

TEST(AccountsWire, ForbiddenRaisesApiError) {
    test::FakeClient fake;
    // The answer has to be in place before the call, because runTask does not return until the
    // request is through.
    fake.transport->respond(403, R"({"code":"forbidden","message":"admin only"})");
    try {
        test::runTask(fake.client.userList());
        // Reached only if the call returned normally. The error passes out of the coroutine
        // through runTask into the catch below.
        FAIL() << "no error";
    } catch (const ApiError& e) {
        EXPECT_TRUE(e.isForbidden());
        EXPECT_TRUE(e.toString().contains(QStringLiteral("403"))) << e.toString().toStdString();
    }
}

}  // namespace
}  // namespace nas
