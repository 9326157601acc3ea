// The music source folders of the older request vocabulary: list, add, scan ("scan.done" with the domain "music"
// when a scan ends; "reused" while one of the same folder runs), update, delete and relocate.
#include "testserver/data/music_compat_sources.h"
#include "testserver/router.h"
#include "testserver/routes/json_fields.h"

namespace testserver {
namespace {

MusicCompatSources& sourcesOf(RouteContext& c) { return c.state.slot<MusicCompatSources>(); }

// Finds the source a request names by "id" and shares the 404 between update, delete and relocate.
// The reference points into the store's own list, so writes through it change the stored source,
// and it must not be used once that list grows or shrinks. The dereference relies on fail() not
// returning.
CompatSource& existing(RouteContext& c, const Json& body) {
    CompatSource* source = sourcesOf(c).byId(optInt(body, "id").value_or(0));
    if (!source) c.fail(404, "not_found", "no such source");
    return *source;
}

}  // namespace

TESTSERVER_ROUTES(music_sources) {
    router.post("/api/v1/music/compat/source/list", [](RouteContext& c) {
        auto& store = sourcesOf(c);
        Json list = Json::array();
        for (const auto& s : store.sources) list.push_back(store.json(s));
        c.json(list);
    });
    router.post("/api/v1/music/compat/source/add", [](RouteContext& c) {
        auto& store = sourcesOf(c);
        const std::string path = optString(c.body(), "path").value_or("");
        // A missing path is treated like an empty one, and refusedAdds lets a test name the
        // folders that must be turned down.
        if (path.empty() || store.refusedAdds.count(path)) c.fail(400, "refused", "folder refused: " + path);
        // The values are positional, so they must stay in step with the member order of
        // CompatSource.
        store.sources.push_back({store.nextId++, path, 0, 1, 0, 0, "music"});
        c.json({{"ok", true}});
    });
    router.post("/api/v1/music/compat/source/scan", [](RouteContext& c) {
        auto& store = sourcesOf(c);
        const std::string path = optString(c.body(), "path").value_or("");
        // Read before the insert below, otherwise the first held scan of a folder would already
        // report itself as reused.
        const bool reused = store.running.count(path) > 0;
        // With holdScans set, the path stays in running and no event is sent here, so a second
        // request for it answers reused. Otherwise the scan ends at once, and its event is
        // published before the answer is written.
        if (store.holdScans)
            store.running.insert(path);
        else
            c.state.publish("scan.done", {{"domain", "music"}, {"path", path}});
        c.json({{"ok", true}, {"reused", reused}});
    });
    router.post("/api/v1/music/compat/source/update", [](RouteContext& c) {
        const Json body = c.body();
        CompatSource& s = existing(c, body);
        // Each field is optional: one that is absent keeps its stored value.
        if (const auto v = optInt(body, "scan_when_start")) s.scanWhenStart = *v;
        if (const auto v = optInt(body, "scan_when_change")) s.scanWhenChange = *v;
        if (const auto v = optInt(body, "scan_interval")) s.scanInterval = *v;
        if (const auto v = optInt(body, "scan_interval_ms")) s.scanIntervalMs = *v;
        if (const auto v = optString(body, "show_type")) s.showType = *v;
        Json answer = sourcesOf(c).json(s);
        answer["ok"] = true;
        c.json(answer);
    });
    router.post("/api/v1/music/compat/source/delete", [](RouteContext& c) {
        auto& store = sourcesOf(c);
        const CompatSource& s = existing(c, c.body());
        // The id is copied because erase_if moves elements while it runs, and s refers to one of
        // them.
        const std::int64_t id = s.id;
        std::erase_if(store.sources, [id](const CompatSource& x) { return x.id == id; });
        c.json({{"ok", true}});
    });
    router.post("/api/v1/music/compat/source/relocate", [](RouteContext& c) {
        const Json body = c.body();
        CompatSource& s = existing(c, body);
        // Without new_path the source keeps its path and the answer is still ok.
        s.path = optString(body, "new_path").value_or(s.path);
        c.json({{"ok", true}});
    });
}

}  // namespace testserver
