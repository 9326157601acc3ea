#pragma once

// The download client's torrents as the stand-in server drives them. Tests lock `ServerState::mutex` and edit
// `server.state().slot<TorrentDaemon>()` to script a listing.

#include "testserver/router.h"

#include <cstdint>
#include <string>
#include <vector>

namespace testserver {

struct TorrentDaemon {
    // A torrent with "state" ("downloading", "paused", "seeding") follows the clock from "startMs"; one without
    // "state" is listed with its own "status" and "percent" until an action gives it one.
    std::vector<Json> torrents;
    std::string message = "使用内置 transmission";
    std::string webPath = "/transmission/web/";
    std::string webTicket = "webui-ticket-1";
    bool webReady = true;
    bool ok = true;
    std::string failNextAction;  // answered as {"ok": false, "message": ...} once when not empty
    int syncStatusCalls = 0;

    TorrentDaemon();

    // The listing: items with the daemon's status numbers, rates and sizes, and the daemon's own fields.
    Json listing(std::int64_t nowMs) const;
    // Applies "pause", "resume" or "remove" to the hashes; an unknown hash refuses the whole action.
    Json act(const std::vector<std::string>& hashes, const std::string& action, std::int64_t nowMs);

    static constexpr std::int64_t kDownloadMs = 6000;  // time to complete from 0
};

}  // namespace testserver
