// The playlists of the older music request vocabulary: list (pages, search, sort), create, rename, delete, and
// adding and removing index entries; lists carry up to four previews of their tracks.
#include "testserver/data/music_compat_library.h"
#include "testserver/data/music_compat_playlists.h"
#include "testserver/kept_state.h"
#include "testserver/router.h"
#include "testserver/routes/json_fields.h"

#include <QString>

#include <algorithm>

namespace testserver {
namespace {

// Serves and edits the playlists held in one store of the server state, which the save and restore
// functions at the end carry over as JSON. Handlers that change a playlist first get it through
// existing, which answers 404 for an unknown id, and then work on the stored entry itself.
// Playlists hold nothing but track ids; the tracks are looked up in the music library when an
// answer is built. So an id may outlive its track, and it then just yields no preview.
MusicCompatPlaylists& playlistsOf(RouteContext& c) { return c.state.slot<MusicCompatPlaylists>(); }

Json playlistJson(RouteContext& c, const CompatPlaylist& list) {
    auto& lib = c.state.slot<MusicCompatLibrary>();
    Json previews = Json::array();
    for (const std::int64_t id : list.indexIds) {
        // Counts the previews made, not the ids seen, so ids without a track take up no place:
        // with the ids 5, 9 and 7 and no track 9, the previews are 5 and 7.
        if (previews.size() >= 4) break;
        if (const CompatTrack* t = lib.byId(id)) previews.push_back(lib.itemJson(*t));
    }
    return {{"id", list.id}, {"uid", 1}, {"name", list.name}, {"create_time", list.createTime}, {"previews", previews}};
}

// A name of nothing but blanks becomes empty, which create and update then refuse.
std::string trimmed(const std::string& text) { return QString::fromStdString(text).trimmed().toStdString(); }

// Returns the stored entry, not a copy, so changes through it last. The reference must not be used
// after playlists are added to or erased from the store. A missing key is looked up as id 0.
CompatPlaylist& existing(RouteContext& c, const Json& body, const char* key) {
    CompatPlaylist* list = playlistsOf(c).byId(optInt(body, key).value_or(0));
    if (!list) c.fail(404, "not_found", "no such playlist");
    return *list;
}

// Keeps the order and any duplicates of the request; entries that are not integers are dropped.
std::vector<std::int64_t> idsOf(const Json& body) {
    std::vector<std::int64_t> out;
    if (const Json* ids = member(body, "index_ids"); ids && ids->is_array())
        for (const auto& id : *ids)
            if (id.is_number_integer()) out.push_back(id.get<std::int64_t>());
    return out;
}

}  // namespace

TESTSERVER_ROUTES(music_playlists) {
    router.post("/api/v1/music/compat/playlist/list", [](RouteContext& c) {
        auto& store = playlistsOf(c);
        const Json body = c.body();
        const std::int64_t page = std::max<std::int64_t>(1, optInt(body, "page").value_or(1));
        const std::int64_t size = std::clamp<std::int64_t>(optInt(body, "page_size").value_or(30), 1, 500);
        const QString search = QString::fromStdString(optString(body, "search").value_or(""));
        const bool byName = optString(body, "sort_by").value_or("") == "name";
        const bool ascending = optString(body, "sort_order").value_or("") == "asc";
        // Copies, so that sorting for one answer leaves the stored order alone.
        std::vector<CompatPlaylist> rows;
        for (const auto& l : store.lists)
            if (search.isEmpty() || QString::fromStdString(l.name).contains(search, Qt::CaseInsensitive)) rows.push_back(l);
        // Descending swaps the operands instead of reversing the result, so playlists with equal
        // keys keep their stored order in both directions.
        std::stable_sort(rows.begin(), rows.end(), [&](const CompatPlaylist& a, const CompatPlaylist& b) {
            // Creation times compare as text, which matches their order in time because the form
            // runs from year to second with fixed widths.
            const std::string& x = byName ? a.name : a.createTime;
            const std::string& y = byName ? b.name : b.createTime;
            return ascending ? x < y : y < x;
        });
        Json items = Json::array();
        const auto total = std::int64_t(rows.size());
        // Page 2 at 30 a page covers the indexes 30 to 59; previews are built for the rows of this
        // page alone.
        for (std::int64_t i = (page - 1) * size; i < total && i < page * size; ++i) items.push_back(playlistJson(c, rows[std::size_t(i)]));
        Json answer = {{"items", items}};
        // Two switches of the store shape the answer: one drops the whole pagination block, the
        // other just its page_size.
        if (!store.omitPagination) {
            Json pagination = {{"total", total}, {"page", page}};
            if (!store.omitPageSize) pagination["page_size"] = size;
            answer["pagination"] = pagination;
        }
        c.json(answer);
    });

    router.post("/api/v1/music/compat/playlist/create", [](RouteContext& c) {
        auto& store = playlistsOf(c);
        const std::string name = trimmed(optString(c.body(), "name").value_or(""));
        if (name.empty()) c.fail(400, "bad_name", "名称不能为空");
        // The id counter only goes up here, so a deleted playlist's id is not given out again. The
        // creation time is fixed, which makes answers repeatable.
        store.lists.push_back({store.nextId++, name, "2026-04-01 12:00:00", {}});
        c.json(playlistJson(c, store.lists.back()));
    });

    router.post("/api/v1/music/compat/playlist/update", [](RouteContext& c) {
        const Json body = c.body();
        CompatPlaylist& list = existing(c, body, "id");
        const std::string name = trimmed(optString(body, "name").value_or(""));
        if (name.empty()) c.fail(400, "bad_name", "名称不能为空");
        list.name = name;
        c.json(playlistJson(c, list));
    });

    router.post("/api/v1/music/compat/playlist/delete", [](RouteContext& c) {
        const Json body = c.body();
        // Copies the id out first: erasing moves the entries of the vector, and a reference into
        // it could stand for another playlist halfway through.
        const std::int64_t id = existing(c, body, "id").id;
        std::erase_if(playlistsOf(c).lists, [&](const CompatPlaylist& l) { return l.id == id; });
        c.json({{"ok", true}});
    });

    router.post("/api/v1/music/compat/playlist/index/add", [](RouteContext& c) {
        const Json body = c.body();
        CompatPlaylist& list = existing(c, body, "list_id");
        // The check runs against the growing list, so it also catches duplicates within the
        // request: adding 4, 4, 7 to a list holding 7 gives 7, 4.
        for (const std::int64_t id : idsOf(body))
            if (std::find(list.indexIds.begin(), list.indexIds.end(), id) == list.indexIds.end()) list.indexIds.push_back(id);
        c.json({{"ok", true}});
    });

    router.post("/api/v1/music/compat/playlist/index/remove", [](RouteContext& c) {
        const Json body = c.body();
        CompatPlaylist& list = existing(c, body, "list_id");
        const std::vector<std::int64_t> ids = idsOf(body);
        std::erase_if(list.indexIds, [&](std::int64_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); });
        c.json({{"ok", true}});
    });
}

