// Faces and people: cursor pages of clusters and faces, naming, covers, moves, merges with undo, relations and the
// maintenance actions. Cursors are offsets into the listing, sent back as text.
#include "photo_ai_state.h"

#include <algorithm>
#include <set>

namespace testserver::photo_ai {
namespace {

// Answers requests about people and their faces from the shared photo AI state, where a face
// belongs to a cluster through its clusterId and an empty clusterId means unassigned. Listings
// build the full JSON list and let page cut out one part of it. Routes that name a cluster or face
// look it up first, so an unknown id fails before anything is altered, and then edit the state in
// place. A merge leaves a record with the removed cluster and the ids of the moved faces, which
// merge-undo takes back newest first.
Json clusterJson(const StandInCluster& c, std::int64_t size) {
    Json j = {{"id", c.id}, {"name", c.name.empty() ? Json(nullptr) : Json(c.name)}, {"size", size},
              {"coverPhotoId", c.coverPhotoId.empty() ? Json(nullptr) : Json(c.coverPhotoId)}};
    // The cover face is left out when unset, while name and coverPhotoId are sent as null, so a
    // reader must allow for both forms.
    if (!c.coverFaceId.empty()) j["coverFaceId"] = c.coverFaceId;
    return j;
}

// One page of `all` from the offset `cursor`; nextCursor while more remain.
Json page(const Json& all, std::int64_t cursor, std::int64_t limit) {
    Json items = Json::array();
    const auto total = std::int64_t(all.size());
    // A cursor at or past the end gives an empty list with the true total. With 250 entries,
    // cursor 200 and limit 100, the loop copies entries 200 to 249.
    for (std::int64_t i = cursor; i < total && i < cursor + limit; ++i) items.push_back(all[std::size_t(i)]);
    Json j = {{"items", items}, {"total", total}};
    // Strictly less, so a page that ends exactly at the last entry has no nextCursor: 150 + 100 is
    // not below 250.
    if (cursor + limit < total) j["nextCursor"] = std::to_string(cursor + limit);
    return j;
}

// Reads and checks the paging arguments, by default 100 entries from offset 0. The pair holds the
// cursor first and then the limit; both have the same type, so binding them the other way round
// would still compile.
std::pair<std::int64_t, std::int64_t> pageArgs(const RouteContext& c, std::int64_t maxLimit) {
    const auto limit = c.queryInt("limit", 100), cursor = c.queryInt("cursor", 0);
    if (limit < 1 || limit > maxLimit || cursor < 0) c.fail(400, "BAD_QUERY", "limit or cursor out of range");
    return {cursor, limit};
}

StandInCluster& clusterOr404(RouteContext& c, PhotoAiState& ai, const std::string& id) {
    auto* cluster = findCluster(ai, id);
    // The dereference below relies on fail not returning.
    if (!cluster) c.fail(404, "NOT_FOUND", "no such person");
    return *cluster;
}

// A stable similarity of two clusters in [0.5, 1).
double similarity(const std::string& a, const std::string& b) { return 0.5 + double(std::hash<std::string>{}(a + "|" + b) % 50) / 100.0; }

// Keeps the cover while its face still belongs to the cluster, and otherwise takes the first of
// the cluster's faces in list order. Call it after a face's clusterId has changed, since that
// field decides whether the old cover still counts.
void coverFallback(PhotoAiState& ai, StandInCluster& cluster) {
    if (const auto* f = findFace(ai, cluster.coverFaceId); f && f->clusterId == cluster.id) return;
    // Clearing first leaves a cluster that has no faces without a cover.
    cluster.coverPhotoId.clear(), cluster.coverFaceId.clear();
    for (const auto& f : ai.faces)
        if (f.clusterId == cluster.id) {
            cluster.coverPhotoId = f.photoId, cluster.coverFaceId = f.id;
            return;
        }
}

// Moves the faces of one cluster to another, removes the emptied cluster and returns how many
// faces moved. fromId must exist and differ from toId: the search result is used untested, and
// merging a cluster into itself would erase it while its faces still carry its id.
std::int64_t mergeInto(PhotoAiState& ai, const std::string& fromId, const std::string& toId) {
    const auto from = std::find_if(ai.clusters.begin(), ai.clusters.end(), [&](const StandInCluster& c) { return c.id == fromId; });
    // The cluster is copied with its name and cover before the erase, so that undo can put it back
    // as it was.
    StandInMerge merge{fromId, *from, {}};
    for (auto& f : ai.faces)
        if (f.clusterId == fromId) f.clusterId = toId, merge.faceIds.push_back(f.id);
    // Must follow the loop: merge-similar passes ids that live inside ai.clusters, and the erase
    // shifts or destroys those strings.
    ai.clusters.erase(from);
    ai.merges.push_back(merge);
    return std::int64_t(merge.faceIds.size());
}

Json ok(std::int64_t count, const std::string& message) { return {{"ok", true}, {"count", count}, {"message", message}}; }

}  // namespace

TESTSERVER_ROUTES(photo_ai_faces) {
    router.get("/api/v1/photo/faces/clusters", [](RouteContext& c) {
        const auto& ai = photoAi(c.state);
        const auto [cursor, limit] = pageArgs(c, 1000);
        // Sizes in one pass over the faces: libraries with thousands of people stay quick to page.
        std::map<std::string, std::int64_t> sizes;
        for (const auto& f : ai.faces)
            if (!f.clusterId.empty()) ++sizes[f.clusterId];
        Json all = Json::array();
        // The map's operator[] gives 0 for a cluster that has no faces.
        for (const auto& cluster : ai.clusters) all.push_back(clusterJson(cluster, sizes[cluster.id]));
        c.json(page(all, cursor, limit));
    });

    router.get("/api/v1/photo/faces", [](RouteContext& c) {
        auto& ai = photoAi(c.state);
        const std::string id = requiredQuery(c, "id");
        // Called for its 404 alone; a known person without faces gets an empty page instead.
        clusterOr404(c, ai, id);
        const auto [cursor, limit] = pageArgs(c, 1000);
        Json all = Json::array();
        for (const auto& f : ai.faces) {
            if (f.clusterId != id) continue;
            const auto* photo = library(c.state).find(f.photoId);
            // The score comes from the length of the face id and lies between 0.80 and 0.99: an id
            // of 7 characters gives 0.87.
            all.push_back({{"id", f.id}, {"photoId", f.photoId}, {"path", photo->path}, {"takenAt", photo->takenAt},
                           {"score", 0.8 + double(f.id.size() % 20) / 100.0}, {"boxLeft", f.boxLeft}, {"boxTop", f.boxTop},
                           {"boxWidth", f.boxWidth}, {"boxHeight", f.boxHeight}});
        }
        c.json(page(all, cursor, limit));
    });

    router.post("/api/v1/photo/faces/name", [](RouteContext& c) {
        auto& ai = photoAi(c.state);
        const Json body = c.body();
        // A reference into the state, so the assignment below renames the stored cluster.
        auto& cluster = clusterOr404(c, ai, requiredText(c, body, "clusterId"));
        cluster.name = requiredText(c, body, "name");
        c.json({{"ok", true}});
    });

    router.post("/api/v1/photo/faces/cover", [](RouteContext& c) {
        auto& ai = photoAi(c.state);
        const Json body = c.body();
        auto& cluster = clusterOr404(c, ai, requiredText(c, body, "clusterId"));
        const std::string photoId = requiredText(c, body, "photoId");
        // If the person appears more than once on the photo, the first face in list order becomes
        // the cover.
        const auto face = std::find_if(ai.faces.begin(), ai.faces.end(), [&](const StandInFace& f) { return f.clusterId == cluster.id && f.photoId == photoId; });
        if (face == ai.faces.end()) c.fail(404, "NOT_FOUND", "the photo shows no face of this person");
        // Both fields change together, because coverFallback judges the pair by the face alone.
        cluster.coverPhotoId = photoId, cluster.coverFaceId = face->id;
        c.json({{"ok", true}, {"coverPhotoId", photoId}, {"coverFaceId", face->id}});
    });

    router.post("/api/v1/photo/faces/move", [](RouteContext& c) {
        auto& ai = photoAi(c.state);
        const Json body = c.body();
        auto* face = findFace(ai, requiredText(c, body, "faceId"));
        if (!face) c.fail(404, "NOT_FOUND", "no such face");
        // Without toClusterId the target stays empty and the face becomes unassigned.
        const std::string to = body.contains("toClusterId") ? requiredText(c, body, "toClusterId") : std::string();
        // Checked before the face is changed, so an unknown target leaves it where it was.
        if (!to.empty()) clusterOr404(c, ai, to);
        const std::string from = face->clusterId;
        face->clusterId = to;
        // Runs after the reassignment: before it, the moved face would still pass for a valid
        // cover of its old cluster. The new cluster's cover is left alone.
        if (auto* old = findCluster(ai, from)) coverFallback(ai, *old);
        c.json({{"ok", true}, {"clusterId", to.empty() ? Json(nullptr) : Json(to)}});
    });

    router.post("/api/v1/photo/faces/merge", [](RouteContext& c) {
        auto& ai = photoAi(c.state);
        const Json body = c.body();
        const std::string fromId = requiredText(c, body, "fromId"), toId = requiredText(c, body, "toId");
        // Both lookups serve as checks; mergeInto needs a source that exists.
        clusterOr404(c, ai, fromId);
        clusterOr404(c, ai, toId);
        if (fromId == toId) c.fail(400, "BAD_REQUEST", "cannot merge a person into itself");
        c.json({{"moved", mergeInto(ai, fromId, toId)}, {"clusterId", toId}});
    });

    router.post("/api/v1/photo/faces/dissolve", [](RouteContext& c) {
        auto& ai = photoAi(c.state);
        const std::string id = requiredText(c, c.body(), "clusterId");
        clusterOr404(c, ai, id);
        // The faces are kept and only lose their person. Clearing them along with the cluster
        // keeps them from pointing at an id that is gone.
        for (auto& f : ai.faces)
            if (f.clusterId == id) f.clusterId.clear();
        std::erase_if(ai.clusters, [&](const StandInCluster& cl) { return cl.id == id; });
        c.json({{"ok", true}});
    });

    router.post("/api/v1/photo/faces/merge-candidates", [](RouteContext& c) {
        const auto& ai = photoAi(c.state);
        const Json body = c.body();
        // A missing minSim reads as null, which is not a number, so one test covers both cases.
        if (!body.value("minSim", Json()).is_number()) c.fail(400, "BAD_REQUEST", "minSim must be a number");
        const double minSim = body["minSim"].get<double>();
        const auto minEvidence = body.value("minEvidence", 1), limit = body.value("limit", 20);
        Json items = Json::array();
        std::int64_t pairs = 0;
        // Visits each pair once, with the earlier cluster as a. The order matters, because
        // similarity hashes the two ids in sequence and the swapped pair can score differently.
        for (std::size_t i = 0; i < ai.clusters.size(); ++i)
            for (std::size_t j = i + 1; j < ai.clusters.size(); ++j) {
                const auto& a = ai.clusters[i];
                const auto& b = ai.clusters[j];
                const double sim = similarity(a.id, b.id);
                // A third of the smaller cluster, rounded down: sizes 10 and 7 give 7 / 3 = 2.
                // With the default minEvidence of 1, both clusters need at least three faces.
                const auto evidence = std::min<std::int64_t>(clusterSize(ai, a.id), clusterSize(ai, b.id)) / 3;
                if (sim < minSim || evidence < minEvidence) continue;
                ++pairs;
                // Goes on rather than stopping, so pairs counts every match even when the list is
                // full.
                if (std::int64_t(items.size()) >= limit) continue;
                auto optional = [](const std::string& s) { return s.empty() ? Json(nullptr) : Json(s); };
                items.push_back({{"fromId", a.id}, {"toId", b.id}, {"fromName", optional(a.name)}, {"toName", optional(b.name)},
                                 {"fromSize", clusterSize(ai, a.id)}, {"toSize", clusterSize(ai, b.id)},
                                 {"fromCoverFaceId", optional(a.coverFaceId)}, {"toCoverFaceId", optional(b.coverFaceId)},
                                 {"sim", sim}, {"evidence", evidence}});
            }
        c.json({{"items", items}, {"scanned", std::int64_t(ai.clusters.size())}, {"pairs", pairs}});
    });

    router.post("/api/v1/photo/faces/merge-undo", [](RouteContext& c) {
        auto& ai = photoAi(c.state);
        const auto limit = c.body().value("limit", 1);
        std::int64_t restored = 0, faces = 0;
        // Newest merge first, because merges can build on each other. After A went into B and B
        // into C, the first undo restores B with the faces it held, and the second takes A's faces
        // out of B again. The loop stops early when no records are left.
        while (restored < limit && !ai.merges.empty()) {
            // A copy, as pop_back destroys the record.
            const StandInMerge merge = ai.merges.back();
            ai.merges.pop_back();
            // The cluster returns at the end of the list, not at its old position.
            ai.clusters.push_back(merge.from);
            // Faces deleted since the merge are skipped and not counted. The others return to the
            // restored cluster even if they were moved elsewhere in between.
            for (const auto& id : merge.faceIds)
                if (auto* f = findFace(ai, id)) f->clusterId = merge.fromId, ++faces;
            ++restored;
        }
        c.json({{"restored", restored}, {"faces", faces}});
    });

    router.post("/api/v1/photo/faces/merge-similar", [](RouteContext& c) {
        auto& ai = photoAi(c.state);
        const Json body = c.body();
        // Nothing is changed unless the request sends dryRun as false.
        const bool dryRun = body.value("dryRun", true);
        std::int64_t merged = 0;
        // A real run merges at most one pair in each round and then starts over on the shortened
        // list.
        for (auto rounds = body.value("rounds", 1); rounds > 0; --rounds) {
            for (std::size_t i = 0; i < ai.clusters.size(); ++i)
                for (std::size_t j = i + 1; j < ai.clusters.size(); ++j) {
                    // Only an unnamed cluster is merged away, so no name is lost; the later
                    // cluster may have one. A hash remainder of 48 scores 0.98 and passes, while
                    // 40 scores 0.90 and does not.
                    if (similarity(ai.clusters[i].id, ai.clusters[j].id) < 0.97 || !ai.clusters[i].name.empty()) continue;
                    ++merged;
                    if (!dryRun) {
                        mergeInto(ai, ai.clusters[i].id, ai.clusters[j].id);
                        // Ends the outer loop as well, since break leaves only the inner one.
                        i = ai.clusters.size();
                        break;
                    }
                }
        }
        c.json(ok(merged, merged ? "merged " + std::to_string(merged) + " people" : "no similar people found"));
    });

    router.post("/api/v1/photo/faces/rescan-missing", [](RouteContext& c) {
        const auto& ai = photoAi(c.state);
        const auto limit = c.body().value("limit", 200);
        std::set<std::string> withFaces;
        // Unassigned faces count too: one stored face of any kind is enough to leave a photo out.
        for (const auto& f : ai.faces) withFaces.insert(f.photoId);
        std::int64_t queued = 0;
        // Only counts; no job is started and the state stays as it is. With 250 images without
        // faces and the default limit, queued is 200.
        for (const auto& e : library(c.state).items)
            if (!withFaces.count(e.id) && e.mediaKind == "image" && queued < limit) ++queued;
        c.json(ok(queued, "queued " + std::to_string(queued) + " photos"));
    });

    router.post("/api/v1/photo/faces/backfill", [](RouteContext& c) {
        const auto& ai = photoAi(c.state);
        const auto limit = c.body().value("limit", 300);
        // Plain arithmetic on the library size: 500 items and the default limit give 300 photos
        // and 200 remaining.
        const auto photos = std::min<std::int64_t>(limit, std::int64_t(library(c.state).items.size()));
        c.json({{"photos", photos}, {"faces", std::int64_t(ai.faces.size())}, {"facesTooSmall", 0},
                {"remaining", std::int64_t(library(c.state).items.size()) - photos}, {"skipped", 0}});
    });

    // Deletes the faces that belong to no one, such as those left by dissolve. Like reset, and
    // unlike the other routes here, it is registered with Access::Admin. Merge records may still
    // list a deleted face, which merge-undo allows for.
    router.post("/api/v1/photo/faces/purge", [](RouteContext& c) {
        auto& ai = photoAi(c.state);
        const auto removed = std::erase_if(ai.faces, [](const StandInFace& f) { return f.clusterId.empty(); });
        c.json(ok(std::int64_t(removed), "removed " + std::to_string(removed) + " unassigned faces"));
    }, Access::Admin);

    router.post("/api/v1/photo/faces/reset", [](RouteContext& c) {
        auto& ai = photoAi(c.state);
        const auto removed = std::int64_t(ai.faces.size());
        // The merge records go too, or merge-undo could bring back clusters whose faces no longer
        // exist.
        ai.faces.clear(), ai.clusters.clear(), ai.merges.clear();
        c.json(ok(removed, "face analysis reset"));
    }, Access::Admin);

    router.post("/api/v1/photo/faces/tuning", [](RouteContext& c) {
        auto& ai = photoAi(c.state);
        const Json body = c.body();
        if (!body.value("matchSim", Json()).is_number() || !body.value("minVotes", Json()).is_number_integer() ||
            !body.value("threads", Json()).is_number_integer())
            c.fail(400, "BAD_REQUEST", "matchSim, minVotes and threads are required");
        const double matchSim = body["matchSim"].get<double>();
        const auto minVotes = body["minVotes"].get<std::int64_t>(), threads = body["threads"].get<std::int64_t>();
        // Tested before anything is stored, so a refused request keeps the old tuning. A matchSim
        // of exactly 1 is accepted, 0 is not.
        if (matchSim <= 0 || matchSim > 1 || minVotes < 1 || threads < 1 || threads > 64) c.fail(400, "BAD_REQUEST", "tuning out of range");
        // Compared before the new value is stored; only a different thread count is reported as a
        // restart.
        const bool restarted = threads != ai.threads;
        ai.matchSim = matchSim, ai.minVotes = minVotes, ai.threads = threads;
        c.json({{"ok", true}, {"restarted", restarted}});
    });

    router.get("/api/v1/photo/faces/relations", [](RouteContext& c) {
        const auto& ai = photoAi(c.state);
        const auto limit = c.queryInt("limit", 400);
        Json nodes = Json::array();
        for (const auto& cl : ai.clusters) nodes.push_back({{"id", cl.id}, {"name", cl.name}, {"size", clusterSize(ai, cl.id)}});
        std::map<std::pair<std::string, std::string>, std::int64_t> together;
        std::map<std::string, std::vector<std::string>> byPhoto;
        for (const auto& f : ai.faces)
            if (!f.clusterId.empty()) byPhoto[f.photoId].push_back(f.clusterId);
        for (auto& [photo, people] : byPhoto) {
            // Sorting puts the two ids of a pair in one order, so two people share a single key
            // whichever face comes first in the list.
            std::sort(people.begin(), people.end());
            for (std::size_t i = 0; i < people.size(); ++i)
                for (std::size_t j = i + 1; j < people.size(); ++j)
                    if (people[i] != people[j]) ++together[{people[i], people[j]}];
        }
        Json edges = Json::array();
        // The limit cuts the edges in order of cluster id, not by the number of photos.
        for (const auto& [pair, photos] : together)
            if (std::int64_t(edges.size()) < limit) edges.push_back({{"a", pair.first}, {"b", pair.second}, {"photos", photos}});
        c.json({{"nodes", nodes}, {"edges", edges}});
    });
}

}  // namespace testserver::photo_ai
