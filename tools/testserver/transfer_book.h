#pragma once

// The stand-in server's transfer sessions: one record per upload, advanced by the chunk route.
// Kept in ServerState::slot<TransferBook>().

#include <nlohmann/json.hpp>

#include <cstdint>
#include <deque>
#include <map>
#include <string>

namespace testserver {

class TransferBook {
public:
    using Json = nlohmann::ordered_json;

    // Sessions by id, each the JSON object that the client reads as a transfer session.
    std::map<std::string, Json> sessions;

    Json& begin(const Json& body, const std::string& owner);
    Json* find(const std::string& id);
    // The oldest open (not finished) session of `owner` for `path`, if any. Newer open sessions of that path that
    // have not received a chunk are dropped: a client that begins again for a path it is still uploading
    // continues the older session.
    const Json* adoptOpenSession(const std::string& owner, const std::string& path);
    // The file is on the server already: the open sessions of `owner` for `path` are done.
    void finishOpenSessions(const std::string& owner, const std::string& path);
    // A stored chunk of a session: marks it done and counts its bytes.
    void chunkStored(const std::string& id, std::int64_t index, std::int64_t bytes);
    // A chunk of a session could not be stored: the session failed with `message`.
    void chunkFailed(const std::string& id, const std::string& message);
    // Failure injection for tests: the next this many chunks sent with a session id fail with 507.
    int failNextChunks = 0;
    // Moves a session to a state; false when the move is not allowed from its current state.
    bool moveTo(Json& session, const std::string& state);
    // Drops finished, failed and canceled sessions; returns how many.
    std::int64_t prune();
    // Newest first.
    Json list(std::size_t limit) const;
    Json stats() const;

private:
    std::deque<std::pair<std::int64_t, std::int64_t>> _recent;  // (ms, bytes) of chunks, for the speed figure
};

}  // namespace testserver
