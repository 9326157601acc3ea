// Private trackers: sites (credentials kept, never answered), search previews, submitted downloads on the clock,
// subscriptions, filter rules, want-to-watch favourites, download filter settings and the download client's torrents.
#include "testserver/data/film_catalogue.h"
#include "testserver/router.h"
#include "testserver/routes/id_records.h"
#include "testserver/routes/json_fields.h"
#include "testserver/routes/torrent_daemon.h"
#include "testserver/tokens.h"

#include <map>
#include <set>

namespace testserver {
namespace {

constexpr std::int64_t kDownloadMs = 1500;

struct TrackerState {
    std::vector<Json> sites;  // with "cookie" and "apiKey", which no answer carries
    std::vector<Json> downloads;
    std::map<std::int64_t, Json> candidates;  // of the previews so far
    std::vector<Json> subscriptions;
    std::vector<Json> rules;
    std::vector<Json> favorites;
    Json settings;
    std::int64_t counter = 100;  // above the seeded ids

    TrackerState() {
        sites.push_back({{"id", "site-1"}, {"name", "Example Team"}, {"baseUrl", "https://tracker-a.example"}, {"kind", "mteam"},
                         {"apiKey", "seed-api-key"}, {"priority", 10}, {"enabled", true}, {"lastTestStatus", "ok"}});
        // A site whose id is numeric text, beside the text ids.
        sites.push_back({{"id", "17"}, {"name", "Beacon"}, {"baseUrl", "https://tracker-b.example"}, {"kind", "nexusphp"},
                         {"cookie", "seed-cookie"}, {"priority", 20}, {"enabled", true}, {"lastTestStatus", "-"}});
        rules.push_back({{"id", "rule-1"}, {"name", "1080p 中字"}, {"enabled", true}, {"priority", 1}, {"quality", "1080p"},
                         {"resolutionOrder", {"2160p", "1080p"}}, {"minSeeders", 2}});
        favorites.push_back({{"id", "fav-1"}, {"mediaId", 1003}, {"mediaType", "movie"}, {"title", "Echo Winter"}, {"state", "watching"},
                             {"createTime", 1765000000}, {"taskUpdatedAt", 1765100000000}});
        favorites.push_back({{"id", "fav-2"}, {"mediaId", 1002}, {"mediaType", "tv"}, {"title", "Crimson Winter"}, {"state", "downloaded"},
                             {"createTime", "2026-11-02T08:00:00Z"}, {"taskUpdatedAt", 1764000000}});
        downloads.push_back({{"id", "dl-seed"}, {"title", "Broken.Release.1080p"}, {"status", "failed"}, {"error", "tracker refused"},
                             {"mediaId", 1003}, {"mediaType", "movie"},
                             {"createTime", 1765000000}});
        settings = {{"movieLibraryId", "vlib-1"}, {"tvLibraryId", "vlib-2"}, {"siteIds", {"site-1"}}, {"quality", "1080p"}, {"hdr", "any"},
                    {"audioLangs", {"zh", "en"}}, {"maxSizeBytes", 20'000'000'000}, {"minSeeders", 1}, {"excludedKeywords", {"CAM"}},
                    {"scanIntervalMin", 60}, {"autoDownload", false}};
    }

    std::string nextId(const char* prefix) { return std::string(prefix) + "-" + std::to_string(++counter); }
};

TrackerState& trackers(RouteContext& c) { return c.state.slot<TrackerState>(); }

Json siteJson(const Json& s) {
    Json out = s;
    out.erase("cookie");
    out.erase("apiKey");
    out["hasCookie"] = !s.value("cookie", "").empty();
    out["hasApiKey"] = !s.value("apiKey", "").empty();
    return out;
}

// A submitted download moves from queued through downloading to completed unless paused or failed.
Json downloadJson(const Json& d, std::int64_t nowMs) {
    Json out = d;
    out.erase("startMs");
    if (d.value("status", "") == "active") {
        const std::int64_t elapsed = nowMs - d.value("startMs", nowMs);
        out["status"] = elapsed < kDownloadMs / 10 ? "queued" : elapsed < kDownloadMs ? "downloading" : "completed";
        out["progress"] = std::min(1.0, double(elapsed) / double(kDownloadMs));
    }
    return out;
}

void checkAction(const RouteContext& c, const std::string& action, std::initializer_list<const char*> allowed) {
    for (const char* a : allowed)
        if (action == a) return;
    c.fail(400, "bad_request", "unknown action " + action);
}

void siteRoutes(Router& router) {
    router.get("/api/v1/pt/sites", [](RouteContext& c) { c.json(itemsJson(trackers(c).sites, siteJson)); });

    router.post("/api/v1/pt/sites/upsert", [](RouteContext& c) {
        auto& t = trackers(c);
        const Json body = c.body();
        const std::string kind = needString(body, "kind");
        if (kind != "mteam" && kind != "nexusphp") c.fail(400, "bad_request", "kind must be mteam or nexusphp");
        if (const auto base = optString(body, "baseUrl"); base && base->rfind("https://", 0) != 0 && base->rfind("http://", 0) != 0)
            c.fail(400, "bad_request", "baseUrl must be an http(s) address");
        optInt(body, "priority"), optInt(body, "timeoutMs");  // type checks
        Json* site = nullptr;
        if (const auto id = optString(body, "id")) {
            site = &recordOr404(c, t.sites, *id, "site");
        } else {
            needString(body, "name"), needString(body, "baseUrl");  // a new site needs both
            t.sites.push_back({{"id", t.nextId("site")}, {"enabled", true}, {"priority", 0}, {"lastTestStatus", "untested"}});
            site = &t.sites.back();
        }
        // Credentials are replaced only when the body carries them.
        copyKeys(*site, body, {"name", "baseUrl", "kind", "cookie", "apiKey", "userAgent", "priority", "timeoutMs"});
        c.json({{"ok", true}, {"item", siteJson(*site)}});
    }, Access::Admin);

    router.post("/api/v1/pt/sites/delete", [](RouteContext& c) {
        eraseOr404(c, trackers(c).sites, needString(c.body(), "id"), "site");
        c.json({{"ok", true}});
    }, Access::Admin);

    router.post("/api/v1/pt/sites/([^/]+)/test", [](RouteContext& c) {
        Json& site = recordOr404(c, trackers(c).sites, c.param(1), "site");
        const bool hasCredential = !site.value(site.value("kind", "") == "mteam" ? "apiKey" : "cookie", "").empty();
        site["lastTestStatus"] = hasCredential ? "ok" : "error";
        c.json({{"status", site["lastTestStatus"]}, {"message", hasCredential ? "signed in" : "no credentials stored for this site"}});
    });
}

void downloadRoutes(Router& router) {
    router.get("/api/v1/pt/downloads", [](RouteContext& c) {
        c.json(itemsJson(trackers(c).downloads, [now = nowMillis()](const Json& d) { return downloadJson(d, now); }));
    });

    router.post("/api/v1/pt/downloads/preview", [](RouteContext& c) {
        auto& t = trackers(c);
        const Json body = c.body();
        std::string keyword = needString(body, "keyword");
        const auto season = optInt(body, "season");
        // Without a keyword the title of the catalogue entry is searched for.
        if (const auto mediaId = optInt(body, "mediaId"); keyword.empty() && mediaId)
            if (const FilmEntry* e = c.state.slot<FilmCatalogue>().find(*mediaId)) keyword = e->title;
        if (keyword.empty()) c.fail(400, "bad_request", "keyword is required");
        Json items = Json::array(), excluded = Json::array();
        const char* qualities[] = {"2160p", "1080p", "720p", "CAM"};
        const char* reasons[] = {"", "", "", "QUALITY_TOO_LOW: CAM"};
        for (int i = 0; i < 4; ++i) {
            const std::int64_t id = ++t.counter;
            Json cand = {{"candidateId", id}, {"title", keyword + (season ? " S" + std::to_string(*season) : "") + " " + qualities[i]},
                         {"siteId", "site-1"}, {"siteName", "Example Team"}, {"resolution", qualities[i]}, {"sizeBytes", 8'000'000'000 / (i + 1)},
                         {"seeders", 40 - i * 10}, {"leechers", i * 3}, {"quality", qualities[i]},
                         {"detailUrl", "https://tracker-a.example/details.php?id=" + std::to_string(id)}};
            t.candidates[id] = cand;
            if (i == 3) {
                // Excluded candidates come as the filter reports them, under snake_case keys.
                excluded.push_back({{"title", cand["title"]}, {"site_name", "Example Team"}, {"size_bytes", cand["sizeBytes"]},
                                    {"excluded_reason", reasons[i]}});
            } else {
                items.push_back(cand);
            }
        }
        // One site answers, the other one fails.
        const Json sites = Json::array({Json{{"site_name", "Example Team"}, {"error", ""}}, Json{{"site_name", "Beacon"}, {"error", "timed out after 20 s"}}});
        c.json({{"items", items}, {"excluded", excluded}, {"sites", sites}, {"keyword", keyword},
                {"selected", items.at(1).at("candidateId")}, {"reason", "best match for rule 1080p"}});
    });

    router.post("/api/v1/pt/downloads/submit", [](RouteContext& c) {
        auto& t = trackers(c);
        const Json body = c.body();
        const bool paused = needBool(body, "paused");
        const auto candidateId = optInt(body, "candidateId");
        const auto rssEntryId = optString(body, "rssEntryId");
        if (!candidateId && !rssEntryId) c.fail(400, "bad_request", "candidateId or rssEntryId is required");
        std::string title = rssEntryId ? "Feed entry " + *rssEntryId : "";
        if (candidateId) {
            const auto it = t.candidates.find(*candidateId);
            if (it == t.candidates.end()) c.fail(404, "NOT_FOUND", "no such candidate");
            title = it->second.at("title").get<std::string>();
        }
        Json d = {{"id", t.nextId("dl")}, {"title", title}, {"status", paused ? "paused" : "active"}, {"startMs", nowMillis()},
                  {"savePath", optString(body, "savePath").value_or(t.settings.value("movieDir", "/media/movies"))},
                  {"createTime", nowSeconds()}};
        t.downloads.push_back(d);
        c.json({{"ok", true}, {"id", d["id"]}});
    });

    router.post("/api/v1/pt/downloads/sync-status", [](RouteContext& c) {
        auto& daemon = c.state.slot<TorrentDaemon>();
        ++daemon.syncStatusCalls;
        c.json({{"ok", true}, {"updated", trackers(c).downloads.size()}, {"calls", daemon.syncStatusCalls}});
    });

    router.post("/api/v1/pt/downloads/action", [](RouteContext& c) {
        auto& t = trackers(c);
        const Json body = c.body();
        const std::string id = needString(body, "id"), action = needString(body, "action");
        checkAction(c, action, {"pause", "resume", "remove", "retry"});
        Json& d = recordOr404(c, t.downloads, id, "download");
        if (action == "remove") {
            eraseOr404(c, t.downloads, id, "download");
        } else if (action == "pause") {
            d["status"] = "paused";
        } else {
            d["status"] = "active";
            d["startMs"] = nowMillis();
            d.erase("error");
        }
        c.json({{"ok", true}});
    });
}

void subscriptionAndRuleRoutes(Router& router) {
    router.get("/api/v1/pt/subscriptions", [](RouteContext& c) { c.json(itemsJson(trackers(c).subscriptions)); });

    router.post("/api/v1/pt/subscriptions/upsert", [](RouteContext& c) {
        auto& t = trackers(c);
        const Json body = c.body();
        needString(body, "mediaTitle"), needBool(body, "enabled"), optInt(body, "mediaId");  // type checks
        Json* sub = nullptr;
        if (const auto id = optString(body, "id")) {
            sub = &recordOr404(c, t.subscriptions, *id, "subscription");
        } else {
            t.subscriptions.push_back({{"id", t.nextId("sub")}, {"lastResult", "waiting for the first scan"}});
            sub = &t.subscriptions.back();
        }
        copyKeys(*sub, body, {"mediaId", "mediaType", "ruleId", "posterPath", "mediaTitle", "enabled"});
        c.json({{"ok", true}, {"item", *sub}});
    });

    router.post("/api/v1/pt/subscriptions/delete", [](RouteContext& c) {
        eraseOr404(c, trackers(c).subscriptions, needString(c.body(), "id"), "subscription");
        c.json({{"ok", true}});
    });

    router.post("/api/v1/pt/rules/list", [](RouteContext& c) { c.json(itemsJson(trackers(c).rules)); });

    static const std::initializer_list<const char*> ruleKeys = {"name", "enabled", "priority", "quality", "hdr", "resolutionOrder",
                                                               "audioLangs", "minSeeders", "maxSizeBytes", "excludedKeywords"};
    router.post("/api/v1/pt/rules/add", [](RouteContext& c) {
        auto& t = trackers(c);
        const Json body = c.body();
        if (needString(body, "name").empty()) c.fail(400, "bad_request", "name is required");
        Json rule = {{"id", t.nextId("rule")}, {"enabled", true}};
        copyKeys(rule, body, ruleKeys);
        t.rules.push_back(rule);
        c.json({{"ok", true}, {"item", rule}});
    });

    router.post("/api/v1/pt/rules/update", [](RouteContext& c) {
        const Json body = c.body();
        needString(body, "name");  // required on update too
        Json& rule = recordOr404(c, trackers(c).rules, needString(body, "id"), "rule");
        copyKeys(rule, body, ruleKeys);
        c.json({{"ok", true}, {"item", rule}});
    });

    router.post("/api/v1/pt/rules/delete", [](RouteContext& c) {
        eraseOr404(c, trackers(c).rules, needString(c.body(), "id"), "rule");
        c.json({{"ok", true}});
    });
}

void favoriteSettingsAndTorrentRoutes(Router& router) {
    router.get("/api/v1/pt/favorites", [](RouteContext& c) {
        Json items = Json::array();
        for (const auto& f : trackers(c).favorites)
            if (!c.hasQuery("state") || f.value("state", "") == c.query("state")) items.push_back(f);
        c.json({{"items", items}});
    });

    router.post("/api/v1/pt/favorites/scan", [](RouteContext& c) {
        auto& t = trackers(c);
        int queued = 0;
        for (auto& f : t.favorites)
            if (f.value("state", "") == "watching") f["taskUpdatedAt"] = nowMillis(), ++queued;
        c.json({{"ok", true}, {"scanned", t.favorites.size()}, {"queued", queued}});
    });

    auto settingsAnswer = [](RouteContext& c) {
        c.json({{"settings", trackers(c).settings}, {"movieDir", "/media/movies"}, {"tvDir", "/media/tv"}});
    };
    router.get("/api/v1/pt/download/settings", settingsAnswer);
    router.post("/api/v1/pt/download/settings", [settingsAnswer](RouteContext& c) {
        auto& s = trackers(c).settings;
        const Json body = c.body();
        Json next = s;
        for (const char* key : {"movieLibraryId", "tvLibraryId", "quality", "hdr"})
            if (const auto v = optString(body, key)) next[key] = *v;
        for (const char* key : {"siteIds", "audioLangs", "excludedKeywords"})
            if (const auto v = optStrings(body, key)) next[key] = *v;
        for (const char* key : {"maxSizeBytes", "minSeeders", "scanIntervalMin"})
            if (const auto v = optInt(body, key)) {
                if (*v < 0) c.fail(400, "bad_request", std::string(key) + " must not be negative");
                next[key] = *v;
            }
        if (const auto v = optBool(body, "autoDownload")) next["autoDownload"] = *v;
        s = next;
        settingsAnswer(c);
    }, Access::Admin);

    router.get("/api/v1/pt/torrents", [](RouteContext& c) { c.json(c.state.slot<TorrentDaemon>().listing(nowMillis())); });

    router.post("/api/v1/pt/torrents/action", [](RouteContext& c) {
        const Json body = c.body();
        const auto hashes = required(optStrings(body, "hashes"), "hashes");
        const std::string action = needString(body, "action");
        checkAction(c, action, {"pause", "resume", "remove"});
        const bool deleteData = optBool(body, "deleteLocalData").value_or(false);
        if (deleteData && action != "remove") c.fail(400, "bad_request", "deleteLocalData goes only with remove");
        c.json(c.state.slot<TorrentDaemon>().act(hashes, action, nowMillis()));
    });
}

}  // namespace

TESTSERVER_ROUTES(pt) {
    siteRoutes(router);
    downloadRoutes(router);
    subscriptionAndRuleRoutes(router);
    favoriteSettingsAndTorrentRoutes(router);
}

}  // namespace testserver
