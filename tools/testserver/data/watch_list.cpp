/*
 * Keeps the watch list as JSON rows, found by media id and type together. The list starts with two
 * sample rows; set() then adds, updates or removes a row, and markDownloaded() moves rows on to
 * "downloaded".
 */
#include "testserver/data/watch_list.h"

#include <algorithm>

namespace testserver {
namespace {

using J = nlohmann::ordered_json;

std::string posterOf(std::int64_t id) { return "/p/" + std::to_string(id) + ".jpg"; }

}  // namespace

WatchList::WatchList() {
    // The two samples differ in form on purpose of coverage: this one has numeric times, the next
    // has ISO text, so a reader must accept both.
    rows.push_back({{"id", "fav-1"}, {"mediaId", 1003}, {"mediaType", "movie"}, {"title", "Echo Winter"}, {"posterPath", posterOf(1003)},
                    {"releaseDate", "2021-03-12"}, {"torrentName", ""}, {"owned", false}, {"state", "watching"},
                    {"createTime", 1765000000}, {"taskUpdatedAt", 1765100000000}});
    rows.push_back({{"id", "fav-2"}, {"mediaId", 1002}, {"mediaType", "tv"}, {"title", "Crimson Winter"}, {"posterPath", posterOf(1002)},
                    {"releaseDate", "2019-09-01"}, {"torrentName", "Crimson.Winter.S01.1080p.WEB-DL.mkv"}, {"owned", true},
                    {"state", "downloaded"}, {"createTime", "2026-11-02T08:00:00Z"}, {"taskUpdatedAt", "2026-11-03T21:14:09.512Z"}});
}

// The defaults given to value() let a row without these keys simply not match. The pointer is into
// rows and ends with the next insertion or removal.
J* WatchList::find(std::int64_t mediaId, const std::string& mediaType) {
    const auto it = std::find_if(rows.begin(), rows.end(), [&](const J& r) {
        return r.value("mediaId", std::int64_t(0)) == mediaId && r.value("mediaType", "") == mediaType;
    });
    return it == rows.end() ? nullptr : &*it;
}

void WatchList::set(const FilmEntry& e, bool favorite, const std::string& state, bool owned, std::int64_t nowMs) {
    J* row = find(e.id, e.mediaType);
    if (!favorite) {
        // The row's address minus the start of the vector gives its index; removing a title that
        // isn't listed does nothing.
        if (row) rows.erase(rows.begin() + (row - rows.data()));
        return;
    }
    if (!row) {
        // New ids start at fav-101, clear of the samples. createTime is in seconds, taskUpdatedAt
        // in milliseconds. An existing row skips this step and so keeps its id, torrentName and
        // createTime.
        rows.push_back({{"id", "fav-" + std::to_string(100 + ++counter)}, {"mediaId", e.id}, {"mediaType", e.mediaType}, {"torrentName", ""},
                        {"createTime", nowMs / 1000}});
        row = &rows.back();
    }
    (*row)["title"] = e.title;
    (*row)["posterPath"] = e.hasPoster ? J(posterOf(e.id)) : J();
    (*row)["releaseDate"] = e.year > 0 ? J(std::to_string(e.year) + "-01-01") : J();
    (*row)["owned"] = owned;
    (*row)["state"] = state.empty() ? "watching" : state;
    (*row)["taskUpdatedAt"] = nowMs;
}

void WatchList::markDownloaded(std::int64_t mediaId, const std::string& torrentName, std::int64_t nowMs) {
    for (auto& r : rows) {
        // A row already downloaded keeps its first torrent name and time.
        if (r.value("mediaId", std::int64_t(0)) != mediaId || r.value("state", "") == "downloaded") continue;
        r["state"] = "downloaded";
        r["torrentName"] = torrentName;
        r["taskUpdatedAt"] = nowMs;
    }
}

}  // namespace testserver
