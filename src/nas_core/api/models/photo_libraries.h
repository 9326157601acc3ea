/*
 * Covers the life of a library on the client: bodies create, remove and scan it or change the scan
 * policy, and records bring back the libraries, the scan outcome and the policy in force. Browsing
 * comes in two kinds, which share no types: the PhotoFolder records show folders with photo
 * counts, covers and PhotoItem entries, while the PhotoFs records carry bare directory names and
 * paths for picking a folder. The structs only carry data and check nothing, so a blank name or
 * path has to be caught before a body is sent.
 */
#pragma once

// Photo libraries, scanning, the scan policy, folder browsing and the server folder picker.

#include "nas_core/api/models/photo_items.h"
#include "nas_core/api/record.h"

#include <QString>

#include <optional>
#include <vector>

namespace nas {

// Both texts start out null and nothing here makes them mandatory, so the caller has to set them.
struct PhotoLibraryCreateBody {
    QString name;
    QString path;
    NAS_BODY(PhotoLibraryCreateBody, field("name", &PhotoLibraryCreateBody::name),
             field("path", &PhotoLibraryCreateBody::path))
};

// Takes the id of a PhotoLibraryItem, not its path.
struct PhotoLibraryRemoveBody {
    QString id;
    NAS_BODY(PhotoLibraryRemoveBody, field("id", &PhotoLibraryRemoveBody::id))
};

// Nothing set scans every library.
struct PhotoScanBody {
    // Leave this unset rather than empty to mean every library: a set but empty string is still a
    // value.
    std::optional<QString> libraryId;
    std::optional<bool> prune;  // also drop items whose files are gone
    std::optional<bool> force;
    NAS_BODY(PhotoScanBody, field("libraryId", &PhotoScanBody::libraryId), field("prune", &PhotoScanBody::prune),
             field("force", &PhotoScanBody::force))
};

// The members are optional so that a caller can name just the setting it changes. Unset is not
// false: skipHidden set to false asks for hidden files to be included, while an unset one says
// nothing about them.
struct PhotoScanPolicyUpdateBody {
    std::optional<bool> autoWatch;
    std::optional<qint64> verifyHours;
    std::optional<bool> skipHidden;
    NAS_BODY(PhotoScanPolicyUpdateBody, field("autoWatch", &PhotoScanPolicyUpdateBody::autoWatch),
             field("verifyHours", &PhotoScanPolicyUpdateBody::verifyHours),
             field("skipHidden", &PhotoScanPolicyUpdateBody::skipHidden))
};

struct PhotoLibraryItem {
    QString id;
    QString name;
    QString path;
    // A count, although in the list records the same key "items" holds an array.
    qint64 items = 0;
    qint64 createdAt = 0;
    // Unset for a library without a finished scan on record; do not turn it into 0, which would
    // show as a date in 1970.
    std::optional<qint64> lastScanAt;
    NAS_RECORD(PhotoLibraryItem, field("id", &PhotoLibraryItem::id), field("name", &PhotoLibraryItem::name),
               field("path", &PhotoLibraryItem::path), field("items", &PhotoLibraryItem::items),
               field("createdAt", &PhotoLibraryItem::createdAt), field("lastScanAt", &PhotoLibraryItem::lastScanAt))
};

struct PhotoLibraryListResponse {
    std::vector<PhotoLibraryItem> items;
    NAS_RECORD(PhotoLibraryListResponse, field("items", &PhotoLibraryListResponse::items))
};

// The counters are separate figures from the server, and nothing here makes added, updated and
// skipped sum up to images.
struct PhotoScanResponse {
    qint64 libraries = 0;
    qint64 images = 0;
    qint64 added = 0;
    qint64 updated = 0;
    qint64 skipped = 0;
    // Missing and pruned are left out when unset, so an absent figure can be told from a count of
    // 0. They are two values: a file can be found missing without its item being dropped.
    std::optional<qint64> missing;
    std::optional<qint64> pruned;
    NAS_RECORD(PhotoScanResponse, field("libraries", &PhotoScanResponse::libraries),
               field("images", &PhotoScanResponse::images), field("added", &PhotoScanResponse::added),
               field("updated", &PhotoScanResponse::updated), field("skipped", &PhotoScanResponse::skipped),
               field("missing", &PhotoScanResponse::missing, kOmitUnset),
               field("pruned", &PhotoScanResponse::pruned, kOmitUnset))
};

// reused: the server handed back a scan task that was already running.
struct PhotoScanTask {
    // Identifies the task in both cases, new or reused, so a caller can follow it without looking
    // at the flag first.
    QString taskId;
    bool reused = false;
    NAS_RECORD(PhotoScanTask, field("taskId", &PhotoScanTask::taskId), field("reused", &PhotoScanTask::reused))
};

// Has the same three keys as the update body, but as plain members: this is the whole policy, not
// a partial change. The defaults of false and 0 are only starting values until an answer is read.
struct PhotoScanPolicy {
    bool autoWatch = false;
    qint64 verifyHours = 0;
    bool skipHidden = false;
    NAS_RECORD(PhotoScanPolicy, field("autoWatch", &PhotoScanPolicy::autoWatch),
               field("verifyHours", &PhotoScanPolicy::verifyHours), field("skipHidden", &PhotoScanPolicy::skipHidden))
};

// Differs from PhotoFolderItem by its id, so a root can be addressed by id while a folder below it
// has just its path.
struct PhotoFolderRoot {
    QString id;
    QString name;
    QString path;
    qint64 items = 0;
    // Unset when the folder has no cover, so a view needs a placeholder for that case.
    std::optional<QString> coverPath;
    NAS_RECORD(PhotoFolderRoot, field("id", &PhotoFolderRoot::id), field("name", &PhotoFolderRoot::name),
               field("path", &PhotoFolderRoot::path), field("items", &PhotoFolderRoot::items),
               field("coverPath", &PhotoFolderRoot::coverPath))
};

struct PhotoFolderRoots {
    std::vector<PhotoFolderRoot> items;
    NAS_RECORD(PhotoFolderRoots, field("items", &PhotoFolderRoots::items))
};

struct PhotoFolderItem {
    QString name;
    QString path;
    qint64 items = 0;
    std::optional<QString> coverPath;
    NAS_RECORD(PhotoFolderItem, field("name", &PhotoFolderItem::name), field("path", &PhotoFolderItem::path),
               field("items", &PhotoFolderItem::items), field("coverPath", &PhotoFolderItem::coverPath))
};

// One folder level: the photos directly listed and the folders below it, which are opened by
// asking again with their path.
struct PhotoFolderList {
    QString path;
    // A number next to the list in fileItems; take the count from here and do not assume that it
    // equals the length of the list.
    qint64 files = 0;
    std::vector<PhotoItem> fileItems;
    std::vector<PhotoFolderItem> dirs;
    NAS_RECORD(PhotoFolderList, field("path", &PhotoFolderList::path), field("files", &PhotoFolderList::files),
               field("fileItems", &PhotoFolderList::fileItems), field("dirs", &PhotoFolderList::dirs))
};

struct PhotoFsDirItem {
    QString name;
    QString path;
    NAS_RECORD(PhotoFsDirItem, field("name", &PhotoFsDirItem::name), field("path", &PhotoFsDirItem::path))
};

// parent is unset at the top.
struct PhotoFsList {
    QString path;
    // Going up is possible only while this is set, so test it before offering the step; an unset
    // parent is not the same as a parent with an empty path.
    std::optional<QString> parent;
    std::vector<PhotoFsDirItem> dirs;
    NAS_RECORD(PhotoFsList, field("path", &PhotoFsList::path), field("parent", &PhotoFsList::parent),
               field("dirs", &PhotoFsList::dirs))
};

}  // namespace nas
