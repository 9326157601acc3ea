#pragma once

#include <QString>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <typeindex>
#include <vector>

namespace testserver {

using Json = nlohmann::ordered_json;

struct User {
    QString name;
    QString salt;
    QString passwordHash;
    bool admin = false;
    QString totpSecret;  // empty: no two-factor sign-in
    bool totpEnabled = false;
    bool disabled = false;
};

struct Event {
    std::int64_t seq = 0;
    std::string topic;
    Json data;
    std::int64_t atMs = 0;
};

// A server task whose state follows the clock: pending, then running with growing counts, then done or failed.
struct Task {
    std::string id;
    std::string kind;
    std::int64_t startMs = 0;
    std::int64_t durationMs = 0;
    std::int64_t total = 0;
    bool fails = false;
    bool canceled = false;
    std::string error;
    Json result;
};

// Everything the stand-in server knows. Handlers run with `mutex` held.
class ServerState {
public:
    std::recursive_mutex mutex;

    std::map<QString, User> users;
    std::map<QString, std::pair<QString, std::int64_t>> tokens;  // token -> (user, exp seconds)
    std::int64_t tokenLifetimeSeconds = 7 * 24 * 3600;
    std::map<QString, std::int64_t> tokenLastUse;  // token -> seconds of its last accepted use
    std::vector<Event> events;
    std::int64_t lastSeq = 0;
    std::map<std::string, Task> tasks;
    std::int64_t taskCounter = 0;
    QString hostname = QStringLiteral("vidizov-test");
    QString welcome = QStringLiteral("Welcome to the test NAS");

    // Persisted free-form data; each route family keeps its own member.
    Json store = Json::object();

    bool hasAdmin() const;
    User& addUser(const QString& name, const QString& password, bool admin);
    bool checkPassword(const User& user, const QString& password) const;
    void setPassword(User& user, const QString& password);
    QString issueToken(const QString& user);
    // The user of a valid, unexpired token; notes the token's use.
    const User* userForToken(const QString& token);

    std::int64_t publish(const std::string& topic, Json data = Json::object());
    Json recentEvents(std::int64_t since, std::int64_t limit) const;

    // A task that runs for `durationMs` over `total` items, then is done (or failed).
    std::string createTask(const std::string& kind, std::int64_t durationMs, std::int64_t total = 100, bool fails = false);
    Json taskJson(const Task& task) const;
    std::optional<Json> taskJson(const std::string& id) const;

    // Typed state of one route family, made on first use (not persisted).
    template <class T>
    T& slot() {
        auto& p = _slots[std::type_index(typeid(T))];
        if (!p) p = std::make_shared<T>();
        return *std::static_pointer_cast<T>(p);
    }

    // Persistence of users, `store` and the kept state of the route families (see kept_state.h); no-op without a
    // data directory.
    QString dataDir;
    void load();
    void save();
    // Whether the kept state `key` came from the data folder (a restart), so that seeds leave it alone.
    bool restored(const std::string& key) const { return _restored.count(key) > 0; }

private:
    std::map<std::type_index, std::shared_ptr<void>> _slots;
    std::set<std::string> _restored;
};

}  // namespace testserver
