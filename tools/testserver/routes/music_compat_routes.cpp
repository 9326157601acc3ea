// The music compatibility interface of the older request vocabulary: song list, detail, history, lyrics,
// favourites, scrobbles, cover and stream (the token in the query), with knobs for the cache's failure tests.
#include "testserver/data/media_files.h"
#include "testserver/data/music_compat_catalogue.h"
#include "testserver/data/music_compat_library.h"
#include "testserver/data/music_compat_playlists.h"
#include "testserver/data/music_sub_list_query.h"
#include "testserver/data/music_word_lyrics.h"
#include "testserver/router.h"
#include "testserver/routes/json_fields.h"

#include <QString>

#include <algorithm>

namespace testserver {
namespace {

// Answers a client's song queries and playback requests from one in-memory library that the
// handlers share as a slot of the server state. listSongs filters and sorts through matchingRows,
// then cuts one page; over a bulk library it keeps the sorted rows between requests under a key
// from queryKeyOf. What the small handlers write comes back elsewhere: favourites and history feed
// the list filters, and stored lyrics feed the detail answer. The stream route checks the token,
// then hands the bytes to serveAudio. Counters in the library make a set number of streams fail
// and run down as they are used.
MusicCompatLibrary& libraryOf(RouteContext& c) { return c.state.slot<MusicCompatLibrary>(); }

// Goes through QString because its case folding covers letters beyond ASCII, which a comparison of
// bytes would miss. An empty needle matches every text, so callers test for emptiness first.
bool containsFolded(const std::string& haystack, const std::string& needle) {
    return QString::fromStdString(haystack).contains(QString::fromStdString(needle), Qt::CaseInsensitive);
}

// A missing key, a boolean or a number written as a string gives the fallback; a fraction is cut
// to its whole part, so 2.7 reads as 2.
std::int64_t intOr(const Json& body, const char* key, std::int64_t fallback) {
    const Json* v = member(body, key);
    return v && v->is_number() ? v->get<std::int64_t>() : fallback;
}

// A missing key and a value that is not an array both give an empty vector, which matchingRows
// takes as no filter and the delete route refuses. Entries that are not strings are dropped.
std::vector<std::string> textsOf(const Json& body, const char* key) {
    std::vector<std::string> out;
    if (const Json* v = member(body, key); v && v->is_array())
        for (const auto& e : *v)
            if (e.is_string()) out.push_back(e.get<std::string>());
    return out;
}

// The rows of the latest query of the song list over a large made-up library (the bulk knob), kept for the query's
// following pages: paging through 100,000 rows then costs each page its own rows, not a pass and a sort of them all.
// Any change of the query, the knobs or the library's counts makes them anew.
struct SongListQueryRows {
    std::string key;
    // Pointers into the library's rows, not copies, so they hold only while those rows stay in
    // place. A deleted track changes lib.tracks.size() and with it the key, which has the rows
    // gathered again.
    std::vector<const CompatTrack*> rows;
};

// Builds a text that stays equal as long as the sorted rows may be reused. Whatever matchingRows
// comes to depend on must also go in here, or a following page is cut from outdated rows.
std::string queryKeyOf(const Json& body, const MusicCompatLibrary& lib) {
    // Erasing by key needs a JSON object, so any other body counts as an empty query.
    Json query = body.is_object() ? body : Json::object();
    // The page and its size only choose a slice of the rows, so requests for pages 1 and 2 of one
    // query must give the same key.
    query.erase("page");
    query.erase("page_size");
    std::int64_t favorites = 0;
    // Folds the ids themselves and not just their number, so swapping one favourite for another
    // shows too: ids 3 and 5 give 3 * 31 + 5 = 98, ids 4 and 5 give 129. The history goes in by
    // length alone, which is enough for the refresh route, as that only appends.
    for (const std::int64_t id : lib.favorites) favorites = favorites * 31 + id;
    return query.dump() + "|" + std::to_string(lib.bulkTracks) + "|" + std::to_string(lib.bulkAlbums) + "|" + std::to_string(lib.tracks.size()) +
           "|" + std::to_string(favorites) + "|" + std::to_string(lib.history.size());
}

// Passes over the library once and keeps a row when it meets every filter the body sets; a filter
// left out lets all rows through. A null playlist means no restriction to a playlist. The result
// points into the library and is already in its final order.
std::vector<const CompatTrack*> matchingRows(const MusicCompatLibrary& lib, const Json& body, const CompatPlaylist* playlist) {
    const std::string search = optString(body, "search").value_or("");
    const bool favorite = intOr(body, "is_favorite", 0) == 1, history = intOr(body, "isHistory", 0) == 1;
    const std::vector<std::string> sources = textsOf(body, "sourceList");
    const std::vector<std::string> artists = textsOf(body, "artists"), albums = textsOf(body, "albums");
    // An empty list of names means the filter is not set; otherwise the name must equal an entry
    // exactly, case included.
    const auto listed = [](const std::vector<std::string>& names, const std::string& name) {
        return names.empty() || std::find(names.begin(), names.end(), name) != names.end();
    };
    std::vector<const CompatTrack*> rows;
    for (const CompatTrack& t : lib.rows()) {
        if (favorite && !lib.favorites.count(t.id)) continue;
        if (playlist && std::find(playlist->indexIds.begin(), playlist->indexIds.end(), t.id) == playlist->indexIds.end()) continue;
        // The history holds full paths, not ids, so the comparison is by path.
        if (history && std::find(lib.history.begin(), lib.history.end(), t.fullPath()) == lib.history.end()) continue;
        if (!listed(artists, t.artist) || !listed(albums, t.album)) continue;
        if (!search.empty() && !containsFolded(t.title, search) && !containsFolded(t.filename, search)) continue;
        // rfind with position 0 can only match at the start, which makes this a prefix test: the
        // source "/music/rock" also takes in a track in "/music/rock/live".
        if (!sources.empty() && std::none_of(sources.begin(), sources.end(), [&](const auto& s) { return t.folder.rfind(s, 0) == 0; }))
            continue;
        rows.push_back(&t);
    }
    applySubListKeys(rows, lib, body);
    const std::string sortBy = optString(body, "sort_by").value_or("");
    // Any other value, like a missing one, sorts ascending.
    const bool desc = optString(body, "sort_order").value_or("asc") == "desc";
    sortCompatRows(rows, sortBy, desc, lib);
    return rows;
}

void listSongs(RouteContext& c) {
    auto& lib = libraryOf(c);
    const Json body = c.body();
    // Page numbers start at 1; zero and negative ones are raised to it, so the first index below
    // is never negative.
    const std::int64_t page = std::max<std::int64_t>(1, intOr(body, "page", 1));
    const std::int64_t size = std::clamp<std::int64_t>(intOr(body, "page_size", 30), 1, 1000);
    // A list_id of 0, below 0 or left out means the whole library and leaves the pointer null. A
    // positive id that is not found ends in the 404 below instead of an unfiltered list.
    const CompatPlaylist* playlist = intOr(body, "list_id", 0) > 0 ? c.state.slot<MusicCompatPlaylists>().byId(intOr(body, "list_id", 0)) : nullptr;
    if (intOr(body, "list_id", 0) > 0 && !playlist) c.fail(404, "not_found", "no such playlist");
    std::vector<const CompatTrack*> fresh;
    const std::vector<const CompatTrack*>* rows = &fresh;
    // Queries within a playlist are gathered afresh each time, because the key says nothing of the
    // playlist's contents and would not notice an added or removed entry.
    if (lib.bulkTracks > 0 && !playlist) {
        auto& kept = c.state.slot<SongListQueryRows>();
        std::string key = queryKeyOf(body, lib);
        // A single query is kept, so another one replaces it. The key may be moved here since
        // matchingRows does not use it.
        if (kept.key != key) kept = {std::move(key), matchingRows(lib, body, playlist)};
        rows = &kept.rows;
    } else {
        fresh = matchingRows(lib, body, playlist);
    }
    const std::int64_t total = std::int64_t(rows->size());
    // Rounds up: 61 rows at 30 a page give 90 / 30 = 3 pages, and no rows give 29 / 30 = 0.
    const std::int64_t pages = (total + size - 1) / size;
    Json items = Json::array();
    // Page 3 at 30 a page covers the indexes 60 to 89, cut short at the total. A page past the end
    // gets no items and has_next_page false.
    for (std::int64_t i = (page - 1) * size; i < total && i < page * size; ++i) items.push_back(lib.itemJson(*(*rows)[std::size_t(i)]));
    c.json({{"items", items},
            {"pagination", {{"total_pages", pages}, {"total", total}, {"page", page}, {"limit", size}, {"has_next_page", page < pages}}},
            {"validPaths", lib.validPaths}});
}

// The stream and download bytes with the knobs applied: ranges, a cut body, a body longer than announced.
void serveAudio(RouteContext& c, MusicCompatLibrary& lib, const std::string& data, const std::string& mime) {
    // The range is answered here, so that the HTTP library does not cut the answer a second time.
    auto& request = const_cast<httplib::Request&>(c.request);
    // Only the first range's start is used, and the body runs from there to the end of the data.
    // For 1000 bytes and a start of 400 that is status 206, 600 bytes and "bytes 400-999/1000". A
    // suffix range has a negative start in httplib and is answered as if no range were asked for.
    std::size_t start = 0;
    bool ranged = false;
    if (!request.ranges.empty() && !lib.ignoreRange && request.ranges.front().first >= 0) {
        start = std::size_t(request.ranges.front().first);
        ranged = true;
    }
    // Must come after the start has been read above, since this empties the list it is read from.
    request.ranges.clear();
    if (ranged && start >= data.size()) c.fail(416, "range", "range not satisfiable");
    std::string body = data.substr(start);
    c.response.status = ranged ? 206 : 200;
    c.response.set_header("Accept-Ranges", "bytes");
    if (ranged || lib.extraBytes > 0)
        c.response.set_header("Content-Range", "bytes " + std::to_string(start) + "-" + std::to_string(data.size() - 1) + "/" +
                                                   std::to_string(data.size()));
    // The padding joins the body after Content-Range has been written from data.size(), so the
    // header still gives the true size while more bytes follow.
    if (lib.extraBytes > 0) body += std::string(std::size_t(lib.extraBytes), 'z');
    // Takes effect on as many streams as cutStreams says, one off the count each time; a negative
    // cutStreamAfter turns the cut off.
    if (lib.cutStreams > 0 && lib.cutStreamAfter >= 0) {
        --lib.cutStreams;
        const std::size_t keep = std::min(body.size(), std::size_t(lib.cutStreamAfter));
        // Announces the full length but writes only the first keep bytes: with 1000 bytes and a
        // cut after 100, the client is promised 1000 and receives 100. The lambda holds its own
        // copy of the body because httplib calls it after the handler has returned.
        c.response.set_content_provider(body.size(), mime, [body, keep](size_t offset, size_t, httplib::DataSink& sink) {
            if (offset == 0 && keep > 0) sink.write(body.data(), keep);
            return false;  // the connection breaks with the body cut
        });
        return;
    }
    c.response.set_content(std::move(body), mime);
}

}  // namespace

TESTSERVER_ROUTES(music_compat) {
    router.post("/api/v1/music/compat/list", listSongs);

    // The lyrics come from the map that lyric/set fills, looked up by the same path; a track
    // without an entry gets an empty text.
    router.post("/api/v1/music/compat/detail", [](RouteContext& c) {
        auto& lib = libraryOf(c);
        const std::string path = optString(c.body(), "file_path").value_or("");
        const CompatTrack* t = lib.byPath(path);
        if (!t) c.fail(404, "not_found", "no such music file");
        const auto lyric = lib.lyrics.find(path);
        c.json({{"item", lib.itemJson(*t)}, {"lyrics", lyric == lib.lyrics.end() ? "" : lyric->second}});
    });

    router.post("/api/v1/music/compat/history/refresh", [](RouteContext& c) {
        auto& lib = libraryOf(c);
        const Json body = c.body();
        std::string path = optString(body, "file_path").value_or("");
        // file_path wins, and index_id is tried only when it is empty. An unknown id leaves the
        // path empty as well and so ends in the 400 below.
        if (path.empty())
            if (const CompatTrack* t = lib.byId(intOr(body, "index_id", 0))) path = t->fullPath();
        if (path.empty()) c.fail(400, "bad_request", "file_path or index_id is needed");
        // Stored as a full path, since the list's isHistory filter compares it with fullPath().
        // Playing a track again adds a further entry.
        lib.history.push_back(path);
        c.json({{"ok", true}});
    });

    router.post("/api/v1/music/compat/lyric/search", [](RouteContext& c) {
        auto& lib = libraryOf(c);
        const std::string keyword = optString(c.body(), "keyword").value_or("");
        Json results = Json::array();
        for (const auto& t : lib.tracks) {
            // The test runs from keyword to title: the keyword "Night Drive live" finds a track
            // titled "Night Drive". Untitled tracks are skipped because an empty title is
            // contained in any keyword.
            if (t.title.empty() || !containsFolded(keyword, t.title)) continue;
            // The duration is text in milliseconds, one second longer than the track: 200 s
            // becomes "201000". Each match gives two results, this one and the word-timed one
            // after it.
            results.push_back({{"id", std::to_string(t.id)}, {"title", t.title + "!"}, {"artist", t.artist}, {"album", t.album},
                               {"duration", std::to_string(t.durationSec * 1000 + 1000)}, {"source", "stand-in"},
                               {"lrc", "[00:00.00]" + t.title + " (found)"}, {"preview", t.title}});
            results.push_back(wordTimedLyricResult(t));
        }
        c.json(results);
    });

    router.post("/api/v1/music/compat/lyric/set", [](RouteContext& c) {
        const Json body = c.body();
        // Overwrites an earlier text for the path. The path is not looked up in the library, and a
        // missing lrc stores an empty text, which the detail route shows just like no lyrics.
        libraryOf(c).lyrics[optString(body, "music_path").value_or("")] = optString(body, "lrc").value_or("");
        c.json({{"ok", true}});
    });

    router.post("/api/v1/music/compat/favorite/batch", [](RouteContext& c) {
        auto& lib = libraryOf(c);
        const Json body = c.body();
        // Takes both the number 1 and the boolean true, as intOr falls back to 0 for booleans.
        // Anything else, a missing field included, removes the ids from the favourites.
        const bool on = intOr(body, "is_favorite", 0) == 1 || (member(body, "is_favorite") && member(body, "is_favorite")->is_boolean() &&
                                                                member(body, "is_favorite")->get<bool>());
        if (const Json* ids = member(body, "index_ids"); ids && ids->is_array())
            for (const auto& id : *ids) {
                if (!id.is_number_integer()) continue;
                // Records each integer id in the order received, even when the favourites do not
                // change by it.
                lib.favoriteCalls.push_back(id.get<std::int64_t>());
                if (on) lib.favorites.insert(id.get<std::int64_t>());
                else lib.favorites.erase(id.get<std::int64_t>());
            }
        c.json({{"ok", true}});
    });

    // Removes the tracks at the paths from the library (the recycle flag only recorded).
    router.post("/api/v1/music/compat/delete", [](RouteContext& c) {
        auto& lib = libraryOf(c);
        const Json body = c.body();
        // Recorded before the check of the paths, so a request answered with 400 is in the record
        // too.
        lib.deleteCalls.push_back(body);
        const std::vector<std::string> paths = textsOf(body, "paths");
        if (paths.empty()) return c.json({{"ok", false}, {"message", "no paths"}}, 400);
        // Paths that match no track are passed over, and the answer is still ok.
        std::erase_if(lib.tracks, [&](const CompatTrack& t) { return std::find(paths.begin(), paths.end(), t.fullPath()) != paths.end(); });
        c.json({{"ok", true}});
    });

    router.post("/api/v1/music/compat/lastfm/scrobble", [](RouteContext& c) {
        libraryOf(c).scrobbles.push_back(c.body());
        c.json({{"ok", true}});
    });

    router.get("/api/v1/music/compat/cover", [](RouteContext& c) {
        const int size = int(std::clamp<std::int64_t>(c.queryInt("size", 300), 16, 1024));
        const std::string path = c.query("path");
        // The text after the last slash is passed on for the picture; without a slash rfind gives
        // npos, and npos + 1 wraps to 0, which takes the whole path. The library is not asked, so
        // any path gets a picture.
        c.bytes(makeJpeg(size, size, QString::fromStdString(path.substr(path.rfind('/') + 1)), unsigned(std::hash<std::string>{}(path))),
                "image/jpeg");
    });

    // Opened by players without headers: the token in the query is the permission.
    router.get("/api/v1/music/compat/stream", [](RouteContext& c) {
        auto& lib = libraryOf(c);
        if (!c.state.userForToken(QString::fromStdString(c.query("token")))) c.fail(401, "unauthorized", "missing, unknown or expired token");
        // Counted only after the token has passed, so a request with a bad token uses up no
        // refusal. The count goes down before fail ends the handler; with 2 set, the next two
        // streams get a 401 and the third is served.
        if (lib.refuseStreams > 0) {
            --lib.refuseStreams;
            c.fail(401, "unauthorized", "token refused");
        }
        const std::string path = c.query("path");
        // This path is answered before the lookup and so needs no track in the library.
        if (path == "/music/big/big.bin") return serveAudio(c, lib, lib.bigFile(), "application/octet-stream");
        const CompatTrack* t = lib.byPath(path);
        if (!t) c.fail(404, "not_found", "no such music file");
        serveAudio(c, lib, lib.audioOf(*t), MusicCompatLibrary::mimeOf(*t));
    }, Access::Public);
}

}  // namespace testserver
