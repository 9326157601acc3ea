// Private trackers: sites (credentials kept, never answered), search previews, submitted downloads on the clock,
// subscriptions, filter rules, want-to-watch favourites, download filter settings and the download client's torrents.
#include "testserver/data/film_catalogue.h"
#include "testserver/data/watch_list.h"
#include "testserver/router.h"
#include "testserver/routes/id_records.h"
#include "testserver/routes/json_fields.h"
#include "testserver/routes/torrent_daemon.h"
#include "testserver/tokens.h"

#include <algorithm>
#include <map>
#include <set>

namespace testserver {
namespace {

// In-memory data behind the tracker routes, seeded on construction and shared by all requests
// through the server state. Records are plain Json, so optional keys may be absent and are read
// with a default.
struct TrackerState {
    std::vector<Json> sites;  // with "cookie" and "apiKey", which no answer carries
    std::vector<Json> downloads;
    // Filled by preview and read by submit, which is how a client can start a download from a
    // candidate id alone.
    std::map<std::int64_t, Json> candidates;  // of the previews so far
    std::vector<Json> subscriptions;
    std::vector<Json> rules;
    Json settings;
    // Candidates, downloads, sites, subscriptions and rules all draw from this one counter. After
    // a first preview has used 101 to 104, the next download is "dl-105".
    std::int64_t counter = 100;  // above the seeded ids

