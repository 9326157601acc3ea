// The discover catalogue: named and filtered catalogues, search, genres, detail, provider settings and test, cache
// statistics, the rating source (cookie, test, enrichment, its own catalogues), want-to-watch and the image proxy.
#include "testserver/data/film_catalogue.h"
#include "testserver/data/media_files.h"
#include "testserver/data/watch_list.h"
#include "testserver/router.h"
#include "testserver/routes/json_fields.h"
#include "testserver/tokens.h"

#include <QString>

#include <algorithm>
#include <set>
#include <sstream>

namespace testserver {
namespace {

// pageJson uses this both to cut the page and to count the pages, so the two stay in step.
constexpr std::int64_t kPageSize = 20;

FilmCatalogue& catalogue(RouteContext& c) { return c.state.slot<FilmCatalogue>(); }

// Returns its argument so that the check can stand inside a call. A wrong value ends the request
// with a 400.
std::string mediaOf(const RouteContext& c, const std::string& media) {
    if (media != "movie" && media != "tv") c.fail(400, "bad_request", "media must be movie or tv");
    return media;
}

// Empty parts are dropped: "18||35" gives 18 and 35, and an empty text gives an empty list.
std::vector<std::string> split(const std::string& text, char sep) {
    std::vector<std::string> out;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, sep);)
        if (!part.empty()) out.push_back(part);
    return out;
}

// One page of cards with the degraded flags that follow from the settings.
Json pageJson(const FilmCatalogue& cat, const std::vector<const FilmEntry*>& hits, std::int64_t page) {
    Json items = Json::array();
    // Pages count from 1, so page 2 covers hits 20 to 39 and a page past the end is empty. Callers
    // have to pass at least 1, or the index would start below zero.
    for (std::int64_t i = (page - 1) * kPageSize; i < std::int64_t(hits.size()) && i < page * kPageSize; ++i)
        items.push_back(cat.cardJson(*hits[std::size_t(i)]));
    // The division rounds up: 41 hits give (41 + 19) / 20 = 3 pages. No hits still count as one
    // page.
    Json out = {{"items", items}, {"page", page}, {"totalPages", std::max<std::int64_t>(1, (std::int64_t(hits.size()) + kPageSize - 1) / kPageSize)},
                {"degraded", !cat.apiKeyConfigured()}, {"reason", cat.apiKeyConfigured() ? "" : "no API key configured; showing a snapshot"},
                {"ratingProvider", cat.settings.value("ratingProvider", "tmdb")}};
    // These two fields are present only without a key, while degraded and reason are in every
    // answer.
    if (!cat.apiKeyConfigured()) out["stale"] = true, out["snapshotAt"] = 1765000000;
    return out;
}

// A filter counts only when its parameter is present, and a title has to pass all that are given.
bool matchesFilters(const RouteContext& c, const FilmEntry& e) {
    if (c.hasQuery("genre")) {
        // One matching genre is enough: "18|35" keeps a title that has either. A genre parameter
        // that is present but empty matches nothing.
        const auto wanted = split(c.query("genre"), '|');
        const bool any = std::any_of(wanted.begin(), wanted.end(), [&](const std::string& g) {
            return std::find(e.genreIds.begin(), e.genreIds.end(), std::atoi(g.c_str())) != e.genreIds.end();
        });
        if (!any) return false;
    }
    if (c.hasQuery("year") && e.year != c.queryInt("year", 0)) return false;
    if (c.hasQuery("yearFrom") && e.year < c.queryInt("yearFrom", 0)) return false;
    // A title with year 0 would pass every upper bound, so it is turned away explicitly.
    if (c.hasQuery("yearTo") && (e.year == 0 || e.year > c.queryInt("yearTo", 0))) return false;
    if (c.hasQuery("language")) {
        // The comma list names alternatives, so "en,fr" keeps titles in either language.
        const auto langs = split(c.query("language"), ',');
        if (std::find(langs.begin(), langs.end(), e.language) == langs.end()) return false;
    }
    if (c.hasQuery("country") && e.country != c.query("country")) return false;
    // A title rated exactly minVote is kept.
    if (c.hasQuery("minVote") && e.rating < c.queryDouble("minVote", 0)) return false;
    return true;
}

