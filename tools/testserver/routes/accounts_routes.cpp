// Accounts and security: users, access policies, two-factor sign-in, sign-in records, the audit log, API tokens
// and the IP blacklist.
#include "testserver/router.h"
#include "testserver/tokens.h"
#include "testserver/totp.h"

#include <QRegularExpression>

#include <algorithm>

namespace testserver {
namespace {

struct ApiToken {
    std::string id;
    QString owner;
    QString secret;  // never listed; shown once when made
    Json record;     // what the token list shows
};

struct AccountsBook {
    std::map<QString, std::string> ids;  // user name -> stable id
    std::int64_t nextId = 0;
    std::map<QString, Json> profiles;  // user name -> {phone, remark, scopes}
    std::map<QString, Json> policies;  // user name -> {allowedApps, paths}
    std::vector<Json> audit;
    std::vector<ApiToken> tokens;
    std::vector<std::string> ipRules;
};

std::string text(const Json& body, const char* key) {
    const auto it = body.find(key);
    if (it == body.end() || it->is_null()) return {};
    return it->is_string() ? it->get<std::string>() : it->dump();
}

AccountsBook& bookOf(RouteContext& c) {
    AccountsBook& book = c.state.slot<AccountsBook>();
    for (const auto& [name, user] : c.state.users)
        if (!book.ids.count(name)) book.ids[name] = std::to_string(++book.nextId);
    return book;
}

QString nameOfId(RouteContext& c, const std::string& id) {
    for (const auto& [name, userId] : bookOf(c).ids)
        if (userId == id && c.state.users.count(name)) return name;
    c.fail(404, "not_found", "no such user");
    return {};
}

// The user named by an id that the signed-in user may manage: their own account, or any as an administrator.
QString manageableUser(RouteContext& c, const std::string& id) {
    const QString name = nameOfId(c, id);
    if (name != c.user->name && !c.user->admin) c.fail(403, "forbidden", "administrator rights are needed");
    return name;
}

void audit(RouteContext& c, const QString& subject, const char* type, const Json& detail = Json::object()) {
    AccountsBook& book = bookOf(c);
    book.audit.push_back({{"id", std::to_string(book.audit.size() + 1)}, {"uid", book.ids[subject]}, {"type", type},
                          {"username", c.user->name.toStdString()}, {"ip", "127.0.0.1"}, {"detail", detail.dump()},
                          {"createdAt", nowSeconds()}});
}

bool isApiToken(const AccountsBook& book, const QString& token) {
    return std::any_of(book.tokens.begin(), book.tokens.end(), [&](const ApiToken& t) { return t.secret == token; });
}

// Sign-ins are the session tokens the server issued (API tokens aside), newest first.
std::vector<Json> loginRecords(RouteContext& c, const QString& name) {
    AccountsBook& book = bookOf(c);
    std::vector<Json> out;
    for (const auto& [token, owner] : c.state.tokens)
        if (owner.first == name && !isApiToken(book, token))
            out.push_back({{"type", "login"}, {"username", name.toStdString()}, {"ip", "127.0.0.1"}, {"detail", ""},
                           {"createdAt", owner.second - c.state.tokenLifetimeSeconds}});
    std::sort(out.begin(), out.end(), [](const Json& a, const Json& b) { return a["createdAt"] > b["createdAt"]; });
    return out;
}

Json userJson(RouteContext& c, const QString& name, const User& user) {
    AccountsBook& book = bookOf(c);
    const Json profile = book.profiles.count(name) ? book.profiles[name] : Json::object();
    const auto logins = loginRecords(c, name);
    return {{"id", book.ids[name]},
            {"username", name.toStdString()},
            {"role", user.admin ? "admin" : "user"},
            {"disabled", user.disabled},
            {"totpEnabled", user.totpEnabled},
            {"scopes", profile.value("scopes", user.admin ? Json::array({"admin"}) : Json::array())},
            {"phone", profile.value("phone", "")},
            {"remark", profile.value("remark", "")},
            {"lastLoginAt", logins.empty() ? Json(nullptr) : logins.front()["createdAt"]}};
}

void dropSessions(RouteContext& c, const QString& name) {
    for (auto it = c.state.tokens.begin(); it != c.state.tokens.end();) {
        if (it->second.first == name) it = c.state.tokens.erase(it);
        else ++it;
    }
}

void keepProfile(RouteContext& c, const QString& name, const Json& body) {
    Json& profile = bookOf(c).profiles[name];
    if (!profile.is_object()) profile = Json::object();
    for (const char* key : {"phone", "remark", "scopes"})
        if (body.contains(key)) profile[key] = body[key];
}

bool grantsAdmin(const Json& body) {
    const auto scopes = body.find("scopes");
    if (scopes == body.end() || !scopes->is_array()) return false;
    return std::any_of(scopes->begin(), scopes->end(), [](const Json& s) { return s == "admin" || s == "*"; });
}

void renameUser(RouteContext& c, const QString& from, const QString& to) {
    if (c.state.users.count(to)) c.fail(409, "conflict", "the user name is taken");
    auto node = c.state.users.extract(from);
    node.key() = to;
    node.mapped().name = to;
    c.state.users.insert(std::move(node));
    for (auto& [token, owner] : c.state.tokens)
        if (owner.first == from) owner.first = to;
    AccountsBook& book = bookOf(c);
    for (auto* table : {&book.profiles, &book.policies})
        if (table->count(from)) {
            (*table)[to] = (*table)[from];
            table->erase(from);
        }
    book.ids[to] = book.ids[from];
    book.ids.erase(from);
    for (auto& t : book.tokens)
        if (t.owner == from) t.owner = to;
}

std::size_t limitOf(RouteContext& c) { return std::size_t(std::clamp<std::int64_t>(c.queryInt("limit", 100), 1, 1000)); }

// An IPv4 address or CIDR block, or an IPv6 one.
bool isIpRule(const std::string& rule) {
    static const QRegularExpression v4(QStringLiteral(R"(^((25[0-5]|2[0-4]\d|1?\d?\d)\.){3}(25[0-5]|2[0-4]\d|1?\d?\d)(/([0-9]|[12]\d|3[0-2]))?$)"));
    static const QRegularExpression v6(QStringLiteral(R"(^[0-9A-Fa-f:]*:[0-9A-Fa-f:.]*(/(\d|[1-9]\d|1[01]\d|12[0-8]))?$)"));
    const QString r = QString::fromStdString(rule);
    return v4.match(r).hasMatch() || v6.match(r).hasMatch();
}

}  // namespace

TESTSERVER_ROUTES(accounts) {
    router.get("/api/v1/accounts/users", [](RouteContext& c) {
        Json items = Json::array();
        for (const auto& [name, user] : c.state.users) items.push_back(userJson(c, name, user));
        c.json({{"items", items}});
    }, Access::Admin);

    router.post("/api/v1/accounts/users/create", [](RouteContext& c) {
        const Json body = c.body();
        const QString name = QString::fromStdString(text(body, "username")).trimmed();
        const QString password = QString::fromStdString(text(body, "password"));
        if (name.isEmpty() || name.contains(QLatin1Char('/')) || password.size() < 4)
            c.fail(400, "bad_request", "a user name and a password of 4 or more characters are required");
        if (c.state.users.count(name)) c.fail(409, "conflict", "the user name is taken");
        c.state.addUser(name, password, grantsAdmin(body));
        keepProfile(c, name, body);
        audit(c, name, "user_create", {{"username", name.toStdString()}});
        c.state.save();
        c.json({{"ok", true}, {"user", userJson(c, name, c.state.users[name])}});
    }, Access::Admin);

    router.post("/api/v1/accounts/users/update", [](RouteContext& c) {
        const Json body = c.body();
        QString name = nameOfId(c, text(body, "id"));
        const QString wanted = QString::fromStdString(text(body, "username")).trimmed();
        if (!wanted.isEmpty() && wanted != name) {
            renameUser(c, name, wanted);
            name = wanted;
        }
        User& user = c.state.users[name];
        const QString password = QString::fromStdString(text(body, "password"));
        if (!password.isEmpty()) {
            if (password.size() < 4) c.fail(400, "bad_request", "a password has 4 or more characters");
            c.state.setPassword(user, password);
        }
        if (body.contains("scopes") && name != c.user->name) user.admin = grantsAdmin(body);
        keepProfile(c, name, body);
        audit(c, name, "user_update", {{"username", name.toStdString()}});
        c.state.save();
        c.json({{"ok", true}, {"user", userJson(c, name, user)}});
    }, Access::Admin);

    router.post("/api/v1/accounts/users/disable", [](RouteContext& c) {
        const Json body = c.body();
        const QString name = nameOfId(c, text(body, "id"));
        if (name == c.user->name) c.fail(400, "bad_request", "you cannot disable your own account");
        User& user = c.state.users[name];
        user.disabled = body.value("disabled", true);
        if (user.disabled) dropSessions(c, name);
        audit(c, name, "user_update", {{"disabled", user.disabled}});
        c.state.save();
        c.json({{"ok", true}, {"disabled", user.disabled}});
    }, Access::Admin);

    router.post("/api/v1/accounts/users/delete", [](RouteContext& c) {
        const QString name = nameOfId(c, text(c.body(), "id"));
        if (name == c.user->name) c.fail(400, "bad_request", "you cannot delete your own account");
        audit(c, name, "user_delete", {{"username", name.toStdString()}});
        dropSessions(c, name);
        c.state.users.erase(name);
        c.state.save();
        c.json({{"ok", true}});
    }, Access::Admin);

    router.get("/api/v1/accounts/users/policy", [](RouteContext& c) {
        const std::string uid = c.query("uid");
        const QString name = nameOfId(c, uid);
        AccountsBook& book = bookOf(c);
        const Json policy = book.policies.count(name) ? book.policies[name] : Json{{"allowedApps", nullptr}, {"paths", Json::array()}};
        c.json({{"uid", uid}, {"allowedApps", policy["allowedApps"]}, {"paths", policy["paths"]}});
    }, Access::Admin);

    router.post("/api/v1/accounts/users/policy", [](RouteContext& c) {
        const Json body = c.body();
        const QString name = nameOfId(c, text(body, "uid"));
        Json apps = body.value("allowedApps", Json(nullptr));
        if (!apps.is_null() && !apps.is_array()) c.fail(400, "bad_request", "allowedApps is a list or null");
        Json paths = Json::array();
        if (body.contains("paths") && body["paths"].is_array())
            for (const auto& rule : body["paths"])
                if (rule.is_object() && !text(rule, "path").empty())
                    paths.push_back({{"path", text(rule, "path")}, {"access", text(rule, "access") == "rw" ? "rw" : "ro"}});
        bookOf(c).policies[name] = {{"allowedApps", apps}, {"paths", paths}};
        audit(c, name, "policy_update");
        c.json({{"ok", true}, {"uid", text(body, "uid")}, {"allowedApps", apps}, {"paths", paths}});
    }, Access::Admin);

    router.post("/api/v1/accounts/users/2fa/setup", [](RouteContext& c) {
        const QString name = manageableUser(c, text(c.body(), "id"));
        User& user = c.state.users[name];
        if (user.totpEnabled) c.fail(409, "conflict", "two-factor sign-in is on; turn it off first");
        user.totpSecret = newTotpSecret();
        c.state.save();
        c.json({{"secret", user.totpSecret.toStdString()},
                {"uri", totpUri(QStringLiteral("VidiZovOs"), name, user.totpSecret).toStdString()}});
    });

    router.post("/api/v1/accounts/users/2fa/enable", [](RouteContext& c) {
        const Json body = c.body();
        const QString name = manageableUser(c, text(body, "id"));
        User& user = c.state.users[name];
        if (user.totpSecret.isEmpty()) c.fail(400, "totp_not_setup", "set up two-factor sign-in first");
        if (!totpMatches(user.totpSecret, QString::fromStdString(text(body, "code")), nowSeconds()))
            c.fail(400, "totp_invalid", "wrong one-time code");
        user.totpEnabled = true;
        audit(c, name, "2fa_enable");
        c.state.save();
        c.json({{"ok", true}, {"totpEnabled", true}});
    });

    router.post("/api/v1/accounts/users/2fa/disable", [](RouteContext& c) {
        const QString name = manageableUser(c, text(c.body(), "id"));
        User& user = c.state.users[name];
        user.totpEnabled = false;
        user.totpSecret.clear();
        audit(c, name, "2fa_disable");
        c.state.save();
        c.json({{"ok", true}, {"totpEnabled", false}});
    });

    router.get("/api/v1/accounts/users/login-records", [](RouteContext& c) {
        const QString name = nameOfId(c, c.query("uid"));
        const auto records = loginRecords(c, name);
        Json items = Json::array();
        for (std::size_t i = 0; i < records.size() && i < limitOf(c); ++i) items.push_back(records[i]);
        c.json({{"items", items}});
    }, Access::Admin);

    router.get("/api/v1/accounts/users/audit-logs", [](RouteContext& c) {
        const std::string uid = c.query("uid");
        Json items = Json::array();
        const auto& audit = bookOf(c).audit;
        for (auto it = audit.rbegin(); it != audit.rend() && items.size() < limitOf(c); ++it)
            if (uid.empty() || (*it)["uid"] == uid) items.push_back(*it);
        c.json({{"items", items}});
    }, Access::Admin);

    router.get("/api/v1/accounts/tokens", [](RouteContext& c) {
        const QString name = manageableUser(c, c.query("uid"));
        Json items = Json::array();
        for (const auto& t : bookOf(c).tokens)
            if (t.owner == name) items.push_back(t.record);
        c.json({{"items", items}});
    });

    router.post("/api/v1/accounts/tokens", [](RouteContext& c) {
        const Json body = c.body();
        const QString name = manageableUser(c, text(body, "uid"));
        const std::string label = text(body, "name");
        if (label.empty()) c.fail(400, "bad_request", "a token needs a name");
        const std::int64_t days = body.value("expiresInDays", std::int64_t(0));
        if (days < 0) c.fail(400, "bad_request", "expiresInDays cannot be negative");
        const std::int64_t now = nowSeconds();
        const std::int64_t expiresAt = days > 0 ? now + days * 86400 : 0;
        const QString secret = makeToken(name, days > 0 ? expiresAt : now + 100LL * 365 * 86400) + QStringLiteral(".api");
        c.state.tokens[secret] = {name, days > 0 ? expiresAt : now + 100LL * 365 * 86400};
        AccountsBook& book = bookOf(c);
        const std::string id = "tok-" + std::to_string(book.tokens.size() + 1);
        Json record = {{"id", id}, {"uid", book.ids[name]}, {"name", label}, {"scopes", body.value("scopes", Json::array())},
                       {"createdAt", now}, {"lastUsedAt", nullptr}, {"revoked", false}};
        if (days > 0) record["expiresAt"] = expiresAt;
        book.tokens.push_back({id, name, secret, record});
        c.json({{"ok", true}, {"token", secret.toStdString()}, {"item", record}});
    });

    router.post("/api/v1/accounts/tokens/revoke", [](RouteContext& c) {
        const Json body = c.body();
        AccountsBook& book = bookOf(c);
        const auto it = std::find_if(book.tokens.begin(), book.tokens.end(), [&](const ApiToken& t) { return t.id == text(body, "id"); });
        if (it == book.tokens.end()) c.fail(404, "not_found", "no such token");
        if (it->owner != c.user->name && !c.user->admin) c.fail(403, "forbidden", "not your token");
        it->record["revoked"] = true;
        c.state.tokens.erase(it->secret);
        c.json({{"ok", true}});
    });

    router.get("/api/v1/security/ip/list", [](RouteContext& c) {
        Json items = Json::array();
        for (const auto& rule : bookOf(c).ipRules) items.push_back({{"rule", rule}});
        c.json({{"items", items}});
    }, Access::Admin);

    router.post("/api/v1/security/ip/add", [](RouteContext& c) {
        const std::string rule = QString::fromStdString(text(c.body(), "rule")).trimmed().toStdString();
        if (!isIpRule(rule)) c.fail(400, "bad_rule", "a rule is an IP address or a CIDR block");
        auto& rules = bookOf(c).ipRules;
        if (std::find(rules.begin(), rules.end(), rule) != rules.end()) c.fail(409, "conflict", "the rule exists");
        rules.push_back(rule);
        c.json({{"ok", true}, {"rule", rule}});
    }, Access::Admin);

    router.post("/api/v1/security/ip/remove", [](RouteContext& c) {
        const std::string rule = text(c.body(), "rule");
        auto& rules = bookOf(c).ipRules;
        const auto it = std::find(rules.begin(), rules.end(), rule);
        if (it == rules.end()) c.fail(404, "not_found", "no such rule");
        rules.erase(it);
        c.json({{"ok", true}});
    }, Access::Admin);
}

}  // namespace testserver