    TrackerState() {
        sites.push_back({{"id", "site-1"}, {"name", "Example Team"}, {"baseUrl", "https://tracker-a.example"}, {"kind", "mteam"},
                         {"apiKey", "seed-api-key"}, {"priority", 10}, {"enabled", true}, {"lastTestStatus", "ok"}});
        // A site whose id is numeric text, beside the text ids.
        sites.push_back({{"id", "17"}, {"name", "Beacon"}, {"baseUrl", "https://tracker-b.example"}, {"kind", "nexusphp"},
                         {"cookie", "seed-cookie"}, {"priority", 20}, {"enabled", true}, {"lastTestStatus", "-"}});
        rules.push_back({{"id", "rule-1"}, {"name", "1080p 中字"}, {"enabled", true}, {"priority", 1}, {"quality", "1080p"},
                         {"resolutionOrder", {"2160p", "1080p"}}, {"minSeeders", 2}});
        // One download in each state the server reports; "proposed" waits for the user's choice.
        const struct {
            const char* id;
            const char* status;
            const char* title;
            const char* candidateTitle;
            std::int64_t mediaId;
            const char* mediaType;
            std::int64_t sizeBytes;
            double progress;
        } seeds[] = {
            {"dl-seed", "failed", "", "Broken.Release.1080p", 1003, "movie", 2'147'483'648, 0.12},
            {"dl-added", "added", "", "Amber.Lines.2160p.UHD.BluRay", 1005, "movie", 48'318'382'080, 0},
            {"dl-paused", "paused", "Lantern Coast S02", "", 1004, "tv", 12'884'901'888, 0.43},
            {"dl-proposed", "proposed", "", "", 1007, "movie", 4'509'715'660, 0},
            {"dl-seeding", "seeding", "", "Quiet.Orchard.1080p.WEB-DL", 1009, "movie", 3'221'225'472, 1},
        };
        // None of the seeds has the stored status "active", so downloadJson passes them through
        // and the clock does not move them. Their downloadedBytes follow from size and progress:
        // 2147483648 at 0.12 gives 257698037.
        for (const auto& d : seeds)
            downloads.push_back({{"id", d.id}, {"title", d.title}, {"candidateTitle", d.candidateTitle},
                                 {"torrentName", std::string(d.id) == "dl-proposed" ? "Silver.Tide.2019.1080p.BluRay.x264.mkv" : ""},
                                 {"status", d.status}, {"mediaId", d.mediaId}, {"mediaType", d.mediaType}, {"posterPath", "/p/" + std::to_string(d.mediaId) + ".jpg"},
                                 {"sizeBytes", d.sizeBytes}, {"downloadedBytes", std::int64_t(double(d.sizeBytes) * d.progress)}, {"progress", d.progress},
                                 {"createTime", 1765000000}});
        // Relies on the failed seed being first in the table above.
        downloads.front()["error"] = "tracker refused";
        settings = {{"movieLibraryId", "vlib-1"}, {"tvLibraryId", "vlib-2"}, {"siteIds", {"site-1"}}, {"quality", "1080p"}, {"hdr", "any"},
                    {"audioLangs", {"zh", "en"}}, {"maxSizeBytes", 20'000'000'000}, {"minSeeders", 1}, {"excludedKeywords", {"CAM"}},
                    {"scanIntervalMin", 60}, {"autoDownload", false}};
    }

    std::string nextId(const char* prefix) { return std::string(prefix) + "-" + std::to_string(++counter); }
};

TrackerState& trackers(RouteContext& c) { return c.state.slot<TrackerState>(); }
WatchList& watchList(RouteContext& c) { return c.state.slot<WatchList>(); }
TrackerKnobs& knobs(RouteContext& c) { return c.state.slot<TrackerKnobs>(); }

Json siteJson(const Json& s) {
    // Works on a copy, so the stored credentials survive the erasing. The two flags read the
    // original because the copy has already lost the keys; an empty credential counts as none.
    Json out = s;
    out.erase("cookie");
    out.erase("apiKey");
    out["hasCookie"] = !s.value("cookie", "").empty();
    out["hasApiKey"] = !s.value("apiKey", "").empty();
    return out;
}

// A submitted download moves from added through downloading to completed unless paused or failed; it takes the
// knobs' `downloadMs` (minutes by default).
Json downloadJson(const Json& d, std::int64_t nowMs, std::int64_t downloadMs) {
    // Progress is derived at the moment of reading: the stored record stays "active" with its
    // start time, and no timer updates it. Records in any other status keep their stored progress.
    Json out = d;
    out.erase("startMs");
    if (d.value("status", "") == "active") {
        const std::int64_t elapsed = nowMs - d.value("startMs", nowMs);
        // The lower bound of 1 avoids a division by zero, and the clamp holds progress at 1 once
        // the time is up. With a downloadMs of 1000, 40 ms gives 0.04 and "added", 500 ms gives
        // "downloading", and 1000 ms or more gives "completed".
        const double progress = std::clamp(double(elapsed) / double(std::max<std::int64_t>(1, downloadMs)), 0.0, 1.0);
        out["status"] = progress < 0.05 ? "added" : progress < 1 ? "downloading" : "completed";
        out["progress"] = progress;
        out["downloadedBytes"] = std::int64_t(double(d.value("sizeBytes", std::int64_t(0))) * progress);
    }
    return out;
}

// A release name as a download client shows the file.
std::string torrentNameOf(std::string title) {
    std::replace(title.begin(), title.end(), ' ', '.');
    return title + ".mkv";
}

// Starts a download of a candidate (or a feed entry) for the want-to-watch title it was found for.
Json& startDownload(RouteContext& c, const std::string& candidateTitle, const Json& candidate, bool paused) {
    // The returned reference points into the downloads vector, so callers must finish with it
    // before another download is added or removed.
    auto& t = trackers(c);
    Json d = {{"id", t.nextId("dl")}, {"title", ""}, {"candidateTitle", candidateTitle}, {"torrentName", torrentNameOf(candidateTitle)},
              {"status", paused ? "paused" : "active"}, {"startMs", nowMillis()}, {"sizeBytes", candidate.value("sizeBytes", std::int64_t(0))},
              {"downloadedBytes", 0}, {"progress", 0}, {"savePath", t.settings.value("movieDir", "/media/movies")}, {"createTime", nowSeconds()}};
    // Copied only when present: a feed entry arrives as an empty object, so its download has no
    // mediaId and never moves a title on the watch list.
    for (const char* key : {"mediaId", "mediaType", "posterPath"})
        if (candidate.contains(key)) d[key] = candidate[key];
    t.downloads.push_back(d);
    return t.downloads.back();
}

void checkAction(const RouteContext& c, const std::string& action, std::initializer_list<const char*> allowed) {
    // The comparison is by content, because action is a std::string. Callers run this before
    // changing anything.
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
        // rfind with position 0 is a prefix test: it can match only at the very start.
        if (const auto base = optString(body, "baseUrl"); base && base->rfind("https://", 0) != 0 && base->rfind("http://", 0) != 0)
            c.fail(400, "bad_request", "baseUrl must be an http(s) address");
        // Run before a site is looked up or created, so that a member of the wrong type cannot
        // leave a half-filled record behind.
        optInt(body, "priority"), optInt(body, "timeoutMs");  // type checks
        Json* site = nullptr;
        if (const auto id = optString(body, "id")) {
            // An unknown id is a 404 and does not create a site under that id.
            site = &recordOr404(c, t.sites, *id, "site");
        } else {
            needString(body, "name"), needString(body, "baseUrl");  // a new site needs both
            t.sites.push_back({{"id", t.nextId("site")}, {"enabled", true}, {"priority", 0}, {"lastTestStatus", "untested"}});
            // Taken after the push, since growing the vector may move the existing records.
            site = &t.sites.back();
        }
        // Credentials are replaced only when the body carries them.
        copyKeys(*site, body, {"name", "baseUrl", "kind", "cookie", "apiKey", "userAgent", "priority", "timeoutMs"});
        // The answer goes through siteJson, so credentials just sent are not echoed back.
        c.json({{"ok", true}, {"item", siteJson(*site)}});
    }, Access::Admin);

    router.post("/api/v1/pt/sites/delete", [](RouteContext& c) {
        eraseOr404(c, trackers(c).sites, needString(c.body(), "id"), "site");
        c.json({{"ok", true}});
    }, Access::Admin);

    router.post("/api/v1/pt/sites/([^/]+)/test", [](RouteContext& c) {
        Json& site = recordOr404(c, trackers(c).sites, c.param(1), "site");
        // Sites of kind mteam sign in with an API key, others with a cookie. Just the presence of
        // that credential is tested; nothing is contacted.
        const bool hasCredential = !site.value(site.value("kind", "") == "mteam" ? "apiKey" : "cookie", "").empty();
        // Stored on the site, so the next listing shows the outcome too.
        site["lastTestStatus"] = hasCredential ? "ok" : "error";
        c.json({{"status", site["lastTestStatus"]}, {"message", hasCredential ? "signed in" : "no credentials stored for this site"}});
    });
}

void downloadRoutes(Router& router) {
    router.get("/api/v1/pt/downloads", [](RouteContext& c) {
        // One reading of the clock serves the whole list, so all downloads are judged at the same
        // moment.
        const std::int64_t now = nowMillis(), downloadMs = knobs(c).downloadMs;
        Json items = Json::array();
        // Listing has a side effect: completion is noticed here, so a title stays on the watch
        // list until the downloads are asked for after its time is up.
        for (const auto& d : trackers(c).downloads) {
            items.push_back(downloadJson(d, now, downloadMs));
            // A finished download of a want-to-watch title moves it to the downloaded list.
            if (items.back().value("status", "") == "completed" && d.contains("mediaId"))
                watchList(c).markDownloaded(d.value("mediaId", std::int64_t(0)), d.value("torrentName", ""), now);
        }
        c.json({{"items", items}});
    });

    router.post("/api/v1/pt/downloads/preview", [](RouteContext& c) {
        auto& t = trackers(c);
        const Json body = c.body();
        std::string keyword = needString(body, "keyword");
        const auto season = optInt(body, "season");
        const auto mediaId = optInt(body, "mediaId");
        // Without a keyword the title of the catalogue entry is searched for.
        // Films and series share ids: the media type, when given, tells them apart.
        const auto mediaType = optString(body, "mediaType");
        const auto& films = c.state.slot<FilmCatalogue>();
        const FilmEntry* media = !mediaId ? nullptr : mediaType ? films.find(*mediaId, *mediaType) : films.find(*mediaId);
        // A keyword that was sent wins over the catalogue title. If there is neither, the search
        // is refused below.
        if (keyword.empty() && media) keyword = media->title;
        if (keyword.empty()) c.fail(400, "bad_request", "keyword is required");
        // The usual answer: three candidates and one excluded; the knob asks for as many of each as it says.
        const TrackerKnobs& knob = knobs(c);
        const int wanted = knob.previewResults;
        // A knob of 0 gives 3 accepted and 1 excluded; a knob of 5 gives 5 of each, ten candidates
        // in one run of the loop.
        const int kept = wanted > 0 ? wanted : 3, dropped = wanted > 0 ? wanted : 1;
        static const char* qualities[] = {"2160p", "1080p", "720p", "480p"};
        static const char* reasons[] = {"QUALITY_TOO_LOW: CAM", "SIZE_EXCEEDED", "SEEDERS_TOO_LOW: 0", "EXCLUDED_KEYWORD: CAM", "AUDIO_MISSING: zh",
                                        "SEASON_MISMATCH", "HDR_TOO_LOW", "UNKNOWN_REASON"};
        Json items = Json::array(), excluded = Json::array();
        for (int i = 0; i < kept + dropped; ++i) {
            const std::int64_t id = ++t.counter;
            // Accepted candidates come first, so the index alone decides: with the defaults 0 to 2
            // are accepted and 3 is excluded.
            const bool isExcluded = i >= kept;
            // The first excluded candidate is a CAM release, matching the first reason in the
            // list. Later ones take the ordinary qualities in turn.
            const char* quality = isExcluded && i == kept ? "CAM" : qualities[i % 4];
            const std::string site = i % 3 == 2 ? "Beacon" : "Example Team";
            // Keyword "Amber" with season 2 gives "Amber S2 1080p" at index 1. The qualities
            // repeat after four, so from index 4 on a suffix keeps titles apart, as in "Amber S2
            // 2160p v4". Titles set through the knob are used as they are, in rotation.
            const std::string title = knob.releaseTitles.empty()
                                          ? keyword + (season ? " S" + std::to_string(*season) : "") + " " + quality + (i >= 4 ? " v" + std::to_string(i) : "")
                                          : knob.releaseTitles[std::size_t(i) % knob.releaseTitles.size()];
            // The site ids are those of the two seeded sites. Adding the index keeps sizes
            // distinct when the divisor comes round again: index 0 gives 8000000000 and index 7
            // gives 8000000007.
            Json cand = {{"candidateId", id},
                         {"title", title},
                         {"siteId", site == "Beacon" ? "17" : "site-1"}, {"siteName", site}, {"resolution", quality},
                         {"sizeBytes", 8'000'000'000 / (i % 7 + 1) + i}, {"seeders", std::max(0, 40 - i % 41)}, {"leechers", i % 13},
                         {"quality", quality}, {"detailUrl", "https://tracker-a.example/details.php?id=" + std::to_string(id)}};
            // The media fields travel with the candidate into the download, where the favourites
            // scan and the watch list look for mediaId.
            if (media) cand["mediaId"] = media->id, cand["mediaType"] = media->mediaType, cand["posterPath"] = "/p/" + std::to_string(media->id) + ".jpg";
            // Kept for submit whether accepted or excluded. Ids come from the counter, so a later
            // preview does not overwrite earlier candidates.
            t.candidates[id] = cand;
            if (isExcluded) {
                // Excluded candidates come as the filter reports them, under snake_case keys.
                excluded.push_back({{"title", cand["title"]}, {"site_name", site}, {"size_bytes", cand["sizeBytes"]},
                                    {"excluded_reason", knob.excludedReasons.empty() ? std::string(reasons[(i - kept) % 8])
                                                                                     : knob.excludedReasons[std::size_t(i - kept) % knob.excludedReasons.size()]}});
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
        Json candidate = Json::object();
        // Stands only when there is no candidate; if both ids are sent, the candidate's title and
        // size are used.
        std::string title = rssEntryId ? "Feed entry " + *rssEntryId : "";
        if (candidateId) {
            // The candidate is not taken out of the map, so submitting it again starts a second
            // download.
            const auto it = t.candidates.find(*candidateId);
            if (it == t.candidates.end()) c.fail(404, "NOT_FOUND", "no such candidate");
            candidate = it->second;
            title = candidate.at("title").get<std::string>();
        }
        Json& d = startDownload(c, title, candidate, paused);
        // Replaces the default folder set by startDownload. The reference is still valid because
        // nothing has been added since.
        if (const auto savePath = optString(body, "savePath")) d["savePath"] = *savePath;
        c.json({{"ok", true}, {"id", d["id"]}});
    });

    router.post("/api/v1/pt/downloads/sync-status", [](RouteContext& c) {
        auto& daemon = c.state.slot<TorrentDaemon>();
        // The count is kept in the daemon's state and returned. The downloads themselves are not
        // touched; "updated" is simply how many there are.
        ++daemon.syncStatusCalls;
        c.json({{"ok", true}, {"updated", trackers(c).downloads.size()}, {"calls", daemon.syncStatusCalls}});
    });

    router.post("/api/v1/pt/downloads/action", [](RouteContext& c) {
        auto& t = trackers(c);
        const Json body = c.body();
        const std::string id = needString(body, "id"), action = needString(body, "action");
        // Checked before the lookup, so an unknown action is a 400 even when the id does not exist
        // either.
        checkAction(c, action, {"pause", "resume", "remove", "retry"});
        Json& d = recordOr404(c, t.downloads, id, "download");
        if (action == "remove") {
            // Erasing invalidates d, which this branch therefore must not use afterwards.
            eraseOr404(c, t.downloads, id, "download");
        } else if (action == "pause") {
            d["status"] = "paused";
        } else {
            // Resume and retry do the same: the start time is set to now, so progress counts from
            // zero again. A download resumed after reaching half its time still needs the full
            // downloadMs. The error is dropped because it described the earlier attempt.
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
        // Placed before the lookup so that a refused body neither creates nor changes a
        // subscription.
        needString(body, "mediaTitle"), needBool(body, "enabled"), optInt(body, "mediaId");  // type checks
        Json* sub = nullptr;
        if (const auto id = optString(body, "id")) {
            // With an id the existing subscription is edited and an unknown one is a 404; without
            // an id a new one is made.
            sub = &recordOr404(c, t.subscriptions, *id, "subscription");
        } else {
            t.subscriptions.push_back({{"id", t.nextId("sub")}, {"lastResult", "waiting for the first scan"}});
            // Points into the vector, so it is taken after the push that may have moved the
            // records.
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

    // Static because the handlers run long after this function has returned. The list refers to an
    // array that would be gone by then if it were an ordinary local, and a static needs no
    // capture.
    static const std::initializer_list<const char*> ruleKeys = {"name", "enabled", "priority", "quality", "hdr", "resolutionOrder",
                                                               "audioLangs", "minSeeders", "maxSizeBytes", "excludedKeywords"};
    router.post("/api/v1/pt/rules/add", [](RouteContext& c) {
        auto& t = trackers(c);
        const Json body = c.body();
        if (needString(body, "name").empty()) c.fail(400, "bad_request", "name is required");
        // Enabled is a default that comes before copyKeys, so a value in the body replaces it.
        Json rule = {{"id", t.nextId("rule")}, {"enabled", true}};
        copyKeys(rule, body, ruleKeys);
        t.rules.push_back(rule);
        c.json({{"ok", true}, {"item", rule}});
    });

    router.post("/api/v1/pt/rules/update", [](RouteContext& c) {
        const Json body = c.body();
        needString(body, "name");  // required on update too
        // Keys are copied onto the stored rule in place, and the id is not among ruleKeys, so an
        // update cannot change it.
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
        // Without a state in the query all rows are listed; with one, the text must match exactly.
        for (const auto& f : watchList(c).rows)
            if (!c.hasQuery("state") || f.value("state", "") == c.query("state")) items.push_back(f);
        c.json({{"items", items}});
    });

    // Looks for every watched title: one without a running download gets one, the others are skipped.
    router.post("/api/v1/pt/favorites/scan", [](RouteContext& c) {
        auto& t = trackers(c);
        int scanned = 0, submitted = 0, skipped = 0;
        for (auto& f : watchList(c).rows) {
            // Rows in any other state are not counted as scanned.
            if (f.value("state", "") != "watching") continue;
            ++scanned;
            const std::int64_t mediaId = f.value("mediaId", std::int64_t(0));
            // Any download but a failed one blocks a new one, including paused and finished ones,
            // whose stored status is not "failed". Downloads added earlier in this loop count as
            // well, so a second scan straight after the first submits nothing. Once a download is
            // removed, its title can be fetched again.
            const bool running = std::any_of(t.downloads.begin(), t.downloads.end(), [&](const Json& d) {
                return d.value("mediaId", std::int64_t(0)) == mediaId && d.value("status", "") != "failed";
            });
            // Stamped for skipped titles too, so it tells when the title was last looked at.
            f["taskUpdatedAt"] = nowMillis();
            if (running) {
                ++skipped;
                continue;
            }
            const Json candidate = {{"mediaId", mediaId}, {"mediaType", f.value("mediaType", "movie")}, {"posterPath", f.value("posterPath", Json())},
                                    {"sizeBytes", 6'442'450'944}};
            startDownload(c, f.value("title", "") + " 1080p WEB-DL", candidate, false);
            ++submitted;
        }
        c.json({{"ok", true}, {"scanned", scanned}, {"submitted", submitted}, {"skipped", skipped}});
    });

    // Shared by the get and the post so that both answer in the same shape. It captures nothing,
    // and the post handler holds its own copy. The two folders are fixed and not part of the
    // stored settings.
    auto settingsAnswer = [](RouteContext& c) {
        c.json({{"settings", trackers(c).settings}, {"movieDir", "/media/movies"}, {"tvDir", "/media/tv"}});
    };
    router.get("/api/v1/pt/download/settings", settingsAnswer);
    router.post("/api/v1/pt/download/settings", [settingsAnswer](RouteContext& c) {
        auto& s = trackers(c).settings;
        const Json body = c.body();
        // Changes are gathered in a copy and stored in one step at the end, so a bad value late in
        // the body leaves the settings as they were. Keys that were not sent keep their values.
        Json next = s;
        for (const char* key : {"movieLibraryId", "tvLibraryId", "quality", "hdr"})
            if (const auto v = optString(body, key)) next[key] = *v;
        for (const char* key : {"siteIds", "audioLangs", "excludedKeywords"})
            if (const auto v = optStrings(body, key)) next[key] = *v;
        for (const char* key : {"maxSizeBytes", "minSeeders", "scanIntervalMin"})
            if (const auto v = optInt(body, key)) {
                // Zero is allowed for these three.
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
        // The list of hashes must be present, whereas the delete flag below may be left out and
        // counts as false.
        const auto hashes = required(optStrings(body, "hashes"), "hashes");
        const std::string action = needString(body, "action");
        checkAction(c, action, {"pause", "resume", "remove"});
        const bool deleteData = optBool(body, "deleteLocalData").value_or(false);
        // Asking to delete data while pausing or resuming is refused before the daemon is called,
        // so no torrent changes.
        if (deleteData && action != "remove") c.fail(400, "bad_request", "deleteLocalData goes only with remove");
        c.json(c.state.slot<TorrentDaemon>().act(hashes, action, nowMillis()));
    });
}

}  // namespace

// The groups register disjoint paths and share data only through the server state, so a group can
// be changed without regard to the order of these calls.
TESTSERVER_ROUTES(pt) {
    siteRoutes(router);
    downloadRoutes(router);
    subscriptionAndRuleRoutes(router);
    favoriteSettingsAndTorrentRoutes(router);
}

}  // namespace testserver
