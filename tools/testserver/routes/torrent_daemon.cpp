/*
 * Simulates a download client without any timer: records store a start time or a frozen
 * percentage, and progress is worked out when someone asks. A listing copies each record and fills
 * in percentage, then status, then rates, each step using the one before. Actions run the same
 * calculations to decide how to rewrite a record. The caller passes the current time to both, so
 * they must share one clock with the stored start times.
 */
#include "testserver/routes/torrent_daemon.h"

#include "testserver/tokens.h"

#include <algorithm>

namespace testserver {
namespace {

// Daemon status numbers.
constexpr int kStopped = 0, kDownloading = 4, kSeeding = 6;

// Progress as a fraction from 0 to 1. The paused test must come first, because a paused record may
// still hold its old "startMs" and would otherwise keep advancing. With kDownloadMs at 6000, 3000
// ms after the start gives 0.5.
double percentOf(const Json& t, std::int64_t nowMs) {
    const std::string state = t.value("state", "");
    if (state == "paused") return t.value("pausedPercent", 0.0);
    if (t.contains("startMs"))
        return std::clamp(double(nowMs - t.value("startMs", nowMs)) / double(TorrentDaemon::kDownloadMs), 0.0, 1.0);
    return t.value("percent", 0.0);
}

int statusOf(const Json& t, double percent) {
    const std::string state = t.value("state", "");
    if (state == "paused") return kStopped;
    // A finished download is reported as seeding although its stored state still says
    // "downloading".
    if (state == "downloading") return percent >= 1.0 ? kSeeding : kDownloading;
    if (state == "seeding") return kSeeding;
    return t.value("status", kStopped);
}

Json itemJson(const Json& t, std::int64_t nowMs) {
    Json out = t;
    // Internal timing fields are dropped from the copy only; the calculations below read the
    // untouched record.
    out.erase("startMs");
    out.erase("pausedPercent");
    const double percent = percentOf(t, nowMs);
    const int status = statusOf(t, percent);
    const std::int64_t size = t.value("sizeBytes", std::int64_t(1'500'000'000));
    out["status"] = status;
    out["percent"] = percent;
    out["sizeBytes"] = size;
    // A rate scripted in the record wins. Otherwise it is the size spread over the download time:
    // 1500000000 bytes in 6000 ms is 250000000 bytes per second.
    out["rateDownload"] = t.value("rateDownload", status == kDownloading ? size * 1000 / TorrentDaemon::kDownloadMs : std::int64_t(0));
    out["rateUpload"] = t.value("rateUpload", status == kSeeding ? std::int64_t(262'144) : std::int64_t(0));
    out["uploadRatio"] = t.value("uploadRatio", status == kSeeding ? 0.5 : 0.0);
    return out;
}

bool listed(const std::vector<std::string>& hashes, const Json& t) {
    return std::find(hashes.begin(), hashes.end(), t.value("hash", "")) != hashes.end();
}

}  // namespace

TorrentDaemon::TorrentDaemon() {
    const std::int64_t now = nowMillis();
    // Started ten download times ago, so the clamp holds it at 1.0.
    torrents.push_back({{"hash", "a1b2c3"}, {"name", "Finished.Show.S01"}, {"title", "Finished Show S01"}, {"state", "seeding"},
                        {"startMs", now - 10 * kDownloadMs}, {"posterPath", "/p/1002.jpg"}, {"uploadRatio", 1.234}});
    torrents.push_back({{"hash", "d4e5f6"}, {"name", "Running.Movie.2160p"}, {"state", "downloading"}, {"startMs", now}});
}

Json TorrentDaemon::listing(std::int64_t nowMs) const {
    Json items = Json::array();
    for (const Json& t : torrents) items.push_back(itemJson(t, nowMs));
    return {{"items", items}, {"message", message}, {"webPath", webPath}, {"webTicket", webTicket}, {"webReady", webReady}, {"ok", ok}};
}

Json TorrentDaemon::act(const std::vector<std::string>& hashes, const std::string& action, std::int64_t nowMs) {
    // The scripted refusal comes before any check and is cleared at once, so only one action
    // fails.
    if (!failNextAction.empty()) {
        Json refused = {{"ok", false}, {"message", failNextAction}};
        failNextAction.clear();
        return refused;
    }
    // Checks all the hashes before touching a record, so a refusal leaves the list unchanged.
    for (const auto& h : hashes)
        if (std::none_of(torrents.begin(), torrents.end(), [&](const Json& x) { return x.value("hash", "") == h; }))
            return {{"ok", false}, {"message", "unknown torrent " + h}};
    if (action == "remove") {
        std::erase_if(torrents, [&](const Json& x) { return listed(hashes, x); });
        return {{"ok", true}};
    }
    for (auto& x : torrents) {
        if (!listed(hashes, x)) continue;
        // Must be read before the state changes, since percentOf depends on the state. Pausing
        // twice therefore keeps the same percentage.
        const double percent = percentOf(x, nowMs);
        if (action == "pause") {
            x["pausedPercent"] = percent;
            x["state"] = "paused";
        } else if (statusOf(x, percent) == kStopped) {
            // Carry on from where it stopped.
            x["startMs"] = nowMs - std::int64_t(percent * double(kDownloadMs));
            x["state"] = "downloading";
        }
    }
    return {{"ok", true}};
}

}  // namespace testserver
