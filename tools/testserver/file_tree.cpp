/*
 * Models a file system as a flat map from full path to node, with no links between parent and
 * child. Folder operations therefore scan the map and test each path with relativeTo(). Most
 * methods take a clean path, as normalize() returns it: a leading slash, no trailing one, no dot
 * segments. Failures are thrown as HttpFailure with the status to answer.
 */
#include "testserver/file_tree.h"

#include "testserver/router.h"
#include "testserver/tokens.h"

#include <algorithm>
#include <sstream>

namespace testserver {

FileTree::FileTree() {
    // The root is put in directly because mkdirs() climbs until it finds an existing node; the
    // parent of "/" is "/" itself, so without this entry it would never stop.
    _nodes["/"] = FileNode{true, {}, 0};
    const std::int64_t t = 1700000000000;
    mkdirs("/home");
    mkdirs("/share/docs");
    mkdirs("/share/music");
    mkdirs("/share/video");
    mkdirs("/mnt/usb");
    writeFile("/share/docs/readme.txt", "Shared folder of the test NAS.\n", t);
    writeFile("/share/docs/notes 2024.md", "# Notes\n\n- buy milk\n- back up photos\n", t + 1000);
    writeFile("/share/music/tone.wav", std::string(4096, '\0'), t + 2000);
    writeFile("/share/video/clip.mp4", std::string(8192, '\x11'), t + 3000);
    writeFile("/mnt/usb/backup.zip", std::string(2048, '\x7f'), t + 4000);
}

// Resolves the path as text, without looking at the tree: "\share\.\docs//a/../b" becomes
// "/share/docs/b". Going above the root, as in "/share/../../x", is refused, not cut off at "/".
std::string FileTree::normalize(const std::string& path) {
    std::vector<std::string> parts;
    std::string segment;
    std::string unified = path;
    std::replace(unified.begin(), unified.end(), '\\', '/');
    std::stringstream in(unified);
    while (std::getline(in, segment, '/')) {
        if (segment.empty() || segment == ".") continue;
        if (segment == "..") {
            if (parts.empty()) throw HttpFailure(400, "path_escape", "path leaves the root: " + path);
            parts.pop_back();
            continue;
        }
        parts.push_back(segment);
    }
    std::string out;
    for (const auto& p : parts) out += "/" + p;
    return out.empty() ? "/" : out;
}

std::string FileTree::parentOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

std::string FileTree::nameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// Gives the part of path below dir, or nothing if path is dir itself or lies elsewhere. The check
// for a slash right after dir keeps "/share2" from counting as inside "/share".
std::optional<std::string> FileTree::relativeTo(const std::string& dir, const std::string& path) {
    if (dir == "/") return path.size() > 1 ? std::optional(path.substr(1)) : std::nullopt;
    if (path.size() <= dir.size() + 1 || path.compare(0, dir.size(), dir) != 0 || path[dir.size()] != '/') return std::nullopt;
    return path.substr(dir.size() + 1);
}

// Covers "/", its direct children and each folder directly under "/home"; "/share/docs" is not a
// root. rename() and remove() refuse these.
bool FileTree::isRoot(const std::string& cleanPath) {
    return cleanPath == "/" || parentOf(cleanPath) == "/" || parentOf(cleanPath) == "/home";
}

const FileNode* FileTree::find(const std::string& cleanPath) const {
    const auto it = _nodes.find(cleanPath);
    return it == _nodes.end() ? nullptr : &it->second;
}

bool FileTree::isDir(const std::string& cleanPath) const {
    const FileNode* node = find(cleanPath);
    return node && node->dir;
}

std::vector<std::pair<std::string, const FileNode*>> FileTree::children(const std::string& dir) const {
    std::vector<std::pair<std::string, const FileNode*>> out;
    for (const auto& [path, node] : _nodes) {
        const auto rel = relativeTo(dir, path);
        // A slash in the relative path means the entry lies deeper than one level.
        if (rel && rel->find('/') == std::string::npos) out.emplace_back(*rel, &node);
    }
    // Folders go first; the stable sort leaves the map's order untouched within folders and within
    // files.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.second->dir > b.second->dir; });
    return out;
}

std::vector<std::pair<std::string, const FileNode*>> FileTree::filesUnder(const std::string& dir) const {
    std::vector<std::pair<std::string, const FileNode*>> out;
    // The path == dir case lets a caller pass a single file and get just that file back.
    for (const auto& [path, node] : _nodes)
        if (!node.dir && (path == dir || relativeTo(dir, path))) out.emplace_back(path, &node);
    return out;
}

void FileTree::mkdirs(const std::string& cleanPath) {
    if (const FileNode* node = find(cleanPath)) {
        if (!node->dir) throw HttpFailure(409, "conflict", "a file has this name: " + cleanPath);
        return;
    }
    // Parents come first, so a file in the way further up throws before any folder has been
    // created.
    mkdirs(parentOf(cleanPath));
    _nodes[cleanPath] = FileNode{true, {}, nowMillis()};
}

// Replaces an existing file and creates missing parents. A time of zero or less means now.
void FileTree::writeFile(const std::string& cleanPath, std::string data, std::int64_t mtimeMs) {
    if (isDir(cleanPath)) throw HttpFailure(409, "conflict", "a folder has this name: " + cleanPath);
    mkdirs(parentOf(cleanPath));
    _nodes[cleanPath] = FileNode{false, std::move(data), mtimeMs > 0 ? mtimeMs : nowMillis()};
}

void FileTree::rename(const std::string& cleanPath, const std::string& newName) {
    if (newName.empty() || newName == "." || newName == ".." || newName.find_first_of("/\\") != std::string::npos)
        throw HttpFailure(400, "bad_name", "a new name is one path segment");
    if (isRoot(cleanPath)) throw HttpFailure(403, "forbidden", "a root folder cannot be renamed");
    if (!find(cleanPath)) throw HttpFailure(404, "not_found", "no such entry: " + cleanPath);
    const std::string parent = parentOf(cleanPath);
    const std::string target = (parent == "/" ? "" : parent) + "/" + newName;
    // Must come before the conflict check, which would otherwise find the entry itself and report
    // its own name as taken.
    if (target == cleanPath) return;
    if (find(target)) throw HttpFailure(409, "conflict", "the name is taken: " + target);
    // Entries are taken out first and put back under their new paths after the scan, so the loop
    // never meets a path it has just renamed. Renaming "/share/docs" to "papers" turns
    // "/share/docs/readme.txt" into "/share/papers/readme.txt".
    std::vector<std::pair<std::string, FileNode>> moved;
    for (auto it = _nodes.begin(); it != _nodes.end();) {
        const auto rel = relativeTo(cleanPath, it->first);
        if (it->first == cleanPath || rel) {
            moved.emplace_back(rel ? target + "/" + *rel : target, std::move(it->second));
            it = _nodes.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& [path, node] : moved) _nodes[path] = std::move(node);
}

void FileTree::remove(const std::string& cleanPath) {
    if (isRoot(cleanPath)) throw HttpFailure(403, "forbidden", "a root folder cannot be deleted");
    if (!find(cleanPath)) throw HttpFailure(404, "not_found", "no such entry");
    for (auto it = _nodes.begin(); it != _nodes.end();) {
        // erase() returns the next position, so the iterator is advanced by hand only when nothing
        // was removed.
        if (it->first == cleanPath || relativeTo(cleanPath, it->first)) it = _nodes.erase(it);
        else ++it;
    }
}

// Other users reach their own home, "/share" and "/mnt", each with everything below. The path must
// already be normalized, since a ".." left in it would be compared as plain text.
bool FileTree::mayReach(const std::string& user, bool admin, const std::string& cleanPath) {
    if (admin) return true;
    for (const std::string& root : {homeOf(user), std::string("/share"), std::string("/mnt")})
        if (cleanPath == root || relativeTo(root, cleanPath)) return true;
    return false;
}

void FileTree::ensureHome(const std::string& user) {
    // Harmless to repeat; a file under that name makes mkdirs() throw a conflict.
    if (!isDir(homeOf(user))) mkdirs(homeOf(user));
}

void FileTree::log(const std::string& user, const std::string& action, const std::string& status, const std::string& path,
                   const std::string& detail) {
    // The user fills two fields of the entry, and the time is in seconds, unlike the milliseconds
    // of the nodes.
    opLogs.push_back({std::to_string(++_logCounter), user, user, action, status, path, detail, "127.0.0.1", nowSeconds()});
}

}  // namespace testserver
