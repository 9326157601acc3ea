// Accounts and security: users, access policies, two-factor sign-in, sign-in records, the audit log, API tokens
// and the IP blacklist.
#include "testserver/routes/accounts_book.h"

#include "testserver/file_tree.h"
#include "testserver/kept_state.h"
#include "testserver/router.h"
#include "testserver/tokens.h"
#include "testserver/totp.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstdlib>

namespace testserver {
namespace {

// A token made for scripts. Its secret is also a key in ServerState::tokens, beside the session
// tokens; revoking removes that key but leaves this entry, so the list still shows it.
struct ApiToken {
    std::string id;
    QString owner;
    QString secret;  // never listed; shown once when made
    Json record;     // what the token list shows
};

// A refused sign-in. Successful ones have no record of their own: loginRecords works them out from
// the session tokens.
struct SignInRecord {
    QString user;
    std::string type;
    std::string ip;
    std::string detail;
    std::int64_t at = 0;
};

// The accounts state beyond ServerState::users. Most tables are keyed by user name, so a rename
// has to move their entries. Ids survive a restart through state.store, and profiles, policies and
// address rules through the registration at the end; the audit log, tokens and failed sign-ins
// last for the run.
struct AccountsBook {
    std::map<QString, std::string> ids;  // user name -> stable id
    std::int64_t nextId = 0;
    std::map<QString, Json> profiles;  // user name -> {phone, remark, scopes}
    std::map<QString, Json> policies;  // user name -> {allowedApps, paths}
    std::vector<Json> audit;
    std::vector<ApiToken> tokens;
    std::vector<std::string> ipRules;
    std::vector<SignInRecord> failedSignIns;
};

// Lets a client send an id as a string or a number: "7" and 7 both give "7". A missing or null
// value gives an empty string, which callers treat as not given.
std::string textOrDump(const Json& body, const char* key) {
    const auto it = body.find(key);
    if (it == body.end() || it->is_null()) return {};
    return it->is_string() ? it->get<std::string>() : it->dump();
}

// The users' ids are kept with the users in the data folder: after a restart each user has the id it had before, as on
// a real server, so that a client that listed the users before names the same user after it.
constexpr char kKeptIds[] = "accountIds";

// The way to the book for all code here: it also gives an id to each user that lacks one, so
// callers can read book.ids for any existing user right after the call.
AccountsBook& bookOf(ServerState& state) {
    AccountsBook& book = state.slot<AccountsBook>();
    Json& kept = state.store[kKeptIds];
    if (!kept.is_object()) kept = Json::object();
    // An empty table means the first use in this run, so the ids from the data folder are read
    // before new ones are handed out.
    if (book.ids.empty())
        for (const auto& [name, id] : kept.items()) {
            if (!id.is_string()) continue;
            book.ids[QString::fromStdString(name)] = id.get<std::string>();
            // Counting goes on from the highest kept id. With 1 and 4 kept, nextId becomes 4 and
            // the next new user gets 5.
            book.nextId = std::max<std::int64_t>(book.nextId, std::atoll(id.get<std::string>().c_str()));
        }
    bool added = false;
    for (const auto& [name, user] : state.users)
        if (!book.ids.count(name)) {
            book.ids[name] = std::to_string(++book.nextId);
            kept[name.toStdString()] = book.ids[name];
            added = true;
        }
    // Both tables are complete before the save. The accounts save function at the end calls bookOf
    // again, and then finds nothing to add, so it does not save in turn.
    if (added) state.save();
    return book;
}

AccountsBook& bookOf(RouteContext& c) { return bookOf(c.state); }

QString nameOfId(RouteContext& c, const std::string& id) {
    // An id stays in the book after its user is deleted, so the user must also still exist for the
    // id to count.
    for (const auto& [name, userId] : bookOf(c).ids)
        if (userId == id && c.state.users.count(name)) return name;
    // fail throws; the return after it is there only to give the function a value on every path.
    c.fail(404, "not_found", "no such user");
    return {};
}

// The user named by an id that the signed-in user may manage: their own account, or any as an administrator.
QString manageableUser(RouteContext& c, const std::string& id) {
    const QString name = nameOfId(c, id);
    if (name != c.user->name && !c.user->admin) c.fail(403, "forbidden", "administrator rights are needed");
    return name;
}

// Adds an entry about `subject`, done by the signed-in user: uid is the account acted on, username
// the one acting. After a rename, pass the new name, since the old one has no id any more. The
// detail is stored as JSON text, not as an object.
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
    // A session token stores its owner and its end, so the sign-in time is the end less the token
    // lifetime: an end of 1,003,600 with a lifetime of 3,600 gives 1,000,000. A session removed
    // from state.tokens therefore drops out of the records too.
    AccountsBook& book = bookOf(c);
    std::vector<Json> out;
    for (const auto& [token, owner] : c.state.tokens)
        if (owner.first == name && !isApiToken(book, token))
            out.push_back({{"type", "login"}, {"username", name.toStdString()}, {"ip", "127.0.0.1"}, {"detail", ""},
                           {"createdAt", owner.second - c.state.tokenLifetimeSeconds}});
    for (const SignInRecord& r : book.failedSignIns)
        if (r.user == name)
            out.push_back({{"type", r.type}, {"username", name.toStdString()}, {"ip", r.ip}, {"detail", r.detail}, {"createdAt", r.at}});
    // The sources are appended one after the other, so the order by time is made here; at equal
    // times sessions stay ahead of failures.
    std::stable_sort(out.begin(), out.end(), [](const Json& a, const Json& b) { return a["createdAt"] > b["createdAt"]; });
    return out;
}

Json userJson(RouteContext& c, const QString& name, const User& user) {
    AccountsBook& book = bookOf(c);
    // Looks before it reads, since operator[] would add an empty profile for a user who has none.
    const Json profile = book.profiles.count(name) ? book.profiles[name] : Json::object();
    std::vector<Json> logins = loginRecords(c, name);
    // Refused attempts are in the same list and would otherwise count as the last sign-in. What is
    // left is newest first, so the front one is the last; with none left the answer holds null.
    std::erase_if(logins, [](const Json& r) { return r["type"] != "login"; });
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

// Removes each entry of the user from state.tokens. API tokens sit in the same map, so their
// entries go with the sessions.
void dropSessions(RouteContext& c, const QString& name) {
    for (auto it = c.state.tokens.begin(); it != c.state.tokens.end();) {
        // erase returns the next iterator; stepping an erased one would be undefined.
        if (it->second.first == name) it = c.state.tokens.erase(it);
        else ++it;
    }
}

// Only the keys present in the body are replaced, so an update that sends just a phone number
// leaves the remark and scopes as they were.
void keepProfile(RouteContext& c, const QString& name, const Json& body) {
    Json& profile = bookOf(c).profiles[name];
    if (!profile.is_object()) profile = Json::object();
    for (const char* key : {"phone", "remark", "scopes"})
        if (body.contains(key)) profile[key] = body[key];
}

// Administrator rights come from the scopes: "admin" or "*" in the list grants them, while a
// missing list or a value of another type does not.
bool grantsAdmin(const Json& body) {
    const auto scopes = body.find("scopes");
    if (scopes == body.end() || !scopes->is_array()) return false;
    return std::any_of(scopes->begin(), scopes->end(), [](const Json& s) { return s == "admin" || s == "*"; });
}

// Moves an account to a new name while its id stays the same. The check for a taken name comes
// first, before anything has changed.
void renameUser(RouteContext& c, const QString& from, const QString& to) {
    if (c.state.users.count(to)) c.fail(409, "conflict", "the user name is taken");
    // A map key cannot be changed in place; extracting the node allows it without copying the
    // user. The name inside the user has to change along with the key.
    auto node = c.state.users.extract(from);
    node.key() = to;
    node.mapped().name = to;
    c.state.users.insert(std::move(node));
    for (auto& [token, owner] : c.state.tokens)
        if (owner.first == from) owner.first = to;
    // The new name is already among the users here, so bookOf gives it a fresh id unless it had
    // one before. The old id overwrites that below.
    AccountsBook& book = bookOf(c);
    for (auto* table : {&book.profiles, &book.policies})
        if (table->count(from)) {
            (*table)[to] = (*table)[from];
            table->erase(from);
        }
    book.ids[to] = book.ids[from];
    book.ids.erase(from);
    // The kept table has to follow, or after a restart the new name would be missing from it and
    // get a different id.
    Json& kept = c.state.store[kKeptIds];
    kept[to.toStdString()] = book.ids[to];
    kept.erase(from.toStdString());
    for (auto& t : book.tokens)
        if (t.owner == from) t.owner = to;
}

// The number of entries a list route returns: 100 by default, with 0 raised to 1 and 5000 lowered
// to 1000. Text that is not an integer is a 400 from queryInt.
std::size_t limitOf(RouteContext& c) { return std::size_t(std::clamp<std::int64_t>(c.queryInt("limit", 100), 1, 1000)); }

// An IPv4 address or CIDR block, or an IPv6 one.
bool isIpRule(const std::string& rule) {
    // Each of the four parts is 0 to 255, so 256 fails; the optional prefix length is 0 to 32, so
    // /24 passes and /33 does not.
    static const QRegularExpression v4(QStringLiteral(R"(^((25[0-5]|2[0-4]\d|1?\d?\d)\.){3}(25[0-5]|2[0-4]\d|1?\d?\d)(/([0-9]|[12]\d|3[0-2]))?$)"));
    // At least one colon is required, which keeps plain IPv4 text out. Dots are allowed after it
    // for addresses that end in IPv4 form, and the prefix length goes up to 128.
    static const QRegularExpression v6(QStringLiteral(R"(^[0-9A-Fa-f:]*:[0-9A-Fa-f:.]*(/(\d|[1-9]\d|1[01]\d|12[0-8]))?$)"));
    const QString r = QString::fromStdString(rule);
    return v4.match(r).hasMatch() || v6.match(r).hasMatch();
}

// Makes a token and enters it in both places: state.tokens under its secret, and the book for
// listing. The returned reference points into a vector, so it holds only until the next token is
// added.
ApiToken& addApiToken(ServerState& state, const QString& name, const std::string& label, const Json& scopes, std::int64_t days) {
    const std::int64_t now = nowSeconds();
    // state.tokens needs an end for each entry, so a token without one gets about a hundred years.
    // 30 days add 2,592,000 seconds.
    const std::int64_t expiresAt = days > 0 ? now + days * 86400 : now + 100LL * 365 * 86400;
    const QString secret = makeToken(name, expiresAt) + QStringLiteral(".api");
    state.tokens[secret] = {name, expiresAt};
    AccountsBook& book = bookOf(state);
    // Revoked tokens stay in the vector, so its size only grows and the number is not used twice:
    // after two tokens comes "tok-3".
    const std::string id = "tok-" + std::to_string(book.tokens.size() + 1);
    Json record = {{"id", id}, {"uid", book.ids[name]}, {"name", label}, {"scopes", scopes}, {"createdAt", now}, {"lastUsedAt", nullptr}, {"revoked", false}};
    if (days > 0) record["expiresAt"] = expiresAt;
    book.tokens.push_back({id, name, secret, record});
    return book.tokens.back();
}

}  // namespace

std::string accountIdOf(ServerState& state, const QString& name) { return bookOf(state).ids[name]; }

// The same lookup as nameOfId, for callers that have no request to fail: a deleted or unknown id
// gives nullopt instead of a 404.
std::optional<QString> accountNameOf(ServerState& state, const std::string& id) {
    for (const auto& [name, userId] : bookOf(state).ids)
        if (userId == id && state.users.count(name)) return name;
    return std::nullopt;
}

void recordFailedSignIn(ServerState& state, const QString& name, const std::string& ip, const std::string& detail) {
    // A mistyped name has no account to list the attempt under, so it is dropped.
    if (!state.users.count(name)) return;
    bookOf(state).failedSignIns.push_back({name, "login_failed", ip, detail, nowSeconds()});
}

void seedFileOperations(ServerState& state, const QString& user, int count) {
    static const char* const actions[] = {"upload", "download", "rename", "mkdir", "move", "copy", "trash", "restore", "delete", "empty"};
    FileTree& tree = state.slot<FileTree>();
    const std::int64_t now = nowSeconds();
    const std::string name = user.toStdString();
    // Counts down so that the oldest entry is logged first and the newest last. With a count of
    // 130, the first is i = 129: action "empty" (129 % 10 is 9), failed (129 % 7 is 3), dated
    // 77,400 seconds ago.
    for (int i = count - 1; i >= 0; --i) {
        const std::string action = actions[i % 10];
        const bool failed = i % 7 == 3;
        const std::string path = "/home/" + name + "/notes/entry-" + std::to_string(i) + ".txt";
        tree.log(name, action, failed ? "failed" : "ok", path, failed ? "permission denied" : (action == "rename" ? "{\"to\":\"renamed.txt\"}" : "{}"));
        // Replaces the time of the entry just logged; this relies on log appending to the end of
        // opLogs.
        tree.opLogs.back().createdAt = now - std::int64_t(i) * 600;
    }
}

void seedApiToken(ServerState& state, const QString& user, const std::string& label, std::int64_t days) {
    addApiToken(state, user, label, Json::array({"*"}), days);
}

void seedDemoAccounts(ServerState& state) {
    // A data folder from an earlier run already has users, and seeding again would overwrite their
    // changes.
    if (!state.users.empty()) return;
    struct Demo {
        const char* name;
        const char* phone;
        const char* remark;
        Json scopes;
    };
    const Demo demos[] = {
        {"juniper", "555-0101", "family photos", Json::array({"photo:read", "photo:write", "files:read"})},
        {"orrin", "", "media room", Json::array({"video:read", "music:read"})},
        {"tavi", "555-0147", "", Json::array({"*"})},
        {"wenlo", "", "guest", Json::array({"files:read"})},
    };
    AccountsBook& book = bookOf(state);
    for (const Demo& d : demos) {
        const QString name = QLatin1String(d.name);
        state.addUser(name, QStringLiteral("demo-pass-1"), false);
        book.profiles[name] = {{"phone", d.phone}, {"remark", d.remark}, {"scopes", d.scopes}};
    }
    state.users[QStringLiteral("wenlo")].disabled = true;
    book.policies[QStringLiteral("orrin")] = {{"allowedApps", Json::array({"video", "music"})},
                                               {"paths", Json::array({{{"path", "/share/movies"}, {"access", "ro"}}})}};
    addApiToken(state, QStringLiteral("juniper"), "photo backup script", Json::array({"photo:write"}), 30);
    addApiToken(state, QStringLiteral("orrin"), "living-room player", Json::array({"video:read", "music:read"}), 0);
    // Has to follow the loop that adds the users, as attempts for unknown names are ignored.
    recordFailedSignIn(state, QStringLiteral("juniper"), "127.0.0.1", "wrong password");
    recordFailedSignIn(state, QStringLiteral("tavi"), "127.0.0.1", "wrong one-time code");
    book.ipRules = {"203.0.113.9", "198.51.100.0/24"};
    seedFileOperations(state, QStringLiteral("juniper"), 130);
    state.save();
}

// Routes name an account by its id, and nameOfId turns that into the user name the tables use.
// Those without Access::Admin are open to ordinary users and check ownership themselves, through
// manageableUser or, for revoking, against the token's owner. fail throws, so code after a check
// can rely on it.
TESTSERVER_ROUTES(accounts) {
    router.get("/api/v1/accounts/users", [](RouteContext& c) {
        Json items = Json::array();
        for (const auto& [name, user] : c.state.users) items.push_back(userJson(c, name, user));
        c.json({{"items", items}});
    }, Access::Admin);

    router.post("/api/v1/accounts/users/create", [](RouteContext& c) {
        const Json body = c.body();
        const QString name = QString::fromStdString(textOrDump(body, "username")).trimmed();
        const QString password = QString::fromStdString(textOrDump(body, "password"));
        // The name becomes a folder name under /home, so a slash in it would split the path.
        if (name.isEmpty() || name.contains(QLatin1Char('/')) || password.size() < 4)
            c.fail(400, "bad_request", "a user name and a password of 4 or more characters are required");
        if (c.state.users.count(name)) c.fail(409, "conflict", "the user name is taken");
        c.state.addUser(name, password, grantsAdmin(body));
        // The user must exist by now: bookOf, called in here, gives ids only to names found in
        // state.users.
        keepProfile(c, name, body);
        audit(c, name, "user_create", {{"username", name.toStdString()}});
        c.state.save();
        c.json({{"ok", true}, {"user", userJson(c, name, c.state.users[name])}});
    }, Access::Admin);

    router.post("/api/v1/accounts/users/update", [](RouteContext& c) {
        const Json body = c.body();
        QString name = nameOfId(c, textOrDump(body, "id"));
        const QString wanted = QString::fromStdString(textOrDump(body, "username")).trimmed();
        // A blank or unchanged name means no rename, so a client may send the whole form back.
        if (!wanted.isEmpty() && wanted != name) {
            renameUser(c, name, wanted);
            name = wanted;
        }
        // Looked up after the rename, under the name that now holds the account; operator[] with
        // the old one would create an empty user.
        User& user = c.state.users[name];
        const QString password = QString::fromStdString(textOrDump(body, "password"));
        if (!password.isEmpty()) {
            if (password.size() < 4) c.fail(400, "bad_request", "a password has 4 or more characters");
            c.state.setPassword(user, password);
        }
        // Administrators cannot change their own rights here, so they cannot lock themselves out
        // by accident. Without scopes in the body the rights stay as they are.
        if (body.contains("scopes") && name != c.user->name) user.admin = grantsAdmin(body);
        keepProfile(c, name, body);
        audit(c, name, "user_update", {{"username", name.toStdString()}});
        c.state.save();
        c.json({{"ok", true}, {"user", userJson(c, name, user)}});
    }, Access::Admin);

    router.post("/api/v1/accounts/users/disable", [](RouteContext& c) {
        const Json body = c.body();
        const QString name = nameOfId(c, textOrDump(body, "id"));
        if (name == c.user->name) c.fail(400, "bad_request", "you cannot disable your own account");
        User& user = c.state.users[name];
        // A body without the key disables the account; enabling it again takes an explicit false.
        user.disabled = body.value("disabled", true);
        if (user.disabled) dropSessions(c, name);
        audit(c, name, "user_update", {{"disabled", user.disabled}});
        c.state.save();
        c.json({{"ok", true}, {"disabled", user.disabled}});
    }, Access::Admin);

    router.post("/api/v1/accounts/users/delete", [](RouteContext& c) {
        const QString name = nameOfId(c, textOrDump(c.body(), "id"));
        if (name == c.user->name) c.fail(400, "bad_request", "you cannot delete your own account");
        audit(c, name, "user_delete", {{"username", name.toStdString()}});
        dropSessions(c, name);
        // The id stays in the book; from here on nameOfId answers 404 for it because the user is
        // gone.
        c.state.users.erase(name);
        c.state.save();
        c.json({{"ok", true}});
    }, Access::Admin);

    router.get("/api/v1/accounts/users/policy", [](RouteContext& c) {
        const std::string uid = c.query("uid");
        const QString name = nameOfId(c, uid);
        AccountsBook& book = bookOf(c);
        // Without a stored policy allowedApps is null, which is not the same as an empty list; the
        // route below accepts and stores both.
        const Json policy = book.policies.count(name) ? book.policies[name] : Json{{"allowedApps", nullptr}, {"paths", Json::array()}};
        c.json({{"uid", uid}, {"allowedApps", policy["allowedApps"]}, {"paths", policy["paths"]}});
    }, Access::Admin);

    router.post("/api/v1/accounts/users/policy", [](RouteContext& c) {
        const Json body = c.body();
        const QString name = nameOfId(c, textOrDump(body, "uid"));
        Json apps = body.value("allowedApps", Json(nullptr));
        if (!apps.is_null() && !apps.is_array()) c.fail(400, "bad_request", "allowedApps is a list or null");
        // Entries without a path are skipped, and any access other than "rw" is stored as "ro", so
        // a misspelt value gives the narrower right. The new policy replaces the old one whole:
        // leaving out paths clears them.
        Json paths = Json::array();
        if (body.contains("paths") && body["paths"].is_array())
            for (const auto& rule : body["paths"])
                if (rule.is_object() && !textOrDump(rule, "path").empty())
                    paths.push_back({{"path", textOrDump(rule, "path")}, {"access", textOrDump(rule, "access") == "rw" ? "rw" : "ro"}});
        bookOf(c).policies[name] = {{"allowedApps", apps}, {"paths", paths}};
        audit(c, name, "policy_update");
        c.json({{"ok", true}, {"uid", textOrDump(body, "uid")}, {"allowedApps", apps}, {"paths", paths}});
    }, Access::Admin);

    router.post("/api/v1/accounts/users/2fa/setup", [](RouteContext& c) {
        const QString name = manageableUser(c, textOrDump(c.body(), "id"));
        User& user = c.state.users[name];
        // A new secret would make the codes of the user's authenticator app stop matching while
        // sign-in still asks for them.
        if (user.totpEnabled) c.fail(409, "conflict", "two-factor sign-in is on; turn it off first");
        // Only stored for now. Two-factor sign-in goes on in the enable route, once a code shows
        // that the user's app has the secret.
        user.totpSecret = newTotpSecret();
        c.state.save();
        c.json({{"secret", user.totpSecret.toStdString()},
                {"uri", totpUri(QStringLiteral("VidiZovOs"), name, user.totpSecret).toStdString()}});
    });

    router.post("/api/v1/accounts/users/2fa/enable", [](RouteContext& c) {
        const Json body = c.body();
        const QString name = manageableUser(c, textOrDump(body, "id"));
        User& user = c.state.users[name];
        if (user.totpSecret.isEmpty()) c.fail(400, "totp_not_setup", "set up two-factor sign-in first");
        // A wrong code leaves the secret in place, so the user can try again without a new setup.
        if (!totpMatches(user.totpSecret, QString::fromStdString(textOrDump(body, "code")), nowSeconds()))
            c.fail(400, "totp_invalid", "wrong one-time code");
        user.totpEnabled = true;
        audit(c, name, "2fa_enable");
        c.state.save();
        c.json({{"ok", true}, {"totpEnabled", true}});
    });

    router.post("/api/v1/accounts/users/2fa/disable", [](RouteContext& c) {
        const QString name = manageableUser(c, textOrDump(c.body(), "id"));
        User& user = c.state.users[name];
        user.totpEnabled = false;
        // With the secret gone, turning it on again has to start at setup; enable answers
        // totp_not_setup until then.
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
        // Entries are appended in time order, so walking backwards gives the newest first. The
        // limit counts matching entries, not those looked at, and an empty uid matches everyone's.
        for (auto it = audit.rbegin(); it != audit.rend() && items.size() < limitOf(c); ++it)
            if (uid.empty() || (*it)["uid"] == uid) items.push_back(*it);
        c.json({{"items", items}});
    }, Access::Admin);

    router.get("/api/v1/accounts/tokens", [](RouteContext& c) {
        const QString name = manageableUser(c, c.query("uid"));
        Json items = Json::array();
        for (const auto& t : bookOf(c).tokens) {
            if (t.owner != name) continue;
            Json record = t.record;
            // The time of last use is kept by secret in the state, not in the record; it is filled
            // into the copy, and a token not used yet keeps its null.
            if (const auto used = c.state.tokenLastUse.find(t.secret); used != c.state.tokenLastUse.end()) record["lastUsedAt"] = used->second;
            items.push_back(record);
        }
        c.json({{"items", items}});
    });

    router.post("/api/v1/accounts/tokens", [](RouteContext& c) {
        const Json body = c.body();
        const QString name = manageableUser(c, textOrDump(body, "uid"));
        const std::string label = textOrDump(body, "name");
        if (label.empty()) c.fail(400, "bad_request", "a token needs a name");
        const auto days = body.find("expiresInDays");
        if (days != body.end() && !days->is_number_integer()) c.fail(400, "bad_request", "expiresInDays is a whole number");
        // A missing key means 0, a token without an end. An explicit null is refused above, as it
        // is not an integer.
        const std::int64_t lifetime = days == body.end() ? 0 : days->get<std::int64_t>();
        if (lifetime < 0) c.fail(400, "bad_request", "expiresInDays cannot be negative");
        const ApiToken& made = addApiToken(c.state, name, label, body.value("scopes", Json::array()), lifetime);
        // This answer is the one that carries the secret; the item, like the list, holds only the
        // record.
        c.json({{"ok", true}, {"token", made.secret.toStdString()}, {"item", made.record}});
    });

    router.post("/api/v1/accounts/tokens/revoke", [](RouteContext& c) {
        const Json body = c.body();
        AccountsBook& book = bookOf(c);
        const auto it = std::find_if(book.tokens.begin(), book.tokens.end(), [&](const ApiToken& t) { return t.id == textOrDump(body, "id"); });
        if (it == book.tokens.end()) c.fail(404, "not_found", "no such token");
        if (it->owner != c.user->name && !c.user->admin) c.fail(403, "forbidden", "not your token");
        it->record["revoked"] = true;
        // Taking the secret out of state.tokens is what ends the token; the flag above only shows
        // it in the list. Revoking twice does no harm, since erasing a missing key does nothing.
        c.state.tokens.erase(it->secret);
        c.json({{"ok", true}});
    });

    router.get("/api/v1/security/ip/list", [](RouteContext& c) {
        Json items = Json::array();
        for (const auto& rule : bookOf(c).ipRules) items.push_back({{"rule", rule}});
        c.json({{"items", items}});
    }, Access::Admin);

    router.post("/api/v1/security/ip/add", [](RouteContext& c) {
        const std::string rule = QString::fromStdString(textOrDump(c.body(), "rule")).trimmed().toStdString();
        if (!isIpRule(rule)) c.fail(400, "bad_rule", "a rule is an IP address or a CIDR block");
        auto& rules = bookOf(c).ipRules;
        // Rules are compared as text, so an address and the same address with /32 count as two.
        if (std::find(rules.begin(), rules.end(), rule) != rules.end()) c.fail(409, "conflict", "the rule exists");
        rules.push_back(rule);
        c.json({{"ok", true}, {"rule", rule}});
    }, Access::Admin);

    router.post("/api/v1/security/ip/remove", [](RouteContext& c) {
        const std::string rule = textOrDump(c.body(), "rule");
        auto& rules = bookOf(c).ipRules;
        const auto it = std::find(rules.begin(), rules.end(), rule);
        if (it == rules.end()) c.fail(404, "not_found", "no such rule");
        rules.erase(it);
        c.json({{"ok", true}});
    }, Access::Admin);
}

// The users' profiles (phone, remark, scopes), their policies and the address rules. API tokens are not kept: their
// secrets would sit in the file in the clear.
TESTSERVER_KEEP(
    accounts,
    [](ServerState& state) {
        // The ids are not written here because bookOf already keeps them in state.store.
        const AccountsBook& book = bookOf(state);
        Json profiles = Json::object(), policies = Json::object();
        for (const auto& [name, profile] : book.profiles) profiles[name.toStdString()] = profile;
        for (const auto& [name, policy] : book.policies) policies[name.toStdString()] = policy;
        return Json{{"profiles", profiles}, {"policies", policies}, {"ipRules", book.ipRules}};
    },
    [](ServerState& state, const Json& saved) {
        AccountsBook& book = bookOf(state);
        // The values are held in named variables because items() only refers to its object;
        // looping over a temporary would read freed memory. A missing key gives an empty object,
        // so an older or partial entry still loads.
        const Json profiles = saved.value("profiles", Json::object()), policies = saved.value("policies", Json::object());
        for (const auto& [name, profile] : profiles.items()) book.profiles[QString::fromStdString(name)] = profile;
        for (const auto& [name, policy] : policies.items()) book.policies[QString::fromStdString(name)] = policy;
        book.ipRules = saved.value("ipRules", std::vector<std::string>{});
    });

}  // namespace testserver
