// Cleanup of duplicates and look-alikes, the perceptual-hash scan.
#include "testserver/routes/photo_route_support.h"
#include "testserver/tokens.h"

#include <algorithm>
#include <set>

namespace testserver {
namespace {

using namespace photo;

// Finds duplicate and look-alike groups and carries out the removals a client picks. Groups are
// worked out afresh from the library on each request: duplicates from item numbers, look-alikes
// from scenes and taken times among the items the duplicates leave over. Applying hands the marks
// of removed items to the kept one and trashes the rest as one batch, whose id undo needs to bring
// them back. The hash scan is only a start time in the shared state; its progress is computed from
// the clock whenever the status is asked.
constexpr std::int64_t kBurstSeconds = 2 * 24 * 3600;

// The stand-in holds no file contents: every 45th item has a byte-identical copy in the next one.
bool hasCopyAfter(const PhotoEntry& e) {
    // p5, p50 and p95 qualify (50 % 45 = 5), p6 does not. The length test is needed because all_of
    // accepts an empty range and stoll throws on an empty string.
    return e.id.size() > 1 && std::all_of(e.id.begin() + 1, e.id.end(), ::isdigit) && std::stoll(e.id.substr(1)) % 45 == 5;
}

// Parses the digits without checking them, so call it only after hasCopyAfter returned true; p50
// gives p51.
std::string copyOf(const PhotoEntry& e) { return "p" + std::to_string(std::stoll(e.id.substr(1)) + 1); }

Json groupJson(const std::string& key, const std::string& kind, const std::vector<const PhotoEntry*>& members) {
    Json ids = Json::array(), items = Json::array();
    for (const PhotoEntry* e : members) {
        ids.push_back(e->id);
        items.push_back({{"id", e->id}, {"path", e->path}, {"takenAt", e->takenAt}, {"size", e->size}, {"absent", false}});
    }
    // The list must not be empty, as its first member supplies the size and the keepId. Three
    // members with a first size of 1000 give wastedBytes 2000, since one copy stays.
    const std::int64_t each = members.front()->size;
    return {{"key", key}, {"kind", kind}, {"count", members.size()}, {"bytesEach", each},
            {"wastedBytes", each * std::int64_t(members.size() - 1)}, {"keepId", members.front()->id},
            {"ids", ids}, {"items", items}};
}

// Each group is a pair with the lower number first, which groupJson then proposes to keep. Pairs
// cannot overlap: a copy's number leaves 6 when divided by 45, so it starts no pair of its own. A
// pair whose copy is unknown or trashed is dropped.
std::vector<std::vector<const PhotoEntry*>> duplicateGroups(const PhotoLibrary& library) {
    std::vector<std::vector<const PhotoEntry*>> out;
    for (const PhotoEntry* e : visibleItems(library)) {
        if (!hasCopyAfter(*e)) continue;
        const PhotoEntry* copy = library.find(copyOf(*e));
        if (copy && !copy->trashed) out.push_back({e, copy});
    }
    return out;
}

// Look-alikes: items taken close together that show the same main scene.
std::vector<std::vector<const PhotoEntry*>> similarGroups(const PhotoLibrary& library) {
    std::set<std::string> duplicates;
    for (const auto& g : duplicateGroups(library))
        for (const PhotoEntry* e : g) duplicates.insert(e->id);
    std::vector<std::vector<const PhotoEntry*>> out;
    std::vector<const PhotoEntry*> run;
    auto flush = [&] {
        if (run.size() > 1) out.push_back(run);
        run.clear();
    };
    for (const PhotoEntry* e : visibleItems(library)) {
        // Duplicates and non-images are passed over without ending the run, so photos on both
        // sides of a video can still share a group.
        if (duplicates.count(e->id) || e->mediaKind != "image") continue;
        // The subtraction expects newest items first. Only the previous member is compared, so a
        // run can span more than the limit: three photos spaced 36 hours apart cover 72 hours and
        // still form one group if neighbours share the scene.
        if (!run.empty() && (run.back()->takenAt - e->takenAt > kBurstSeconds || !run.back()->sharesMainScene(*e)))
            flush();
        run.push_back(e);
    }
    flush();
    return out;
}

Json groupSet(const std::vector<std::vector<const PhotoEntry*>>& groups, const std::string& kind, std::int64_t limit) {
    Json list = Json::array();
    for (const auto& g : groups)
        if (std::int64_t(list.size()) < limit) list.push_back(groupJson(kind == "similar" ? "similar:" + g.front()->id : "md5:" + md5Hex(g.front()->id), kind, g));
    return {{"groups", list}};
}

Json phashStatus(RouteContext& c) {
    const std::int64_t started = stateOf(c).phashStartedMs;
    const std::int64_t scanMs = std::max<std::int64_t>(1, stateOf(c).phashScanMs);
    const std::int64_t total = std::int64_t(visibleItems(libraryOf(c)).size());
    const std::int64_t elapsed = started < 0 ? 0 : nowMillis() - started;
    const bool running = started >= 0 && elapsed < scanMs;
    // A negative start means no scan yet. While running, progress is a linear share of the time:
    // with 200 items and 1000 of 4000 ms gone, 50 are done, which is 25 percent.
    const std::int64_t done = started < 0 ? 0 : running ? total * elapsed / scanMs : total;
    return {{"running", running},
            {"phase", started < 0 ? "idle" : running ? "hashing" : "done"},
            {"done", done},
            {"total", total},
            {"percent", total > 0 ? done * 100 / total : 0},
            {"groups", similarGroups(libraryOf(c)).size()},
            {"failed", 0},
            {"threshold", 10}};
}

}  // namespace

TESTSERVER_ROUTES(photo_cleanup) {
    router.post("/api/v1/photo/cleanup/preview", [](RouteContext& c) {
        const Json body = c.body();
        const std::int64_t limit = optInt(body, "limit").value_or(50);
        if (limit < 1) c.fail(400, "BAD_REQUEST", "limit must be positive");
        if (const auto it = body.find("similarity"); it != body.end() && !it->is_null() &&
                                                     (!it->is_number() || *it < 0.5 || *it > 1.0))
            c.fail(400, "BAD_REQUEST", "similarity must be a number from 0.5 to 1");
        const PhotoLibrary& library = libraryOf(c);
        const auto duplicates = duplicateGroups(library);
        Json similar = {{"groups", Json::array()}};
        if (optBool(body, "includeSimilar").value_or(false)) {
            similar = groupSet(similarGroups(library), "similar", limit);
            similar["note"] = "look-alikes are judged by scene and taken time";
        }
        // Counts the members of all duplicate groups, also those the limit cuts off: 60 pairs with
        // a limit of 50 list 50 groups but give 120 candidates.
        std::int64_t candidates = 0;
        for (const auto& g : duplicates) candidates += std::int64_t(g.size());
        c.json({{"duplicate", groupSet(duplicates, "duplicate", limit)},
                {"nameDuplicate", {{"groups", Json::array()}}},
                {"similar", similar},
                {"missingMd5", 0},
                {"md5Candidates", candidates}});
    });

    router.post("/api/v1/photo/cleanup/apply", [](RouteContext& c) {
        const Json body = c.body();
        const std::string kind = requireString(body, "kind");
        if (kind != "duplicate" && kind != "similar") c.fail(400, "BAD_REQUEST", "kind must be duplicate or similar");
        const auto it = body.find("groups");
        if (it == body.end() || !it->is_array() || it->empty()) c.fail(400, "BAD_REQUEST", "groups must be a non-empty list");
        PhotoLibrary& library = libraryOf(c);
        std::vector<std::string> remove;
        // Counts removed items that had something to hand over. Any album membership counts, but a
        // favourite only if the kept item was not one yet, so the test must come before
        // keep->favorite is updated.
        std::int64_t merged = 0;
        for (const auto& group : *it) {
            PhotoEntry* keep = library.find(requireString(group, "keepId"));
            if (!keep || keep->trashed) c.fail(404, "NOT_FOUND", "the kept item does not exist");
            for (const auto& id : stringList(group, "removeIds")) {
                if (id == keep->id) c.fail(400, "BAD_REQUEST", "the kept item cannot also be removed");
                const PhotoEntry* gone = library.find(id);
                if (!gone || gone->trashed) continue;
                // The kept copy inherits what the user marked on the others.
                if ((gone->favorite && !keep->favorite) || !gone->albumIds.empty()) ++merged;
                keep->favorite = keep->favorite || gone->favorite;
                for (const auto& album : gone->albumIds)
                    if (std::find(keep->albumIds.begin(), keep->albumIds.end(), album) == keep->albumIds.end())
                        keep->albumIds.push_back(album);
                remove.push_back(id);
            }
        }
        // Runs after the loop, so nothing goes to the trash until every group has passed its
        // checks, and one batch id covers them all.
        const std::string batchId =
            stateOf(c).trashItems(library, remove, kind, std::to_string(remove.size()) + " items moved to the trash");
        c.json({{"batchId", batchId}, {"trashed", remove.size()}, {"merged", merged}});
    });

    router.post("/api/v1/photo/cleanup/undo", [](RouteContext& c) {
        const std::string batchId = requireString(c.body(), "batchId");
        TrashBatch* batch = stateOf(c).findBatch(batchId);
        if (!batch || batch->kind == "delete") c.fail(404, "NOT_FOUND", "no such cleanup batch");
        if (batch->undoneAt) c.fail(409, "CONFLICT", "the batch was undone already");
        batch->undoneAt = nowSeconds();
        const std::int64_t restored = stateOf(c).restoreItems(libraryOf(c), batch->itemIds);
        c.json({{"restored", restored}, {"batchId", batchId}});
    });

    router.get("/api/v1/photo/cleanup/batches", [](RouteContext& c) {
        Json items = Json::array();
        const auto& batches = stateOf(c).batches;
        for (auto it = batches.rbegin(); it != batches.rend(); ++it)
            if (it->kind != "delete")
                items.push_back({{"id", it->id}, {"kind", it->kind}, {"createdAt", it->createdAt},
                                 {"undoneAt", it->undoneAt ? Json(*it->undoneAt) : Json(nullptr)}, {"summary", it->summary}});
        c.json({{"items", items}});
    });

    router.post("/api/v1/photo/cleanup/phash/scan", [](RouteContext& c) {
        // Asked before the start time is touched, since resetting it during a scan would throw the
        // progress back to zero. A finished scan may be started again.
        const bool running = phashStatus(c)["running"].get<bool>();
        if (!running) stateOf(c).phashStartedMs = nowMillis();
        c.json({{"started", !running}});
    });

    router.get("/api/v1/photo/cleanup/phash/status", [](RouteContext& c) { c.json(phashStatus(c)); });
}

}  // namespace testserver