// Checks the parameters, collects the matching titles, sorts them all and only then cuts the page,
// so the order runs on from one page to the next.
void catalogPage(RouteContext& c) {
    const auto& cat = catalogue(c);
    const std::string media = mediaOf(c, c.query("media")), kind = c.query("kind");
    // trending_day, trending_week and popular have no filter of their own below, so they give the
    // same list.
    static const std::set<std::string> kinds = {"trending_day", "trending_week", "popular", "top_rated", "upcoming", "on_air"};
    if (!kinds.count(kind)) c.fail(400, "bad_request", "unknown catalogue kind");
    const std::int64_t page = c.queryInt("page", 1);
    if (page < 1) c.fail(400, "bad_request", "page starts at 1");
    // Holds pointers into the catalogue's own entries, so they are valid only while those entries
    // stay unchanged.
    std::vector<const FilmEntry*> hits;
    for (const auto& e : cat.entries) {
        if (e.mediaType != media || !matchesFilters(c, e)) continue;
        if (kind == "upcoming" && e.year < 2025) continue;
        if (kind == "on_air" && !e.onAir) continue;
        hits.push_back(&e);
    }
    // The kind only sets the default order; a sort parameter overrides it, for top_rated too.
    const std::string sort = c.query("sort", kind == "top_rated" ? "vote_average.desc" : "popularity.desc");
    // Titles that compare equal keep their catalogue order, so a repeated request gives the same
    // pages. An unknown sort value falls through to popularity.
    std::stable_sort(hits.begin(), hits.end(), [&](const FilmEntry* a, const FilmEntry* b) {
        if (sort == "vote_average.desc") return a->rating > b->rating;
        if (sort == "release_date.desc") return a->year > b->year;
        return a->popularity > b->popularity;
    });
    c.json(pageJson(cat, hits, page));
}

}  // namespace