// The first function writes the store to JSON, the second replaces the store from it. Both must
// use the same key names, since a key that is not found falls back to a default without an error.
TESTSERVER_KEEP(
    musicCompatPlaylists,
    [](ServerState& state) {
        const MusicCompatPlaylists& playlists = state.slot<MusicCompatPlaylists>();
        Json lists = Json::array();
        for (const CompatPlaylist& l : playlists.lists)
            lists.push_back({{"id", l.id}, {"name", l.name}, {"createTime", l.createTime}, {"indexIds", l.indexIds}});
        return Json{{"lists", lists}, {"nextId", playlists.nextId}};
    },
    [](ServerState& state, const Json& saved) {
        MusicCompatPlaylists& playlists = state.slot<MusicCompatPlaylists>();
        // Playlists present before the restore are dropped, so none of them appears twice.
        playlists.lists.clear();
        for (const Json& l : saved.value("lists", Json::array()))
            playlists.lists.push_back({l.value("id", std::int64_t(0)), l.value("name", ""), l.value("createTime", ""),
                                       l.value("indexIds", std::vector<std::int64_t>{})});
        // Without a saved counter the current one stays. It has to be kept along with the lists,
        // or new playlists could get ids already in use.
        playlists.nextId = saved.value("nextId", playlists.nextId);
    });

}  // namespace testserver
