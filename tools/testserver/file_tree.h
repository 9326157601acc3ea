#pragma once

// The stand-in server's file system: an in-memory tree of folders and files, plus the chunks of uploads in
// progress. Kept in ServerState::slot<FileTree>().

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testserver {

struct FileNode {
    bool dir = false;
    std::string data;
    std::int64_t mtimeMs = 0;
    // The MD5 of `data` in hexadecimal, once the content check asked for it (a write makes a new node).
    mutable std::string md5;
};

struct FileOpLog {
    std::string id;
    std::string uid;
    std::string username;
    std::string action;
    std::string status;
    std::string path;
    std::string detail;
    std::string ip;
    std::int64_t createdAt = 0;  // seconds
};

class FileTree {
public:
    FileTree();  // seeds a few shared folders and files

    // A clean absolute path ("/" separated, no empty, "." or ".." segments). Throws HttpFailure(400) for a path
    // that would climb above the root.
    static std::string normalize(const std::string& path);
    static std::string parentOf(const std::string& path);
    static std::string nameOf(const std::string& path);
    // The path below `dir` (both clean), or nullopt when `path` is not inside it.
    static std::optional<std::string> relativeTo(const std::string& dir, const std::string& path);

    // The root, the top-level folders and the homes: never renamed or deleted.
    static bool isRoot(const std::string& cleanPath);

    const FileNode* find(const std::string& cleanPath) const;
    bool isDir(const std::string& cleanPath) const;
    // Direct children, folders first, then by name.
    std::vector<std::pair<std::string, const FileNode*>> children(const std::string& dir) const;
    // Every file at or below `dir`, in path order.
    std::vector<std::pair<std::string, const FileNode*>> filesUnder(const std::string& dir) const;

    // The operations throw HttpFailure with the server's status and code when they cannot be done.
    void mkdirs(const std::string& cleanPath);
    void writeFile(const std::string& cleanPath, std::string data, std::int64_t mtimeMs);
    void rename(const std::string& cleanPath, const std::string& newName);
    void remove(const std::string& cleanPath);

    // Whether a user may reach a clean path: an administrator everything, others their home and the shares.
    static bool mayReach(const std::string& user, bool admin, const std::string& cleanPath);

    void ensureHome(const std::string& user);
    static std::string homeOf(const std::string& user) { return "/home/" + user; }

    // Uploads in progress: chunk index -> bytes, per target path.
    std::map<std::string, std::map<std::int64_t, std::string>> chunks;
    std::int64_t chunkSize = 1024 * 1024;

    std::vector<FileOpLog> opLogs;
    void log(const std::string& user, const std::string& action, const std::string& status, const std::string& path,
             const std::string& detail = "");

private:
    std::map<std::string, FileNode> _nodes;  // clean path -> node; "/" is the root folder
    std::int64_t _logCounter = 0;
};

}  // namespace testserver