TESTSERVER_ROUTES(discover) {
    router.get("/api/v1/discover/catalog", catalogPage);

    router.get("/api/v1/discover/search", [](RouteContext& c) {
        const auto& cat = catalogue(c);
        // Trimmed before the check, so a query of blanks alone is refused. QString is used because
        // its case-insensitive search also covers letters outside ASCII.
        const QString q = QString::fromStdString(c.query("q")).trimmed();
        if (q.isEmpty()) c.fail(400, "bad_request", "q is required");
        // Left empty when no media is given, which the loop takes as both kinds. A value that is
        // given still has to be valid.
        const std::string media = c.hasQuery("media") ? mediaOf(c, c.query("media")) : "";
        std::vector<const FilmEntry*> hits;
        for (const auto& e : cat.entries)
            if ((media.empty() || e.mediaType == media) && (QString::fromStdString(e.title).contains(q, Qt::CaseInsensitive) ||
                                                            QString::fromStdString(e.originalTitle).contains(q, Qt::CaseInsensitive)))
                hits.push_back(&e);
        // A page below 1 becomes 1 here, where the catalogue route refuses it. The hits stay in
        // catalogue order, as search does not sort.
        c.json(pageJson(cat, hits, std::max<std::int64_t>(1, c.queryInt("page", 1))));
    });

    router.get("/api/v1/discover/genres/([^/]+)", [](RouteContext& c) {
        Json items = Json::array();
        for (const auto& g : FilmCatalogue::genres(mediaOf(c, c.param(1)))) items.push_back({{"id", g.id}, {"name", g.name}});
        c.json({{"items", items}});
    });

    router.get("/api/v1/discover/detail", [](RouteContext& c) {
        const auto& cat = catalogue(c);
        const FilmEntry* e = cat.find(c.queryInt("id", 0), mediaOf(c, c.query("media")));
        if (!e) c.fail(404, "NOT_FOUND", "no such title");
        c.json(cat.detailJson(*e));
    });

    router.get("/api/v1/discover/settings", [](RouteContext& c) { c.json(catalogue(c).settingsJson()); });

    router.post("/api/v1/discover/settings", [](RouteContext& c) {
        auto& cat = catalogue(c);
        const Json body = c.body();
        // Checked before the loop writes anything, so a wrong provider leaves the other settings
        // unchanged too. A missing provider is accepted.
        if (const auto provider = optString(body, "ratingProvider"); provider && *provider != "tmdb" && *provider != "douban")
            c.fail(400, "bad_request", "ratingProvider must be tmdb or douban");
        // Only these keys are taken from the body, and one that is absent keeps its value: a body
        // with just "language" changes nothing else.
        for (const char* key : {"apiKey", "baseUrl", "language", "imageBase", "ratingProvider"})
            if (const auto v = optString(body, key)) cat.settings[key] = *v;
        c.json(cat.settingsJson());
    }, Access::Admin);

    router.post("/api/v1/discover/settings/test", [](RouteContext& c) {
        const auto& cat = catalogue(c);
        // No connection is made: the result follows from whether a key is configured, and the
        // elapsed time is fixed.
        c.json({{"ok", cat.apiKeyConfigured()}, {"elapsed_ms", 42}, {"proxy_url", cat.settings.value("proxyUrl", "")},
                {"message", cat.apiKeyConfigured() ? "connected" : "no API key configured"}});
    });

    router.get("/api/v1/discover/cache/stats", [](RouteContext& c) {
        const auto& cat = catalogue(c);
        // A rating of 0 or less counts as none, as it does in the enrich and catalogs routes
        // below.
        const auto rated = std::count_if(cat.entries.begin(), cat.entries.end(), [](const auto& e) { return e.ratingDouban > 0; });
        c.json({{"images", {{"tmdb", {{"bytes", 5242880}, {"files", 120}}}, {"douban", {{"bytes", 1048576}, {"files", 30}}}}},
                {"ratings", {{"douban", rated}, {"tmdb", cat.entries.size()}}}});
    });

    router.get("/api/v1/discover/douban/settings", [](RouteContext& c) { c.json({{"cookie", catalogue(c).doubanCookie}}); });

    router.post("/api/v1/discover/douban/settings", [](RouteContext& c) {
        // Replaces the whole cookie; an empty string clears it.
        catalogue(c).doubanCookie = needString(c.body(), "cookie");
        c.json({{"ok", true}});
    }, Access::Admin);

    router.post("/api/v1/discover/douban/test", [](RouteContext& c) {
        // Tests the cookie sent in the body, not the stored one. A missing cookie is treated as
        // empty.
        const std::string cookie = optString(c.body(), "cookie").value_or("");
        // Looks only for this marker in the text. The code below follows from it: 0 for no cookie,
        // 200 with the marker, 403 without it.
        const bool valid = cookie.find("dbcl2=") != std::string::npos;
        c.json({{"site", {{"ok", true}, {"elapsed_ms", 35}, {"code", 200}}},
                {"cookie", {{"provided", !cookie.empty()}, {"valid", valid}, {"user", valid ? Json("douban-user") : Json()},
                            {"elapsed_ms", 20}, {"code", cookie.empty() ? 0 : valid ? 200 : 403}}},
                {"tmdb_match", {{"total", 20}, {"match_rate", 0.85}}},
                {"sample", {{"title", "Silent Harbor"}, {"rating", 8.1}}}});
    });

    router.post("/api/v1/discover/douban/enrich", [](RouteContext& c) {
        const auto& cat = catalogue(c);
        const Json body = c.body();
        const Json* ids = member(body, "mediaIds");
        // ids is dereferenced in the loop, so this relies on badField not returning.
        if (!ids || !ids->is_array()) badField("mediaIds", "a list of integers");
        const std::string media = mediaOf(c, needString(body, "mediaType"));
        // An object keyed by title id, so the client can look up each title directly; JSON keys
        // are strings, hence to_string below.
        Json items = Json::object();
        for (const auto& id : *ids) {
            // A single entry that is not an integer refuses the whole request.
            if (!id.is_number_integer()) badField("mediaIds", "a list of integers");
            const FilmEntry* e = cat.find(id.get<std::int64_t>(), media);
            // Unknown and unrated titles are left out without an error, so the answer may hold
            // fewer items than were asked for.
            if (!e || e->ratingDouban <= 0) continue;
            // Derived from the title's own id, so it is the same on each request: id 42 gives
            // 30000042.
            const std::string doubanId = std::to_string(30000000 + e->id);
            items[std::to_string(e->id)] = {{"rating", e->ratingDouban}, {"vote_count", e->doubanVotes}, {"douban_id", doubanId},
                                            {"url", "https://movie.douban.example/subject/" + doubanId + "/"}};
        }
        c.json({{"items", items}});
    });

    router.post("/api/v1/discover/douban/catalogs/([^/]+)", [](RouteContext& c) {
        const auto& cat = catalogue(c);
        const std::string media = mediaOf(c, c.param(1));
        const Json body = c.body();
        const std::string code = needString(body, "code");
        // A missing count means 20; others are pulled into range, so 0 becomes 1 and 200 becomes
        // 50.
        const std::int64_t count = std::clamp<std::int64_t>(optInt(body, "count").value_or(20), 1, 50);
        const bool fast = optBool(body, "fast").value_or(false);
        std::vector<const FilmEntry*> hits;
        for (const auto& e : cat.entries)
            if (e.mediaType == media && e.ratingDouban > 0) hits.push_back(&e);
        std::stable_sort(hits.begin(), hits.end(), [&](const FilmEntry* a, const FilmEntry* b) {
            // Only "top" sorts by rating; every other code sorts by the number of votes.
            return code == "top" ? a->ratingDouban > b->ratingDouban : a->doubanVotes > b->doubanVotes;
        });
        // A quick first answer carries fewer cards.
        hits.resize(std::min<std::size_t>(hits.size(), std::size_t(fast ? std::min<std::int64_t>(count, 8) : count)));
        Json out = pageJson(cat, hits, 1);
        // Replaces what pageJson derived from the API key: degraded and reason now tell whether
        // this was the fast answer.
        out["degraded"] = fast;
        out["reason"] = fast ? "quick first page" : "";
        out["ratingProvider"] = "douban";
        c.json(out);
    });

    router.post("/api/v1/discover/favorites/set", [](RouteContext& c) {
        auto& cat = catalogue(c);
        const Json body = c.body();
        const FilmEntry* e = cat.find(needInt(body, "id"), mediaOf(c, needString(body, "mediaType")));
        if (!e) c.fail(404, "NOT_FOUND", "no such title");
        const bool favorite = needBool(body, "favorite");
        // Read before anything is written, so a request with a bad field changes neither the
        // favorites nor the watch list.
        const std::string state = needString(body, "state");
        // The key holds the media type as well as the id, so a film and a series with the same id
        // stay apart. Removing a favorite stores false and keeps the entry.
        cat.favorites[{e->mediaType, e->id}] = favorite;
        // The tracker routes list the same want-to-watch titles.
        c.state.slot<WatchList>().set(*e, favorite, state, cat.owned.count(e->id) > 0, nowMillis());
        c.json({{"favorite", favorite}, {"state", state}});
    });

    // Posters and backdrops through the server, so that the client needs no outside host.
    router.get("/api/v1/discover/image", [](RouteContext& c) {
        const std::string path = c.query("path");
        // rfind with position 0 tests only the start of the path. The prefix picks the shape and
        // default size of the picture.
        const bool poster = path.rfind("/p/", 0) == 0, backdrop = path.rfind("/b/", 0) == 0, person = path.rfind("/c/", 0) == 0;
        if (!poster && !backdrop && !person) c.fail(404, "NOT_FOUND", "no such image");
        // The prefix check guarantees three characters to skip. atoll stops at the first
        // non-digit, so "/p/12.jpg" gives 12, and text without leading digits gives 0.
        const std::int64_t id = std::atoll(path.c_str() + 3);
        const FilmEntry* e = catalogue(c).find(id);
        if (!e || (!person && !e->hasPoster)) c.fail(404, "NOT_FOUND", "no such image");
        // "size" is a width such as w185 or w342, as the catalogue's image sizes are named; capped at 780.
        const std::string size = c.query("size");
        // "w342" gives 342. Anything not of that form gives 0, which selects the default width
        // below.
        const int asked = size.size() > 1 && size[0] == 'w' ? std::atoi(size.c_str() + 1) : 0;
        // A requested width is capped; without one the defaults are 200 for a poster, 185 for a
        // person and 480 for a backdrop.
        const int w = asked > 0 ? std::min(asked, 780) : poster ? 200 : person ? 185 : 480;
        // Persons are square, posters 2:3 and backdrops 16:9: a poster 342 wide is 513 high, a
        // backdrop 480 wide is 270 high.
        const int h = person ? w : poster ? w * 3 / 2 : w * 9 / 16;
        c.bytes(makeJpeg(w, h, QString::fromStdString(person ? path.substr(3) : e->title), unsigned(id)), "image/jpeg");
    });
}

}  // namespace testserver
