/*
 * Keeps a test server's accounts, sign-in tokens, events and tasks in memory. Tokens are checked
 * against a map that holds their expiry, and a task's progress is worked out from the clock when
 * asked for. load() and save() carry the accounts, `store` and the registered kept families to and
 * from state.json; tokens, events and tasks are not written. No method here takes `mutex`, so the
 * caller must hold it.
 */
#include "testserver/server_state.h"
#include "testserver/kept_state.h"

#include "testserver/tokens.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>

#include <algorithm>

namespace testserver {
namespace {

// state.json holds hashes in this form (salt first, hex digits), so a change here would lock out
// the accounts loaded from it.
QString hashPassword(const QString& salt, const QString& password) {
    return QString::fromLatin1(QCryptographicHash::hash((salt + password).toUtf8(), QCryptographicHash::Sha256).toHex());
}

}  // namespace

bool ServerState::hasAdmin() const {
    return std::any_of(users.begin(), users.end(), [](const auto& u) { return u.second.admin; });
}

// An existing name is reused: it gets the new password and admin flag but keeps its two-factor and
// disabled fields.
User& ServerState::addUser(const QString& name, const QString& password, bool admin) {
    User& user = users[name];
    user.name = name;
    user.admin = admin;
    setPassword(user, password);
    return user;
}

void ServerState::setPassword(User& user, const QString& password) {
    // The salt must be renewed before the hash is made from it.
    user.salt = QString::number(QRandomGenerator::system()->generate64(), 16);
    user.passwordHash = hashPassword(user.salt, password);
}

bool ServerState::checkPassword(const User& user, const QString& password) const {
    return hashPassword(user.salt, password) == user.passwordHash;
}

QString ServerState::issueToken(const QString& user) {
    const std::int64_t exp = nowSeconds() + tokenLifetimeSeconds;
    const QString token = makeToken(user, exp);
    tokens[token] = {user, exp};
    return token;
}

const User* ServerState::userForToken(const QString& token) {
    const auto it = tokens.find(token);
    if (it == tokens.end()) return nullptr;
    // The expiry second itself is too late: a token with exp 1060 is accepted at 1059 and erased
    // at 1060.
    if (nowSeconds() >= it->second.second) {
        tokens.erase(it);
        return nullptr;
    }
    const auto user = users.find(it->second.first);
    if (user == users.end() || user->second.disabled) return nullptr;
    tokenLastUse[token] = nowSeconds();
    return &user->second;
}

std::int64_t ServerState::publish(const std::string& topic, Json data) {
    events.push_back({++lastSeq, topic, std::move(data), nowMillis()});
    // The 1001st event drops the oldest 500 and leaves 501, so the vector is not shifted on every
    // call.
    if (events.size() > 1000) events.erase(events.begin(), events.begin() + 500);
    return lastSeq;
}

// With events 1 to 5, since 1 and limit 2, this returns 2 and 3 with nextSeq 3, which can serve as
// the next `since`. When nothing is newer, nextSeq is lastSeq.
Json ServerState::recentEvents(std::int64_t since, std::int64_t limit) const {
    Json items = Json::array();
    std::int64_t next = lastSeq;
    for (const Event& e : events) {
        if (e.seq <= since) continue;
        if (std::int64_t(items.size()) >= limit) break;
        items.push_back({{"seq", e.seq}, {"topic", e.topic}, {"data", e.data}, {"at", e.atMs}});
        next = e.seq;
    }
    return {{"items", items}, {"nextSeq", next}};
}

std::string ServerState::createTask(const std::string& kind, std::int64_t durationMs, std::int64_t total, bool fails) {
    Task t;
    t.id = "task-" + std::to_string(++taskCounter);
    t.kind = kind;
    t.startMs = nowMillis();
    t.durationMs = durationMs;
    t.total = total;
    t.fails = fails;
    t.error = fails ? "simulated failure" : "";
    tasks[t.id] = t;
    return t.id;
}

// With durationMs 1000 and total 100, a task is pending below 100 ms, running with 40 at 400 ms,
// and from 1000 ms done with 100 or failed with 50. Cancellation is tested first, so a canceled
// task stays so after its end time.
Json ServerState::taskJson(const Task& t) const {
    const std::int64_t elapsed = nowMillis() - t.startMs;
    std::string state;
    std::int64_t done = 0;
    if (t.canceled) state = "canceled";
    else if (elapsed >= t.durationMs) state = t.fails ? "failed" : "done", done = t.fails ? t.total / 2 : t.total;
    else if (elapsed < t.durationMs / 10) state = "pending";
    else state = "running", done = t.durationMs > 0 ? t.total * elapsed / t.durationMs : 0;
    Json j = {{"id", t.id}, {"kind", t.kind}, {"state", state}, {"done_count", done}, {"total_count", t.total},
              {"progress", t.total > 0 ? double(done) / double(t.total) : 0.0}, {"createdAt", t.startMs}};
    if (state == "failed") j["error"] = t.error;
    if (state == "done" && !t.result.is_null()) j["result"] = t.result;
    return j;
}

std::optional<Json> ServerState::taskJson(const std::string& id) const {
    const auto it = tasks.find(id);
    if (it == tasks.end()) return std::nullopt;
    return taskJson(it->second);
}

namespace {

// The list is built on the first call, so registrations made by static objects in other source
// files do not depend on initialization order.
std::vector<KeptState>& keptRegistry() {
    static std::vector<KeptState> all;
    return all;
}

}  // namespace

KeptStateRegistration::KeptStateRegistration(KeptState kept) { keptRegistry().push_back(kept); }

const std::vector<KeptState>& keptStates() { return keptRegistry(); }

void ServerState::load() {
    if (dataDir.isEmpty()) return;
    QFile file(QDir(dataDir).filePath(QStringLiteral("state.json")));
    if (!file.open(QIODevice::ReadOnly)) return;
    // Exceptions are off: broken JSON gives a value that is no object, and the state stays as it
    // was.
    const Json j = Json::parse(file.readAll().toStdString(), nullptr, false);
    if (!j.is_object()) return;
    for (const auto& u : j.value("users", Json::array())) {
        User user;
        user.name = QString::fromStdString(u.value("name", ""));
        user.salt = QString::fromStdString(u.value("salt", ""));
        user.passwordHash = QString::fromStdString(u.value("passwordHash", ""));
        user.admin = u.value("admin", false);
        user.totpSecret = QString::fromStdString(u.value("totpSecret", ""));
        user.totpEnabled = u.value("totpEnabled", false);
        user.disabled = u.value("disabled", false);
        users[user.name] = user;
    }
    store = j.value("store", Json::object());
    const Json kept = j.value("kept", Json::object());
    // A family without an entry in the file is not marked as restored, so its seeds still apply.
    for (const KeptState& family : keptStates())
        if (const auto it = kept.find(family.key); it != kept.end()) {
            family.load(*this, *it);
            _restored.insert(family.key);
        }
}

void ServerState::save() {
    if (dataDir.isEmpty()) return;
    QDir().mkpath(dataDir);
    Json list = Json::array();
    for (const auto& [name, u] : users)
        list.push_back({{"name", u.name.toStdString()}, {"salt", u.salt.toStdString()}, {"passwordHash", u.passwordHash.toStdString()},
                        {"admin", u.admin}, {"totpSecret", u.totpSecret.toStdString()}, {"totpEnabled", u.totpEnabled},
                        {"disabled", u.disabled}});
    Json kept = Json::object();
    for (const KeptState& family : keptStates()) kept[family.key] = family.save(*this);
    // QSaveFile replaces the old file only at commit(), so a write that breaks off leaves the
    // previous state.json whole.
    QSaveFile file(QDir(dataDir).filePath(QStringLiteral("state.json")));
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write(QByteArray::fromStdString(Json{{"users", list}, {"store", store}, {"kept", kept}}.dump(2)));
    file.commit();
}

}  // namespace testserver
