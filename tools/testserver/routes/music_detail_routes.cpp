// Music details and the Last.fm link in the older request vocabulary: the library count, album and artist details
// (their Last.fm figures turn "cached" two seconds after the first ask, as the server fetches them in the background)
// and the server-side Last.fm settings: credentials (never answered in the clear), the account link through a
// stand-in authorisation page on this server, the connection test and the figures cache.
#include "testserver/data/music_compat_library.h"
#include "testserver/router.h"
#include "testserver/routes/json_fields.h"
#include "testserver/tokens.h"

#include <map>
#include <set>

namespace testserver {
namespace {

constexpr std::int64_t kCrowdFetchMs = 2000;

struct LastfmState {
    std::string apiKey;
    std::string apiSecret;
    std::string username;                 // the linked account; empty while none is linked
    std::string pendingToken;             // handed out by link/start
    std::set<std::string> approvedTokens; // approved on the authorisation page
    std::int64_t cachedFigures = 7;       // entries of the figures cache
    std::map<std::string, std::int64_t> firstAsked;  // album or artist key -> when its details were first asked for
    std::int64_t counter = 0;
};

LastfmState& lastfm(RouteContext& c) { return c.state.slot<LastfmState>(); }
MusicCompatLibrary& libraryOf(RouteContext& c) { return c.state.slot<MusicCompatLibrary>(); }

// The key as the server shows it: its first and last four characters.
std::string maskedKey(const std::string& key) {
    if (key.size() <= 8) return std::string(key.size(), '*');
    return key.substr(0, 4) + "************************" + key.substr(key.size() - 4);
}

Json configJson(const LastfmState& s) {
    return {{"configured", !s.apiKey.empty()}, {"api_key_masked", maskedKey(s.apiKey)}, {"secret_configured", !s.apiSecret.empty()},
            {"linked", !s.username.empty()}, {"username", s.username}};
}

// Last.fm figures of an album or an artist; the server holds them from two seconds after the first ask.
Json crowdJson(RouteContext& c, const std::string& key) {
    auto& s = lastfm(c);
    const std::int64_t now = nowMillis();
    const std::int64_t first = s.firstAsked.emplace(key, now).first->second;
    if (now - first < kCrowdFetchMs) return {{"cached", false}, {"playcount", 0}, {"listeners", 0}, {"summary", ""}};
    const auto seed = std::int64_t(std::hash<std::string>{}(key) % 1'000'000);
    return {{"cached", true}, {"playcount", 40'000 + seed * 7}, {"listeners", 3'000 + seed},
            {"summary", "A stand-in introduction to " + key.substr(key.find(':') + 1) + ", written for trying the detail pages."}};
}

void detailRoutes(Router& router) {
    router.post("/api/v1/music/compat/list/count", [](RouteContext& c) {
        c.json({{"songs", libraryOf(c).rows().size()}});
    });

    router.post("/api/v1/music/compat/album/detail", [](RouteContext& c) {
        const Json body = c.body();
        const std::string name = needString(body, "name"), artist = optString(body, "artist").value_or("");
        Json out = {{"found", false}, {"name", name}, {"artist", artist}};
        std::int64_t tracks = 0, seconds = 0;
        for (const auto& t : libraryOf(c).rows()) {
            if (t.id == 0 || t.showType == "series" || t.album != name || (!artist.empty() && t.artist != artist)) continue;
            if (tracks++ == 0) out.update({{"found", true}, {"artist", t.artist}, {"cover_path", t.fullPath()}, {"year", t.year}, {"genre", t.genre}});
            seconds += t.durationSec;
        }
        out["track_count"] = tracks;
        out["total_duration"] = seconds;
        out["crowd"] = tracks > 0 ? crowdJson(c, "album:" + name) : Json::object();
        c.json(out);
    });

    router.post("/api/v1/music/compat/artist/detail", [](RouteContext& c) {
        const std::string name = needString(c.body(), "name");
        Json out = {{"found", false}, {"name", name}};
        Json albums = Json::array();
        std::map<std::string, std::size_t> albumRow;
        std::int64_t tracks = 0;
        for (const auto& t : libraryOf(c).rows()) {
            if (t.id == 0 || t.showType == "series" || t.artist != name) continue;
            if (tracks++ == 0) out.update({{"found", true}, {"cover_path", t.fullPath()}, {"genre", t.genre}});
            if (t.album.empty()) continue;
            const auto [it, added] = albumRow.emplace(t.album, albums.size());
            if (added) albums.push_back({{"name", t.album}, {"cover_path", t.fullPath()}, {"year", t.year}, {"index_count", 0}});
            albums[it->second]["index_count"] = albums[it->second]["index_count"].get<std::int64_t>() + 1;
        }
        out.update({{"track_count", tracks}, {"album_count", albums.size()}, {"albums", albums}});
        out["crowd"] = tracks > 0 ? crowdJson(c, "artist:" + name) : Json::object();
        c.json(out);
    });
}

void lastfmRoutes(Router& router) {
    router.get("/api/v1/music/compat/lastfm/config", [](RouteContext& c) { c.json(configJson(lastfm(c))); });

    // A key or secret left out stays; an empty one clears it.
    router.post("/api/v1/music/compat/lastfm/config", [](RouteContext& c) {
        auto& s = lastfm(c);
        const Json body = c.body();
        if (const auto key = optString(body, "api_key")) s.apiKey = *key;
        if (const auto secret = optString(body, "api_secret")) s.apiSecret = *secret;
        c.json(configJson(s));
    });

    router.post("/api/v1/music/compat/lastfm/link/start", [](RouteContext& c) {
        auto& s = lastfm(c);
        if (s.apiKey.empty() || s.apiSecret.empty()) {
            c.json({{"ok", false}, {"message", "set the API key and secret first"}});
            return;
        }
        s.pendingToken = "lfm-" + std::to_string(nowMillis()) + "-" + std::to_string(++s.counter);
        const std::string host = c.request.get_header_value("Host");
        c.json({{"ok", true}, {"token", s.pendingToken},
                {"url", "http://" + host + "/api/v1/music/compat/lastfm/authorize?token=" + s.pendingToken}});
    });

    // The stand-in for Last.fm's own page: opening it approves the token, and the page says the browser may close.
    router.get("/api/v1/music/compat/lastfm/authorize", [](RouteContext& c) {
        lastfm(c).approvedTokens.insert(c.query("token"));
        c.bytes("<!doctype html><meta charset=utf-8><title>Authorised</title><p>Access granted. You can close the browser now.</p>",
                "text/html; charset=utf-8");
    }, Access::Public);

    auto linkIfApproved = [](LastfmState& s, const std::string& token) {
        if (token.empty() || !s.approvedTokens.count(token)) return false;
        s.approvedTokens.erase(token);
        if (s.pendingToken == token) s.pendingToken.clear();
        s.username = "quiet-listener";
        return true;
    };

    // Where Last.fm sends the browser back after approval.
    router.get("/api/v1/music/compat/lastfm/link/callback", [linkIfApproved](RouteContext& c) {
        const bool linked = linkIfApproved(lastfm(c), c.query("token"));
        c.bytes(linked ? "<!doctype html><meta charset=utf-8><p>Linked. You can close this page.</p>"
                       : "<!doctype html><meta charset=utf-8><p>This link has expired; start again from the client.</p>",
                "text/html; charset=utf-8");
    }, Access::Public);

    router.post("/api/v1/music/compat/lastfm/link/complete", [linkIfApproved](RouteContext& c) {
        auto& s = lastfm(c);
        const bool ok = linkIfApproved(s, needString(c.body(), "token"));
        c.json({{"ok", ok}, {"username", ok ? s.username : ""}});
    });

    router.post("/api/v1/music/compat/lastfm/link/resume", [linkIfApproved](RouteContext& c) {
        auto& s = lastfm(c);
        c.json({{"linked", !s.username.empty() || linkIfApproved(s, s.pendingToken)}});
    });

    router.post("/api/v1/music/compat/lastfm/link/unlink", [](RouteContext& c) {
        lastfm(c).username.clear();
        c.json({{"ok", true}});
    });

    router.post("/api/v1/music/compat/lastfm/test", [](RouteContext& c) {
        const auto& s = lastfm(c);
        if (s.apiKey.empty()) {
            c.json({{"ok", false}, {"reason", "no API key configured"}});
            return;
        }
        c.json({{"ok", true}, {"message", ""}, {"samples", {"Paper Lanterns", "Night Drive"}}});
    });

    router.post("/api/v1/music/compat/lastfm/cache/clear", [](RouteContext& c) {
        auto& s = lastfm(c);
        const std::int64_t removed = s.cachedFigures;
        s.cachedFigures = 0;
        s.firstAsked.clear();
        c.json({{"removed", removed}});
    });
}

}  // namespace

TESTSERVER_ROUTES(music_detail) {
    detailRoutes(router);
    lastfmRoutes(router);
}

}  // namespace testserver
