// The album and artist lists of the older music request vocabulary: the library's songs grouped by album or by
// artist, in pages, searched by name ("#" for names that do not start with a letter, a single letter for names
// that start with it), sorted by track count or by name, limited to source folders.
#include "testserver/data/music_compat_library.h"
#include "testserver/router.h"
#include "testserver/routes/json_fields.h"

#include <QString>

#include <algorithm>
#include <map>

namespace testserver {
namespace {

struct Group {
    std::string name;
    std::string firstFilePath;
    std::int64_t count = 0;
};

bool matchesSearch(const std::string& name, const std::string& search) {
    if (search.empty()) return true;
    const QString n = QString::fromStdString(name), s = QString::fromStdString(search).trimmed();
    if (s == QLatin1String("#")) return n.isEmpty() || !n.front().isLetter();
    if (s.size() == 1 && s.front().isLetter()) return n.startsWith(s, Qt::CaseInsensitive);
    return n.contains(s, Qt::CaseInsensitive);
}

void listGroups(RouteContext& c, bool byArtist) {
    auto& lib = c.state.slot<MusicCompatLibrary>();
    const Json body = c.body();
    const std::int64_t page = std::max<std::int64_t>(1, optInt(body, "page").value_or(1));
    const std::int64_t size = std::clamp<std::int64_t>(optInt(body, "page_size").value_or(30), 1, 1000);
    const std::string search = optString(body, "search").value_or("");
    std::vector<std::string> sources;
    if (const Json* v = member(body, "sourceList"); v && v->is_array())
        for (const auto& e : *v)
            if (e.is_string()) sources.push_back(e.get<std::string>());
    std::map<std::string, Group> groups;
    std::vector<std::string> order;
    for (const auto& t : lib.rows()) {
        // A series entry stands for a folder of the album's files, not for a track of its own.
        if (t.id <= 0 || t.showType == "series") continue;
        if (!sources.empty() && std::none_of(sources.begin(), sources.end(), [&](const auto& s) { return t.folder.rfind(s, 0) == 0; }))
            continue;
        const std::string& name = byArtist ? t.artist : t.album;
        if (name.empty() || !matchesSearch(name, search)) continue;
        auto [it, added] = groups.try_emplace(name, Group{name, t.fullPath(), 0});
        if (added) order.push_back(name);
        ++it->second.count;
    }
    std::vector<Group> rows;
    for (const auto& name : order) rows.push_back(groups[name]);
    const bool byName = optString(body, "sort_by").value_or("count") == "name";
    const bool desc = optString(body, "sort_order").value_or("desc") == "desc";
    std::stable_sort(rows.begin(), rows.end(), [&](const Group& a, const Group& b) {
        const bool less = byName ? a.name < b.name : a.count < b.count;
        const bool more = byName ? b.name < a.name : b.count < a.count;
        return desc ? more : less;
    });
    const std::int64_t total = std::int64_t(rows.size());
    const std::int64_t pages = (total + size - 1) / size;
    Json items = Json::array();
    for (std::int64_t i = (page - 1) * size; i < total && i < page * size; ++i) {
        const Group& g = rows[std::size_t(i)];
        items.push_back({{"key_type", byArtist ? "artist" : "album"}, {"name", g.name}, {"first_file_path", g.firstFilePath}, {"index_count", g.count}});
    }
    c.json({{"items", items},
            {"pagination", {{"total_pages", pages}, {"total", total}, {"page", page}, {"limit", size}, {"has_next_page", page < pages}}},
            {"validPaths", lib.validPaths}});
}

}  // namespace

TESTSERVER_ROUTES(music_album_artist) {
    router.post("/api/v1/music/compat/album/list", [](RouteContext& c) { listGroups(c, false); });
    router.post("/api/v1/music/compat/artist/list", [](RouteContext& c) { listGroups(c, true); });
}

}  // namespace testserver
