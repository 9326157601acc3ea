// The backup engine's content check and run report.
#include "testserver/file_tree.h"
#include "testserver/routes/photo_route_support.h"
#include "testserver/tokens.h"

#include <set>

namespace testserver {
namespace {

using namespace photo;

// Library items have no stored bytes: an item's digest is the MD5 of its id. Files of the file tree (where backups
// land) answer with the MD5 of their bytes.
std::string contentDigest(const PhotoEntry& e) { return md5Hex(e.id); }

// A stored file's digest, hashed once per version: a check no longer hashes every file of a size again.
const std::string& contentDigest(const FileNode& node) {
    if (node.md5.empty()) node.md5 = md5Hex(node.data);
    return node.md5;
}

}  // namespace

TESTSERVER_ROUTES(photo_backup) {
    router.post("/api/v1/photo/backup/check_content", [](RouteContext& c) {
        const Json body = c.body();
        const auto it = body.find("items");
        if (it == body.end() || !it->is_array()) c.fail(400, "BAD_REQUEST", "items must be a list");
        std::set<std::int64_t> wanted;
        std::set<std::string> digests;
        for (const auto& item : *it) {
            const auto size = optInt(item, "size");
            if (!size) c.fail(400, "BAD_REQUEST", "every item needs a size");
            wanted.insert(*size);
            if (const auto md5 = optString(item, "md5")) digests.insert(lower(*md5));
        }
        std::set<std::int64_t> present;
        std::set<std::string> held;
        std::int64_t scanned = 0, hashed = 0;
        for (const auto& e : libraryOf(c).items) {
            if (!wanted.count(e.size)) continue;
            present.insert(e.size);
            ++scanned;
            if (digests.empty()) continue;
            ++hashed;
            held.insert(contentDigest(e));
        }
        for (const auto& [path, node] : c.state.slot<FileTree>().filesUnder("/")) {
            const auto size = std::int64_t(node->data.size());
            if (!wanted.count(size)) continue;
            present.insert(size);
            ++scanned;
            if (digests.empty()) continue;
            ++hashed;
            held.insert(contentDigest(*node));
        }
        Json matched = Json::array(), absent = Json::array();
        for (const auto& d : digests)
            if (held.count(d)) matched.push_back(d);
        for (const auto size : wanted)
            if (!present.count(size)) absent.push_back(size);
        c.json({{"matched", matched}, {"absent", absent}, {"scanned", scanned}, {"hashed", hashed}});
    });

    router.post("/api/v1/photo/backup/commit", [](RouteContext& c) {
        const Json body = c.body();
        Json job = {{"id", stateOf(c).nextId("job")}, {"source", requireString(body, "source")}, {"createdAt", nowSeconds()},
                    {"finishedAt", nowSeconds()}};
        for (const char* key : {"total", "uploaded", "skipped", "bytes"}) {
            const auto value = optInt(body, key);
            if (!value || *value < 0) c.fail(400, "BAD_REQUEST", std::string(key) + " must be a count");
            job[key] = *value;
        }
        stateOf(c).backupJobs.push_back(job);
        c.json({{"job", job}});
    });
}

}  // namespace testserver
