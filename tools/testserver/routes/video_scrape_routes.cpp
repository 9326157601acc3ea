// Scraping, the film database search and settings, the video server settings and the subtitle sources.
#include "testserver/routes/video_route_helpers.h"
#include "testserver/tokens.h"

namespace testserver {
namespace {

using namespace video;

// A deterministic stand-in for the film database.
Json candidatesFor(const std::string& q, const std::string& mediaType) {
    // The same query gives the same three candidates. For "X" they are titled "X", "X 2" and "X
    // 3", with ids 9000 to 9002 and years 2000 to 2002. The second has no poster, and the third
    // has the integer score 7 beside the fractional 6.5 and 7.5.
    Json items = Json::array();
    for (int i = 0; i < 3; ++i)
        items.push_back({{"tmdbId", 9000 + i}, {"mediaType", mediaType}, {"title", q + (i ? " " + std::to_string(i + 1) : "")},
                         {"originalTitle", q}, {"year", 2000 + i}, {"score", i == 2 ? Json(7) : Json(6.5 + i)},
                         {"overview", "Found for " + q}, {"posterPath", i == 1 ? Json(nullptr) : Json("/p/" + std::to_string(9000 + i) + ".jpg")}});
    return items;
}

// Accepts only a JSON true or false: the text "true", the number 1 and a missing member all get
// the 400.
bool boolMember(const RouteContext& c, const Json& body, const char* key) {
    if (!body.contains(key) || !body[key].is_boolean()) c.fail(400, "BAD_REQUEST", std::string(key) + " must be a boolean");
    return body[key].get<bool>();
}

}  // namespace

// These routes share two sets of item ids in the library: scraped, filled by start and emptied by
// cleanup, and excluded, switched by match. Batch and progress only count them, and the scraped
// filter of the item list reads the first.
TESTSERVER_ROUTES(video_scrape) {
    router.post("/api/v1/video/scrape/start", [](RouteContext& c) {
        const Json body = c.body();
        const std::string id = requiredText(c, body, "id");
        Json& item = itemOf(c, id);
        VideoLibrary& lib = library(c);
        // Tested before the scraped check, so an item in both sets is reported with the reason
        // "excluded". The mode "force" passes both checks but leaves the exclusion in place for
        // later calls.
        if (lib.excluded.count(id) && body.value("mode", "") != "force")
            return c.json({{"status", "skipped"}, {"itemId", id}, {"reason", "excluded"}});
        if (lib.scraped.count(id) && body.value("mode", "") != "force") return c.json({{"status", "skipped"}, {"itemId", id}});
        // item refers to the stored entry, so these values show up in later listings and not just
        // in this answer.
        item["hasArt"] = true;
        item["originalName"] = item["title"];
        item["year"] = 2001;
        item["score"] = 7.0;
        // Without a tmdbId in the request, the one already stored is kept.
        if (body.contains("tmdbId")) item["tmdbId"] = body["tmdbId"];
        item["nfoSource"] = "tmdb";
        // Makes the next start without "force" answer "skipped", and takes the item out of what
        // batch would queue.
        lib.scraped.insert(id);
        c.json({{"status", "scraped"}, {"itemId", id}, {"source", "tmdb"}, {"title", item["title"]}, {"fields", 9},
                {"nfoWritten", lib.tmdb["writeSidecar"]}, {"sidecar", lib.tmdb["writeSidecar"].get<bool>() ? Json("written") : Json(nullptr)}});
    });

    // Counts what a run would cover and creates a task for it, but changes no item and leaves the
    // scraped set alone.
    router.post("/api/v1/video/scrape/batch", [](RouteContext& c) {
        const Json body = c.body();
        if (body.value("scope", "") != "missing") c.fail(400, "BAD_REQUEST", "unknown scope");
        VideoLibrary& lib = library(c);
        std::int64_t scanned = 0, queued = 0;
        for (const auto& item : lib.items) {
            if (body.contains("libraryId") && item["libraryId"] != body["libraryId"]) continue;
            ++scanned;
            // The limit, 300 by default, caps queued but doesn't end the loop, so scanned still
            // covers all the chosen items. With 10 items, 4 of them open and a limit of 3, the
            // answer has queued 3 and skipped 7.
            if (!lib.scraped.count(item["id"]) && !lib.excluded.count(item["id"]) && queued < body.value("limit", 300)) ++queued;
        }
        Json answer = {{"queued", queued}};
        // No task is created when nothing is queued, and the answer then has no taskId.
        if (queued > 0) answer["taskId"] = c.state.createTask("video.scrape", 2000, queued);
        answer.update({{"scanned", scanned}, {"scraped", 0}, {"skipped", scanned - queued}, {"notfound", 0}, {"unavailable", 0}});
        c.json(answer);
    });

    router.post("/api/v1/video/scrape/match", [](RouteContext& c) {
        const Json body = c.body();
        const std::string id = requiredText(c, body, "id");
        // Called for its 404, so that an unknown id never enters the excluded set.
        itemOf(c, id);
        // Setting the same state twice is harmless: erasing an absent id or inserting a present
        // one changes nothing.
        if (boolMember(c, body, "match")) library(c).excluded.erase(id);
        else library(c).excluded.insert(id);
        c.json({{"ok", true}});
    });

    router.post("/api/v1/video/scrape/cleanup", [](RouteContext& c) {
        const std::string id = requiredText(c, c.body(), "id");
        Json& item = itemOf(c, id);
        for (const char* key : {"originalName", "year", "score", "overview", "runtimeMin", "releaseDate", "studio", "imdbId", "doubanId", "tmdbId", "nfoSource"})
            item[key] = nullptr;
        // Lists are emptied rather than set to null, so code that loops over actors or genres
        // still finds an array.
        for (const char* key : {"genres", "regions", "actors", "directors"}) item[key] = Json::array();
        item["hasArt"] = false;
        // erase returns the number of removed ids, so cleared is false when the item was not
        // marked as scraped. Unless it is excluded, a batch run counts the item as open again.
        c.json({{"cleared", library(c).scraped.erase(id) > 0}});
    });

    router.get("/api/v1/video/scrape/progress", [](RouteContext& c) {
        const VideoLibrary& lib = library(c);
        Json byLibrary = Json::array();
        for (const auto& l : lib.libraries) {
            std::int64_t total = 0, scraped = 0;
            // Each library walks the whole item list. count gives 0 or 1 per id, so adding it up
            // yields the number of scraped items.
            for (const auto& item : lib.items)
                if (item["libraryId"] == l["id"]) ++total, scraped += lib.scraped.count(item["id"]);
            byLibrary.push_back({{"name", l["name"]}, {"unscraped", total - scraped}, {"total", total}});
        }
        const std::int64_t total = std::int64_t(lib.items.size()), scraped = std::int64_t(lib.scraped.size());
        // days is echoed back, 7 by default, and has no influence on the figures.
        c.json({{"days", c.queryInt("days", 7)},
                {"latest", {{"day", "2026-12-14"}, {"total", total}, {"scraped", scraped}, {"unscraped", total - scraped},
                            {"noCNoSub", total / 3}, {"excluded", lib.excluded.size()}, {"at", nowSeconds()}, {"byLibrary", byLibrary}}}});
    });

    router.post("/api/v1/video/scrape/progress/refresh", [](RouteContext& c) {
        // Any body at all is refused, even an empty JSON object.
        if (!c.request.body.empty()) c.fail(400, "BAD_REQUEST", "no body expected");
        c.json({{"ok", true}, {"taskId", c.state.createTask("video.scrape.stats", 500, 10)}});
    });

    router.post("/api/v1/video/tmdb/search", [](RouteContext& c) {
        const Json body = c.body();
        const std::string q = requiredText(c, body, "q"), type = requiredText(c, body, "mediaType");
        if (type != "movie" && type != "tv") c.fail(400, "BAD_REQUEST", "mediaType must be movie or tv");
        // Candidates are returned even without a configured key; the configured flag beside them
        // tells the client which case it is.
        c.json({{"items", candidatesFor(q, type)}, {"configured", library(c).tmdb["configured"]}});
    });

    router.get("/api/v1/video/tmdb/settings", [](RouteContext& c) { c.json(library(c).tmdb); });

    router.post("/api/v1/video/tmdb/settings", [](RouteContext& c) {
        const Json body = c.body();
        Json& tmdb = library(c).tmdb;
        tmdb["apiKey"] = requiredText(c, body, "apiKey");
        tmdb["language"] = requiredText(c, body, "language");
        tmdb["writeSidecar"] = boolMember(c, body, "writeSidecar");
        if (!body.contains("minScore") || !body["minScore"].is_number()) c.fail(400, "BAD_REQUEST", "minScore must be a number");
        // Read as a double, so a whole number such as 7 is stored as 7.0.
        tmdb["minScore"] = body["minScore"].get<double>();
        // Derived from the key and not taken from the request: saving an empty key switches the
        // search back to unconfigured.
        tmdb["configured"] = !tmdb["apiKey"].get<std::string>().empty();
        c.json(tmdb);
    }, Access::Admin);

    router.post("/api/v1/video/tmdb/test", [](RouteContext& c) {
        const std::string key = c.body().value("apiKey", "");
        // Only the length counts: 8 characters connect, while 7 or a missing key give "invalid api
        // key".
        c.json({{"ok", key.size() >= 8}, {"message", key.size() >= 8 ? "connected" : "invalid api key"}});
    });

    router.get("/api/v1/video/settings", [](RouteContext& c) {
        // A copy, so the flags and the folder added below reach the answer but never the stored
        // settings.
        Json answer = library(c).settings;
        Json& subtitle = answer["subtitle"];
        // Requires a text that is present and not empty, so a key that was saved as empty counts
        // as not configured.
        const auto stored = [&](const char* key) { return subtitle.contains(key) && !subtitle[key].get<std::string>().empty(); };
        subtitle["javConfigured"] = stored("javPass");
        subtitle["assrtConfigured"] = stored("assrtToken");
        subtitle["openSubtitlesConfigured"] = stored("openSubtitlesKey");
        const std::string tempDir = answer["transcode"].value("tempDir", "");
        // tempDir itself stays as stored, so a client can tell a chosen folder from the default
        // one.
        answer["transcode"]["effectiveTempDir"] = tempDir.empty() ? "/var/cache/transcode" : tempDir;
        c.json(answer);
    });

    router.put("/api/v1/video/settings", [](RouteContext& c) {
        const Json body = c.body();
        if (!body.is_object()) c.fail(400, "BAD_REQUEST", "settings must be an object");
        Json& settings = library(c).settings;
        // Only these two sections can be changed; other members, and sections that are not
        // objects, are ignored without an error. update merges by key, so a request with one
        // setting leaves the rest of its section as it was.
        for (const char* section : {"subtitle", "transcode"})
            if (body.contains(section) && body[section].is_object()) settings[section].update(body[section]);
        c.json(settings);
    }, Access::Admin);

    router.post("/api/v1/video/subtitle/test-sources", [](RouteContext& c) {
        const Json body = c.body();
        auto verdict = [&](const char* id, const char* key) {
            // Only the length is tested, with 6 characters as the minimum; a missing key reads as
            // empty and fails.
            const bool ok = body.value(key, "").size() >= 6;
            return Json{{"id", id}, {"ok", ok}, {"message", ok ? "reachable" : "key missing"}, {"latencyMs", ok ? 42 : 0}};
        };
        // The third source takes no key: it carries no id and is reported as reachable whatever
        // the body holds.
        c.json({{"sources", Json::array({verdict("assrt", "assrtToken"), verdict("openSub", "openSubtitlesKey"),
                                         Json{{"ok", true}, {"message", "reachable"}, {"latencyMs", 87}}})}});
    });

    router.post("/api/v1/video/subtitle/fetch-library", [](RouteContext& c) {
        const std::string id = requiredText(c, c.body(), "id");
        if (!library(c).library(id)) c.fail(404, "NOT_FOUND", "no such library");
        c.json({{"ok", true}, {"taskId", c.state.createTask("video.subtitle.fetch", 1500, 20)}});
    });
}

}  // namespace testserver
