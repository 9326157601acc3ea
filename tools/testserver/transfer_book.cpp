/*
 * Keeps transfer sessions as JSON objects under their ids and moves them through their states. A
 * session begins as pending, turns active with its first stored chunk and ends as done, failed or
 * canceled, after which its state no longer changes. Chunk arrivals also feed a short log shared
 * by all sessions, from which the speed in the statistics is computed.
 */
#include "testserver/transfer_book.h"

#include "testserver/file_tree.h"
#include "testserver/router.h"
#include "testserver/tokens.h"

#include <algorithm>
#include <vector>

namespace testserver {
namespace {

// A missing key and a value that is not a string both read as empty, so callers test for emptiness
// alone.
std::string text(const TransferBook::Json& body, const char* key) {
    const auto it = body.find(key);
    return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Unlike text(), this refuses a missing or unfit value with a 400; 3.0 is refused too, being a
// floating-point number in JSON.
std::int64_t integer(const TransferBook::Json& body, const char* key) {
    const auto it = body.find(key);
    if (it == body.end() || !it->is_number_integer() || it->get<std::int64_t>() < 0)
        throw HttpFailure(400, "bad_request", std::string(key) + " must be a whole number of 0 or more");
    return it->get<std::int64_t>();
}

bool finished(const std::string& state) { return state == "done" || state == "failed" || state == "canceled"; }

}  // namespace

// The session is built apart and stored last, so a field that throws leaves the book as it was.
// The reference returned points at the stored session, so changes through it are kept.
TransferBook::Json& TransferBook::begin(const Json& body, const std::string& owner) {
    const std::string id = text(body, "id");
    if (id.empty()) throw HttpFailure(400, "bad_request", "id is required");
    if (sessions.count(id)) throw HttpFailure(409, "conflict", "a session with this id exists");
    const std::string path = FileTree::normalize(text(body, "path"));
    const std::int64_t now = nowMillis();
    Json s = Json::object();
    s["id"] = id;
    s["owner"] = owner;
    s["ownerName"] = owner;
    s["direction"] = text(body, "direction").empty() ? "upload" : text(body, "direction");
    s["path"] = path;
    s["name"] = FileTree::nameOf(path);
    s["size"] = integer(body, "size");
    s["transferred"] = 0;
    s["totalChunks"] = integer(body, "totalChunks");
    s["doneChunks"] = Json::array();
    s["state"] = "pending";
    s["origin"] = text(body, "origin");
    s["device"] = text(body, "device");
    s["error"] = nullptr;
    s["createdAt"] = now;
    s["updatedAt"] = now;
    s["finishedAt"] = nullptr;
    return sessions[id] = std::move(s);
}

TransferBook::Json* TransferBook::find(const std::string& id) {
    const auto it = sessions.find(id);
    return it == sessions.end() ? nullptr : &it->second;
}

// Picks the oldest unfinished session of this owner and path, and removes later ones that are
// still pending without a chunk. Later ones that have started or are paused stay. Null when none
// is open.
const TransferBook::Json* TransferBook::adoptOpenSession(const std::string& owner, const std::string& path) {
    std::vector<Json*> open;
    for (auto& [id, s] : sessions)
        if (s["owner"] == owner && s["path"] == path && !finished(s["state"].get<std::string>())) open.push_back(&s);
    if (open.empty()) return nullptr;
    std::stable_sort(open.begin(), open.end(), [](const Json* a, const Json* b) { return (*a)["createdAt"] < (*b)["createdAt"]; });
    const std::string kept = (*open.front())["id"].get<std::string>();
    for (std::size_t i = 1; i < open.size(); ++i)
        if ((*open[i])["state"] == "pending" && (*open[i])["doneChunks"].empty()) sessions.erase((*open[i])["id"].get<std::string>());
    return find(kept);
}

// Sessions that already failed or were canceled keep that state, because moveTo refuses to leave a
// finished one.
void TransferBook::finishOpenSessions(const std::string& owner, const std::string& path) {
    for (auto& [id, s] : sessions)
        if (s["owner"] == owner && s["path"] == path) moveTo(s, "done");
}

void TransferBook::chunkStored(const std::string& id, std::int64_t index, std::int64_t bytes) {
    Json* s = find(id);
    if (!s || finished((*s)["state"].get<std::string>())) return;
    auto& done = (*s)["doneChunks"];
    // A chunk sent again counts once towards progress. The sum is capped at the declared size: two
    // chunks of 6 bytes in a session of 10 give 10.
    if (std::find(done.begin(), done.end(), Json(index)) == done.end()) {
        done.push_back(index);
        (*s)["transferred"] = std::min((*s)["transferred"].get<std::int64_t>() + bytes, (*s)["size"].get<std::int64_t>());
    }
    // Set directly, since moveTo lets a session become active only from paused. A paused session
    // stays paused when a chunk arrives.
    if ((*s)["state"] == "pending") (*s)["state"] = "active";
    const std::int64_t now = nowMillis();
    (*s)["updatedAt"] = now;
    // Repeated chunks are logged here too, as the speed measures bytes received and not progress.
    _recent.emplace_back(now, bytes);
    while (!_recent.empty() && _recent.front().first < now - 5000) _recent.pop_front();
}

void TransferBook::chunkFailed(const std::string& id, const std::string& message) {
    Json* s = find(id);
    // The message is written only if the move succeeded, so a late failure leaves a finished
    // session's error alone.
    if (!s || !moveTo(*s, "failed")) return;
    (*s)["error"] = message;
}

// Returns false and changes nothing when the move is refused. The name of the new state is not
// checked here.
bool TransferBook::moveTo(Json& session, const std::string& state) {
    const std::string from = session["state"].get<std::string>();
    if (finished(from)) return false;
    if (state == "active" && from != "paused") return false;
    session["state"] = state;
    const std::int64_t now = nowMillis();
    session["updatedAt"] = now;
    if (finished(state)) {
        session["finishedAt"] = now;
        // Done means complete, whatever the chunks added up to.
        if (state == "done") session["transferred"] = session["size"];
    }
    return true;
}

std::int64_t TransferBook::prune() {
    std::int64_t removed = 0;
    for (auto it = sessions.begin(); it != sessions.end();) {
        if (finished(it->second["state"].get<std::string>())) {
            // Erasing invalidates the iterator, so the loop goes on from the one erase returns.
            it = sessions.erase(it);
            ++removed;
        } else {
            ++it;
        }
    }
    return removed;
}

TransferBook::Json TransferBook::list(std::size_t limit) const {
    std::vector<const Json*> all;
    for (const auto& [id, s] : sessions) all.push_back(&s);
    // Newest first, sorted before the limit applies, so the limit cuts off the oldest.
    std::stable_sort(all.begin(), all.end(), [](const Json* a, const Json* b) { return (*a)["createdAt"] > (*b)["createdAt"]; });
    Json items = Json::array();
    for (std::size_t i = 0; i < all.size() && i < limit; ++i) items.push_back(*all[i]);
    return items;
}

TransferBook::Json TransferBook::stats() const {
    std::int64_t active = 0, done = 0, failed = 0, paused = 0, activeBytes = 0;
    for (const auto& [id, s] : sessions) {
        const std::string state = s["state"].get<std::string>();
        // Pending sessions count as active, and their whole size goes into activeBytes, not just
        // what remains. Canceled ones appear in no count.
        if (state == "active" || state == "pending") {
            ++active;
            activeBytes += s["size"].get<std::int64_t>();
        }
        done += state == "done";
        failed += state == "failed";
        paused += state == "paused";
    }
    // Bytes of the chunks of the last five seconds.
    const std::int64_t since = nowMillis() - 5000;
    // Filtered again here because chunkStored trims the log only when a chunk arrives; after a
    // quiet spell old entries are still in it.
    std::int64_t recentBytes = 0;
    for (const auto& [ms, bytes] : _recent)
        if (ms >= since) recentBytes += bytes;
    // Adding 4 rounds the division up: 11 bytes in the window give 3 per second, and a single byte
    // gives 1 instead of 0.
    return Json{{"active", active}, {"done", done}, {"failed", failed}, {"paused", paused},
                {"activeBytes", activeBytes}, {"speedBps", (recentBytes + 4) / 5}};
}

}  // namespace testserver
