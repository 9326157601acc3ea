// The file tree: roots, listing, search, folders, renames, deletes, the operation log, chunked upload, download
// with ranges and thumbnails.
#include "testserver/data/media_clips.h"
#include "testserver/routes/json_fields.h"
#include "testserver/data/media_files.h"
#include "testserver/data/music_compat_library.h"
#include "testserver/data/photo_library.h"
#include "testserver/data/video_picture_library.h"
#include "testserver/file_tree.h"
#include "testserver/router.h"
#include "testserver/routes/accounts_book.h"
#include "testserver/tokens.h"
#include "testserver/transfer_book.h"

#include <QCryptographicHash>

#include <algorithm>
#include <deque>

namespace testserver {
namespace {

// Missing, null, fractional (3.0 too) and negative values all end in the 400, so merge and check
// can use the result as a size or count without another test.
std::int64_t wholeNumber(const Json& body, const char* key) {
    const auto it = body.find(key);
    if (it == body.end() || !it->is_number_integer() || it->get<std::int64_t>() < 0)
        throw HttpFailure(400, "bad_request", std::string(key) + " must be a whole number of 0 or more");
    return it->get<std::int64_t>();
}

std::string userOf(const RouteContext& c) { return c.user->name.toStdString(); }

// Makes sure the user's home exists before handing out the shared tree, so a user's first request
// already finds it. Handlers that work on the tree start here.
FileTree& treeOf(RouteContext& c) {
    FileTree& tree = c.state.slot<FileTree>();
    tree.ensureHome(userOf(c));
    return tree;
}

// A clean path that the signed-in user may reach; 403 otherwise.
std::string reachablePath(const RouteContext& c, const std::string& raw) {
    // The raw text is normalized before the check, so the path that is checked is the same one the
    // tree is asked for later. Callers must go on with the returned path, not with their own
    // input.
    const std::string path = FileTree::normalize(raw);
    if (!FileTree::mayReach(userOf(c), c.user->admin, path)) throw HttpFailure(403, "forbidden", "this path is outside your folders");
    return path;
}

// Goes by the text after the last dot, in lower case: "/a/IMG.JPG" gives "jpg" and so image/jpeg.
// A name without a dot, or with an unlisted ending, becomes application/octet-stream.
std::string mimeOf(const std::string& path) {
    const auto dot = path.rfind('.');
    std::string ext = dot == std::string::npos ? "" : path.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
    static const std::map<std::string, std::string> types = {
        {"jpg", "image/jpeg"}, {"jpeg", "image/jpeg"}, {"png", "image/png"}, {"txt", "text/plain"}, {"md", "text/markdown"},
        {"mp4", "video/mp4"},  {"mkv", "video/x-matroska"}, {"wav", "audio/wav"}, {"mp3", "audio/mpeg"}, {"zip", "application/zip"}};
    const auto it = types.find(ext);
    return it == types.end() ? "application/octet-stream" : it->second;
}

// Derived from the path alone, so check and chunk report the same id for a file without storing it
// anywhere. The 16 hex digits kept are the first 8 bytes of the hash.
std::string uploadIdOf(const std::string& path) {
    return "up-" + QCryptographicHash::hash(QByteArray::fromStdString(path), QCryptographicHash::Sha1).toHex().left(16).toStdString();
}

// A stable seed for a text (FNV-1a), the same in every run.
unsigned seedOf(const std::string& text) {
    // Unsigned overflow wraps by definition, and the unsigned char in the loop keeps bytes above
    // 127 from being sign-extended. With signed types the seed could differ between compilers.
    unsigned h = 2166136261u;
    for (const unsigned char ch : text) h = (h ^ ch) * 16777619u;
    return h;
}

const PhotoEntry* photoAt(RouteContext& c, const std::string& path) { return c.state.slot<PhotoLibrary>().findByPath(path); }

// A path whose content the user may read: the shared photo library, or a reachable path.
std::string readablePath(RouteContext& c, const std::string& raw) {
    const std::string path = FileTree::normalize(raw);
    // The || binds tighter than the ?:, so a path known to either library is returned without the
    // folder check, and any other path must pass reachablePath.
    return photoAt(c, path) || videoPictureAt(c.state, path) ? path : reachablePath(c, path);
}

// An image of the file at about `width` pixels: photos of the library keep their shape and colour; other files get
// a colour of their own path.
std::string imageOf(RouteContext& c, const std::string& path, int width) {
    // The photo library is asked first, then the video pictures, then the plain tree; the 404
    // comes when none of the three knows the path.
    const PhotoEntry* photo = photoAt(c, path);
    const auto* picture = photo ? nullptr : videoPictureAt(c.state, path);
    if (!photo && !picture && !c.state.slot<FileTree>().find(path)) throw HttpFailure(404, "not_found", "no such file");
    // A 4000x3000 photo at width 320 gets 320 * 3000 / 4000 = 240 rows. Without a known width the
    // 3/4 rule applies, and max keeps a very flat image from rounding down to 0 rows.
    int height = photo && photo->width > 0 ? std::max(1, width * photo->height / photo->width) : std::max(1, width * 3 / 4);
    // A video library picture keeps its shape (4:3 when the size is unknown).
    if (picture && (*picture)["width"].is_number_integer() && (*picture)["height"].is_number_integer())
        height = std::max(1, int(std::int64_t(width) * (*picture)["height"].get<std::int64_t>() / std::max<std::int64_t>(1, (*picture)["width"].get<std::int64_t>())));
    // A library photo is seeded by its id, so its thumbnail and its original share one colour at
    // any width.
    const unsigned seed = seedOf(photo ? photo->id : path);
    const QString label = QString::fromStdString(FileTree::nameOf(path));
    // Anything not named as a PNG is painted as a JPEG, even a text file. The thumb route picks
    // its content type by the same test, so the two must change together.
    return mimeOf(path) == "image/png" ? makePng(width, height, label, seed) : makeJpeg(width, height, label, seed);
}

// A library photo's original at its full size. Painting a large image takes a while, so the last few are kept.
struct OriginalImages {
    // Oldest first, at most four entries. The path alone is the key, so a given path must be
    // requested at one width throughout: a second width would get the image of the first.
    std::deque<std::pair<std::string, std::string>> recent;  // path -> encoded image
};

// An image at `width` pixels, painted once: the last few are kept.
const std::string& keptImage(RouteContext& c, const std::string& path, int width) {
    // Taken by reference, so that what is added here stays in the shared slot for later requests.
    auto& recent = c.state.slot<OriginalImages>().recent;
    for (const auto& [held, bytes] : recent)
        if (held == path) return bytes;
    // Drops the image painted longest ago; a hit does not move its entry back. References to the
    // other deque elements survive this, so a returned reference holds until its own entry is
    // dropped.
    if (recent.size() >= 4) recent.pop_front();
    // The image is painted before the entry is added, so a failure in imageOf leaves no empty
    // entry behind.
    recent.emplace_back(path, imageOf(c, path, width));
    return recent.back().second;
}

const std::string& originalOf(RouteContext& c, const PhotoEntry& photo) { return keptImage(c, photo.path, std::max(1, photo.width)); }

// A video library picture's original, about 4000 px wide.
const std::string& videoPictureOriginal(RouteContext& c, const std::string& path) { return keptImage(c, path, 4000); }

Json opLogJson(const FileOpLog& l) {
    return {{"id", l.id}, {"uid", l.uid},       {"username", l.username}, {"action", l.action}, {"status", l.status},
            {"path", l.path}, {"detail", l.detail}, {"ip", l.ip},             {"createdAt", l.createdAt}};
}

// The indexing task last started; a second request while it runs gets the same task back.
struct IndexJob {
    // Empty until the first index request.
    std::string taskId;
};

// Compares as QString, so that case is also ignored for letters outside ASCII. An empty needle
// matches everything, which is why callers test for an empty query first.
bool contains(const std::string& haystack, const std::string& needle) {
    return QString::fromStdString(haystack).contains(QString::fromStdString(needle), Qt::CaseInsensitive);
}

}  // namespace

// An upload runs through three routes: check tells which chunks are already held, chunk stores
// them by path and index, and merge joins them into a file. The handlers have no return after
// c.fail and count on it to leave the handler.
TESTSERVER_ROUTES(files) {
    router.get("/api/v1/files/roots", [](RouteContext& c) {
        // Called for its effect only: the home folder must exist before the client is told about
        // it.
        treeOf(c);
        const std::string home = FileTree::homeOf(userOf(c));
        c.json({{"home", home},
                {"roots", Json::array({Json{{"path", home}, {"label", "Home"}, {"kind", "home"}},
                                       Json{{"path", "/share"}, {"label", "Share"}, {"kind", "share"}},
                                       Json{{"path", "/mnt/usb"}, {"label", "USB"}, {"kind", "drive"}}})}});
    });

    router.get("/api/v1/files/list", [](RouteContext& c) {
        FileTree& tree = treeOf(c);
        const std::string dir = reachablePath(c, c.query("path", "/"));
        // Existence is tested before the kind, so a missing path answers 404 and a file answers
        // 400.
        if (!tree.find(dir)) c.fail(404, "not_found", "no such folder");
        if (!tree.isDir(dir)) c.fail(400, "not_a_folder", "not a folder");
        Json items = Json::array();
        for (const auto& [name, node] : tree.children(dir))
            items.push_back({{"name", name}, {"dir", node->dir}, {"size", std::int64_t(node->data.size())}, {"mtimeMs", node->mtimeMs}});
        // The whole folder goes out in one answer, so there is no next page to point to.
        c.json({{"path", dir}, {"items", items}, {"nextCursor", nullptr}});
    });

    router.get("/api/v1/files/search", [](RouteContext& c) {
        FileTree& tree = treeOf(c);
        const std::string q = c.query("q");
        Json items = Json::array();
        // Without this test an empty query would match every file in scope.
        if (!q.empty()) {
            // An administrator's scope already holds the shares: search them once.
            const std::vector<std::string> roots = c.user->admin ? std::vector<std::string>{"/"}
                                                                 : std::vector<std::string>{FileTree::homeOf(userOf(c)), "/share"};
            // Only the last part of a path is compared: "trip" finds /share/trip.txt but not
            // /share/trip/a.txt.
            for (const std::string& root : roots)
                for (const auto& [path, node] : tree.filesUnder(root))
                    if (contains(FileTree::nameOf(path), q))
                        items.push_back({{"path", path}, {"name", FileTree::nameOf(path)}, {"dir", false}, {"size", std::int64_t(node->data.size())}});
        }
        c.json({{"q", q}, {"items", items}});
    });

    router.post("/api/v1/files/index", [](RouteContext& c) {
        IndexJob& job = c.state.slot<IndexJob>();
        const std::optional<Json> task = job.taskId.empty() ? std::nullopt : c.state.taskJson(job.taskId);
        // A task the state no longer knows counts as not running, just like a finished one, so the
        // next request starts a new task.
        const bool running = task && ((*task)["state"] == "pending" || (*task)["state"] == "running");
        if (!running) job.taskId = c.state.createTask("files.index", 1500, 40);
        c.json({{"ok", true}, {"taskId", job.taskId}, {"reused", running}});
    });

    router.post("/api/v1/files/mkdir", [](RouteContext& c) {
        FileTree& tree = treeOf(c);
        const std::string path = reachablePath(c, text(c.body(), "path"));
        // Any entry of that name is a conflict, file or folder, so repeating a successful mkdir
        // gets 409.
        if (tree.find(path)) c.fail(409, "conflict", "the name is taken");
        tree.mkdirs(path);
        tree.log(userOf(c), "mkdir", "ok", path);
        c.json({{"path", path}});
    });

    router.post("/api/v1/files/rename", [](RouteContext& c) {
        FileTree& tree = treeOf(c);
        const Json body = c.body();
        const std::string path = reachablePath(c, text(body, "path"));
        const std::string name = text(body, "name");
        // Runs before the log entry and the answer, so a rename that throws leaves neither.
        tree.rename(path, name);
        const std::string parent = FileTree::parentOf(path);
        // The root is replaced by an empty text to avoid a double slash: "/a" renamed to "b" gives
        // "/b", and "/share/a" gives "/share/b".
        const std::string target = (parent == "/" ? "" : parent) + "/" + name;
        // The new path is logged as the path and the old one as the detail. The text search of
        // op-logs looks at both, so either name finds the entry.
        tree.log(userOf(c), "rename", "ok", target, path);
        c.json({{"path", target}, {"from", path}});
    });

    router.post("/api/v1/files/delete", [](RouteContext& c) {
        FileTree& tree = treeOf(c);
        const Json body = c.body();
        // contains must come first, because operator[] on a const Json needs the key to exist.
        if (!body.contains("paths") || !body["paths"].is_array()) c.fail(400, "bad_request", "paths must be a list");
        Json done = Json::array(), failed = Json::array();
        for (const auto& entry : body["paths"]) {
            // An entry that is not a string is turned into its JSON text, so that it can still be
            // named in the failed list and the log.
            const std::string raw = entry.is_string() ? entry.get<std::string>() : entry.dump();
            // Each entry has its own try, so one refused path does not stop the others. The client
            // must read the failed list, since the request as a whole still succeeds.
            try {
                const std::string path = reachablePath(c, raw);
                tree.remove(path);
                tree.log(userOf(c), "delete", "ok", path);
                done.push_back(path);
            } catch (const HttpFailure& f) {
                tree.log(userOf(c), "delete", "failed", raw, f.what());
                failed.push_back({{"path", raw}, {"error", f.what()}});
            }
        }
        c.json({{"done", done}, {"failed", failed}});
    });

    router.get("/api/v1/files/op-logs", [](RouteContext& c) {
        FileTree& tree = treeOf(c);
        std::string uid = c.query("uid");
        // The accounts pages name users by their account id; the log keeps names.
        if (const auto name = accountNameOf(c.state, uid)) uid = name->toStdString();
        // Must follow the translation of account ids above, because it compares names. An ordinary
        // user who gives no uid is narrowed to their own entries, and asking for someone else gets
        // 403.
        if (!c.user->admin) {
            if (!uid.empty() && uid != userOf(c)) c.fail(403, "forbidden", "administrator rights are needed");
            uid = userOf(c);
        }
        const std::string action = c.query("action"), status = c.query("status"), q = c.query("q");
        // A limit of 0 becomes 1 and 1000 becomes 500.
        const std::int64_t limit = std::clamp<std::int64_t>(c.queryInt("limit", 50), 1, 500);
        const std::int64_t offset = std::max<std::int64_t>(0, c.queryInt("offset", 0));
        // These point into the tree's log, so nothing may be logged until the answer is built.
        std::vector<const FileOpLog*> matching;
        // Walks from the back of the log, so the entries nearest its end come first.
        for (auto it = tree.opLogs.rbegin(); it != tree.opLogs.rend(); ++it) {
            if ((!uid.empty() && it->uid != uid) || (!action.empty() && it->action != action) || (!status.empty() && it->status != status)) continue;
            if (!q.empty() && !contains(it->path, q) && !contains(it->detail, q)) continue;
            matching.push_back(&*it);
        }
        Json items = Json::array();
        // total counts all matches, not the page: with 120 matches, offset 50 and limit 50, items
        // holds matches 50 to 99 and total is 120.
        for (std::int64_t i = offset; i < std::int64_t(matching.size()) && i < offset + limit; ++i) items.push_back(opLogJson(*matching[i]));
        c.json({{"items", items}, {"total", std::int64_t(matching.size())}, {"limit", limit}, {"offset", offset}});
    });

    router.post("/api/v1/files/check", [](RouteContext& c) {
        FileTree& tree = treeOf(c);
        const Json body = c.body();
        const std::string path = reachablePath(c, text(body, "path"));
        const std::int64_t size = wholeNumber(body, "size");
        const FileNode* node = tree.find(path);
        Json uploaded = Json::array();
        // Lets a broken upload go on: with chunks 0 and 2 of three held, the client needs to send
        // only chunk 1.
        if (const auto held = tree.chunks.find(path); held != tree.chunks.end())
            for (const auto& [index, data] : held->second) uploaded.push_back(index);
        // Compares sizes only, not content. A folder of that name does not count.
        const bool exists = node && !node->dir && std::int64_t(node->data.size()) == size;
        Json answer = {{"path", path}, {"exists", exists}, {"uploadId", uploadIdOf(path)}, {"uploaded", uploaded},
                       {"chunkSize", tree.chunkSize}};
        TransferBook& book = c.state.slot<TransferBook>();
        // The id is copied into the answer before the open sessions are finished below, so the
        // client gets it even when the file already exists.
        if (const Json* session = book.adoptOpenSession(userOf(c), path)) answer["sessionId"] = (*session)["id"];
        if (exists) book.finishOpenSessions(userOf(c), path);
        c.json(answer);
    });

    router.post("/api/v1/files/chunk", [](RouteContext& c) {
        FileTree& tree = treeOf(c);
        const std::string path = reachablePath(c, c.query("path"));
        // The defaults are chosen to fail the range test below: a missing index is -1, and a
        // missing total of 0 leaves no valid index.
        const std::int64_t index = c.queryInt("index", -1), total = c.queryInt("total", 0);
        TransferBook& book = c.state.slot<TransferBook>();
        // The session id is optional. Without it the chunk is stored just the same, but the
        // transfer book hears nothing of it.
        const std::string sid = c.hasQuery("sid") ? c.query("sid") : std::string();
        // A refused chunk fails its session, with the reason the client sees.
        const auto refuse = [&](int status, const std::string& code, const std::string& message) {
            // Must come before c.fail, which does not return.
            if (!sid.empty()) book.chunkFailed(sid, message);
            c.fail(status, code, message);
        };
        if (index < 0 || index >= total) refuse(400, "bad_request", "index must be from 0 to total - 1");
        if (tree.isDir(path)) refuse(409, "conflict", "a folder has this name");
        // A countdown of simulated failures: at 2, the next two chunks with a session get 507 and
        // the third is stored. Chunks refused by the tests above do not use it up.
        if (!sid.empty() && book.failNextChunks > 0) {
            --book.failNextChunks;
            refuse(507, "insufficient_storage", "disk full");
        }
        // A chunk sent again replaces the earlier one. The total is not kept, so merge has to be
        // told it again.
        tree.chunks[path][index] = c.request.body;
        const auto size = std::int64_t(c.request.body.size());
        if (!sid.empty()) book.chunkStored(sid, index, size);
        c.json({{"ok", true}, {"uploadId", uploadIdOf(path)}, {"index", index}, {"size", size}});
    });

    router.post("/api/v1/files/merge", [](RouteContext& c) {
        FileTree& tree = treeOf(c);
        const Json body = c.body();
        const std::string path = reachablePath(c, text(body, "path"));
        const std::int64_t total = wholeNumber(body, "total"), size = wholeNumber(body, "size");
        // Read as a double because a client may send fractional milliseconds; a missing or
        // non-numeric value becomes 0.
        const auto mtime = body.find("mtimeMs");
        const std::int64_t mtimeMs = mtime != body.end() && mtime->is_number() ? std::int64_t(mtime->get<double>()) : 0;
        auto held = tree.chunks.find(path);
        const FileNode* existing = tree.find(path);
        // Skips only when no chunks are held. If some are, the merge goes on even for a file of
        // equal size, since its content may be new.
        if (held == tree.chunks.end() && existing && !existing->dir && std::int64_t(existing->data.size()) == size) {
            c.json({{"ok", true}, {"path", path}, {"size", size}, {"skipped", true}});
            return;
        }
        // With a total of 3 and chunks 0 and 2 held, this becomes [1]. A total of 0 leaves it
        // empty, which lets an empty file through.
        Json missing = Json::array();
        for (std::int64_t i = 0; i < total; ++i)
            if (held == tree.chunks.end() || !held->second.count(i)) missing.push_back(i);
        // The held chunks stay, so the client can send the missing ones and call merge again.
        if (!missing.empty()) c.fail(409, "missing_chunks", "chunks not received: " + missing.dump());
        // An empty file has no chunks at all.
        std::string data;
        if (held != tree.chunks.end()) {
            // Joined by index, whatever order the chunks arrived in. The test above proved each
            // index present, so operator[] adds no empty chunk.
            for (std::int64_t i = 0; i < total; ++i) data += held->second[i];
            tree.chunks.erase(held);
        }
        // The chunks are already erased here, so after a mismatch the client has to send them all
        // again.
        if (std::int64_t(data.size()) != size) {
            tree.log(userOf(c), "upload", "failed", path, "size mismatch");
            c.fail(400, "size_mismatch", "the chunks hold " + std::to_string(data.size()) + " bytes, not " + std::to_string(size));
        }
        // data is moved away, so the answer below uses size, which was just shown to be equal.
        tree.writeFile(path, std::move(data), mtimeMs);
        tree.log(userOf(c), "upload", "ok", path);
        c.json({{"ok", true}, {"path", path}, {"size", size}, {"skipped", false}});
    });

    router.get("/api/v1/files/download", [](RouteContext& c) {
        FileTree& tree = treeOf(c);
        const std::string path = readablePath(c, c.query("path"));
        const FileNode* node = tree.find(path);
        if (node && node->dir) c.fail(400, "not_a_file", "a folder cannot be downloaded");
        // A file in the tree wins over a library entry with the same path.
        if (node) {
            c.bytes(node->data, mimeOf(path));
            return;
        }
        // The music library's songs.
        auto& music = c.state.slot<MusicCompatLibrary>();
        if (const CompatTrack* song = music.byPath(path)) return c.bytes(music.audioOf(*song), MusicCompatLibrary::mimeOf(*song));
        if (videoPictureAt(c.state, path)) return c.bytes(videoPictureOriginal(c, path), mimeOf(path));
        const PhotoEntry* photo = photoAt(c, path);
        // A photo library video plays the video clip, when there are clips.
        const std::string* clip = photo && photo->mediaKind == "video" ? mediaClip("video.mp4") : nullptr;
        if (clip) return c.bytes(*clip, "video/mp4");
        // A library video without a clip also ends here as a 404, since only images can be
        // painted.
        if (!photo || photo->mediaKind != "image") c.fail(404, "not_found", "no such file");
        c.bytes(originalOf(c, *photo), mimeOf(path));
    });

    router.get("/api/v1/files/thumb", [](RouteContext& c) {
        const std::string path = readablePath(c, c.query("path"));
        // A size of 5000 becomes 1024 and 5 becomes 16. Clamping in 64 bits first makes the
        // conversion to int lossless.
        const int size = int(std::clamp<std::int64_t>(c.queryInt("size", 320), 16, 1024));
        c.bytes(imageOf(c, path, size), mimeOf(path) == "image/png" ? "image/png" : "image/jpeg");
    });
}

}  // namespace testserver
