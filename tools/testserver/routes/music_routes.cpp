// The music library: track list with search, sort and cursor, statistics, favourites, plays, playlists, lyrics,
// signed stream links, audio and cover art.
#include "testserver/data/media_files.h"
#include "testserver/data/music_library.h"
#include "testserver/kept_state.h"
#include "testserver/router.h"
#include "testserver/routes/json_fields.h"
#include "testserver/routes/signed_links.h"

#include <QString>

#include <algorithm>
#include <set>

namespace testserver {
namespace {

// Answers queries about tracks, albums and playlists from one in-memory library and hands out the
// audio through links that expire. Handlers that name a track go through trackOr404, which gives
// the library's own entry or ends the request. Playing takes two steps: stream-url signs a path
// for a limited time, and the stream route checks that signature in place of a login. Favourites,
// plays and playlists change in the library as requests come in, and the two functions at the end
// save and restore just these three.
constexpr std::int64_t kStreamLinkSeconds = 600;

// QString's case-insensitive search also folds letters outside ASCII, so accented or Cyrillic
// titles are found in either case.
bool containsFolded(const std::string& haystack, const std::string& needle) {
    return QString::fromStdString(haystack).contains(QString::fromStdString(needle), Qt::CaseInsensitive);
}

// Relies on fail not returning, as the pointer is followed right after it. The result refers to
// the entry inside the library and is not a copy.
const MusicTrackEntry& trackOr404(const RouteContext& c, const MusicLibrary& lib, const std::string& id) {
    const MusicTrackEntry* t = lib.find(id);
    if (!t) c.fail(404, "NOT_FOUND", "no such track");
    return *t;
}

// Sort keys of the list; anything else is refused.
bool lessBy(const std::string& key, const MusicTrackEntry& a, const MusicTrackEntry& b) {
    // Each key has a second field to settle ties: artists and years go on by title, albums by
    // track number so that an album lists in playing order, and durations by id.
    if (key == "artist") return std::tie(a.artist, a.title) < std::tie(b.artist, b.title);
    if (key == "album") return std::tie(a.album, a.trackNo) < std::tie(b.album, b.trackNo);
    if (key == "year") return std::tie(a.year, a.title) < std::tie(b.year, b.title);
    if (key == "durationMs" || key == "duration") return std::tie(a.durationMs, a.id) < std::tie(b.durationMs, b.id);
    // Tracks are numbered in the order they were added ("trk-9" before "trk-10").
    if (key == "created") return std::make_pair(a.id.size(), a.id) < std::make_pair(b.id.size(), b.id);
    // Serves "title" and would serve any unknown key as well; listTracks refuses those before it
    // sorts.
    return std::tie(a.title, a.id) < std::tie(b.title, b.id);
}

void listTracks(RouteContext& c) {
    auto& lib = c.state.slot<MusicLibrary>();
    const std::string sort = c.query("sort", "title"), order = c.query("order", "asc");
    // Has to match the keys lessBy handles: one added only there is refused here, and one added
    // only here sorts by title.
    static const std::set<std::string> sortKeys = {"title", "artist", "album", "year", "durationMs", "duration", "created"};
    if (!sortKeys.count(sort)) c.fail(400, "bad_request", "unknown sort field");
    if (order != "asc" && order != "desc") c.fail(400, "bad_request", "order must be asc or desc");
    const std::int64_t limit = std::clamp<std::int64_t>(c.queryInt("limit", 36), 1, 200);
    std::int64_t offset = 0;
    if (c.hasQuery("cursor")) {
        const std::string cursor = c.query("cursor");
        // A cursor is the letter o followed by the index of the next row, so "o72" goes on at
        // index 72.
        if (cursor.size() < 2 || cursor[0] != 'o') c.fail(400, "bad_request", "invalid cursor");
        offset = std::atoll(cursor.c_str() + 1);
    }
    std::vector<const MusicTrackEntry*> hits;
    const std::string q = c.query("q"), libraryId = c.query("libraryId");
    for (const auto& t : lib.tracks) {
        if (!libraryId.empty() && t.libraryId != libraryId) continue;
        // One match in the title, the artist or the album is enough.
        if (!q.empty() && !containsFolded(t.title, q) && !containsFolded(t.artist, q) && !containsFolded(t.album, q)) continue;
        hits.push_back(&t);
    }
    // Descending order swaps the two arguments, so tracks that compare equal stay in library order
    // either way.
    std::stable_sort(hits.begin(), hits.end(), [&](const auto* a, const auto* b) { return order == "asc" ? lessBy(sort, *a, *b) : lessBy(sort, *b, *a); });
    Json items = Json::array();
    for (std::int64_t i = offset; i < std::int64_t(hits.size()) && i < offset + limit; ++i) items.push_back(MusicLibrary::trackJson(*hits[std::size_t(i)]));
    Json out = {{"items", items}};
    // With 100 hits and a limit of 36 the cursors are o36 and o72; then 72 + 36 = 108 reaches past
    // the end and none is sent, which tells the client to stop. The cursor is a bare position, so
    // the following request must repeat the same sort, order and filters.
    if (offset + limit < std::int64_t(hits.size())) out["nextCursor"] = "o" + std::to_string(offset + limit);
    c.json(out);
}

// "tracks" is the number of tracks, not the list. The first track lends the playlist its cover,
// and an empty playlist has null there.
Json playlistJson(const MusicPlaylistEntry& p) {
    return {{"id", p.id}, {"name", p.name}, {"tracks", p.trackIds.size()},
            {"coverTrackId", p.trackIds.empty() ? Json() : Json(p.trackIds.front())}, {"createdAt", p.createdAt}};
}

void coverOf(RouteContext& c, const std::string& id) {
    const auto& t = trackOr404(c, c.state.slot<MusicLibrary>(), id);
    if (!t.hasCover) c.fail(404, "NOT_FOUND", "this track has no cover");
    const int size = int(std::clamp<std::int64_t>(c.queryInt("size", 300), 16, 1024));
    // Both the text and the number come from the album alone, so tracks of one album get the same
    // picture at the same size.
    c.bytes(makeJpeg(size, size, QString::fromStdString(t.album), unsigned(std::hash<std::string>{}(t.album))), "image/jpeg");
}

}  // namespace

TESTSERVER_ROUTES(music) {
    router.get("/api/v1/music/list", listTracks);

    router.get("/api/v1/music/libraries", [](RouteContext& c) {
        const auto& lib = c.state.slot<MusicLibrary>();
        Json items = Json::array();
        for (const auto& l : lib.libraries) {
            // Counted anew from the tracks on each request, so the figure cannot drift from the
            // library; the cost is one pass over the tracks per library.
            const auto count = std::count_if(lib.tracks.begin(), lib.tracks.end(), [&](const auto& t) { return t.libraryId == l.id; });
            // A lastScanAt of 0 stands for no scan and is sent as null instead of as a time.
            items.push_back({{"id", l.id}, {"name", l.name}, {"path", l.path}, {"items", count}, {"createdAt", l.createdAt},
                             {"lastScanAt", l.lastScanAt ? Json(l.lastScanAt) : Json()}});
        }
        c.json({{"items", items}});
    });

    router.get("/api/v1/music/stats", [](RouteContext& c) {
        const auto& lib = c.state.slot<MusicLibrary>();
        // Sets count each name once. Tracks without an album or artist add nothing to those
        // figures but still count towards the tracks and the duration.
        std::set<std::string> albums, artists;
        std::int64_t duration = 0;
        for (const auto& t : lib.tracks) {
            if (!t.album.empty()) albums.insert(t.album);
            if (!t.artist.empty()) artists.insert(t.artist);
            duration += t.durationMs;
        }
        c.json({{"libraries", lib.libraries.size()}, {"tracks", lib.tracks.size()}, {"albums", albums.size()},
                {"artists", artists.size()}, {"durationMs", duration}});
    });

    router.get("/api/v1/music/favorites/ids", [](RouteContext& c) {
        c.json({{"ids", c.state.slot<MusicLibrary>().favorites}});
    });

    router.post("/api/v1/music/favorite", [](RouteContext& c) {
        auto& lib = c.state.slot<MusicLibrary>();
        const Json body = c.body();
        const auto& t = trackOr404(c, lib, needString(body, "id"));
        // Setting a favourite twice or removing one that is not there changes nothing and still
        // answers ok.
        if (needBool(body, "favorite")) lib.favorites.insert(t.id);
        else lib.favorites.erase(t.id);
        c.json({{"ok", true}});
    });

    router.post("/api/v1/music/play", [](RouteContext& c) {
        auto& lib = c.state.slot<MusicLibrary>();
        // The lookup comes first, so an unknown id ends in a 404 without leaving an entry. A
        // track's first play creates its counter at 0 and raises it to 1.
        ++lib.plays[trackOr404(c, lib, needString(c.body(), "id")).id];
        c.json({{"ok", true}});
    });

    router.get("/api/v1/music/playlists", [](RouteContext& c) {
        Json items = Json::array();
        for (const auto& p : c.state.slot<MusicLibrary>().playlists) items.push_back(playlistJson(p));
        c.json({{"items", items}});
    });

    router.post("/api/v1/music/playlists/add", [](RouteContext& c) {
        auto& lib = c.state.slot<MusicLibrary>();
        const Json body = c.body();
        const std::string playlistId = needString(body, "playlistId");
        const auto trackIds = required(optStrings(body, "trackIds"), "trackIds");
        auto it = std::find_if(lib.playlists.begin(), lib.playlists.end(), [&](const auto& p) { return p.id == playlistId; });
        if (it == lib.playlists.end()) c.fail(404, "NOT_FOUND", "no such playlist");
        for (const auto& id : trackIds) {
            // Called just for its check: an id without a track must not get into a playlist.
            trackOr404(c, lib, id);
            // A track already in the playlist keeps its place and is not added again.
            if (std::find(it->trackIds.begin(), it->trackIds.end(), id) == it->trackIds.end()) it->trackIds.push_back(id);
        }
        c.json({{"ok", true}});
    });

    router.get("/api/v1/music/lyrics", [](RouteContext& c) {
        auto& lib = c.state.slot<MusicLibrary>();
        const auto& t = trackOr404(c, lib, c.query("id"));
        if (!t.hasLyrics) c.fail(404, "NOT_FOUND", "no lyrics for this track");
        c.json(lib.lyricsJson(t, c.query("lang")));
    });

    router.get("/api/v1/music/stream-url", [](RouteContext& c) {
        const auto& t = trackOr404(c, c.state.slot<MusicLibrary>(), c.query("id"));
        // The signature and the expiresInSec told to the client use the same constant, so a change
        // of it reaches both. "transcoded" is true for any codec other than mp3.
        c.json({{"url", signedLink("/api/v1/music/stream/" + t.id, kStreamLinkSeconds)}, {"expiresInSec", kStreamLinkSeconds},
                {"transcoded", t.codec != "mp3"}});
    });

    // Opened by players without an authorization header: the signed link is the permission.
    router.get("/api/v1/music/stream/([^/]+)", [](RouteContext& c) {
        // Must stay ahead of everything else here: the route is public, so this is the check that
        // stands between a request and the audio.
        requireSignedLink(c);
        auto& lib = c.state.slot<MusicLibrary>();
        // Parameter 1 is the first group of the route's pattern, one path segment without a slash,
        // which is where stream-url puts the track's id.
        const MusicTrackEntry& track = trackOr404(c, lib, c.param(1));
        c.bytes(lib.audio(track), MusicLibrary::audioType(track));
    }, Access::Public);

    router.get("/api/v1/music/cover/([^/]+)", [](RouteContext& c) { coverOf(c, c.param(1)); });
    // The form the client's session builds: the id in the query.
    router.get("/api/v1/music/cover", [](RouteContext& c) { coverOf(c, c.query("id")); });
}

// The user's playlists, favourites and play counts.
TESTSERVER_KEEP(
    music,
    [](ServerState& state) {
        // Tracks and libraries are left out, so saved ids point at tracks the library has to
        // provide itself.
        const MusicLibrary& lib = state.slot<MusicLibrary>();
        Json playlists = Json::array();
        for (const MusicPlaylistEntry& p : lib.playlists)
            playlists.push_back({{"id", p.id}, {"name", p.name}, {"trackIds", p.trackIds}, {"createdAt", p.createdAt}});
        return Json{{"playlists", playlists}, {"favorites", lib.favorites}, {"plays", lib.plays}};
    },
    [](ServerState& state, const Json& saved) {
        MusicLibrary& lib = state.slot<MusicLibrary>();
        // Replaces the playlists instead of merging them, so one deleted before the save does not
        // come back.
        lib.playlists.clear();
        for (const Json& p : saved.value("playlists", Json::array()))
            lib.playlists.push_back({p.value("id", ""), p.value("name", ""), p.value("trackIds", std::vector<std::string>{}),
                                     p.value("createdAt", std::int64_t(0))});
        // Favourites and plays are replaced whole too; a saved state without them leaves both
        // empty.
        lib.favorites = saved.value("favorites", std::set<std::string>{});
        lib.plays = saved.value("plays", std::map<std::string, int>{});
    });

}  // namespace testserver
