/*
 * Serves two ways of walking a library by folder. VideoBrowseResponse is a flat listing in which
 * files and folders share one item type. VideoImageFolderResponse describes a single folder
 * through the segments of its path, its child folders with their counts, and the counts of the
 * folder itself. The delete body names a folder by library and path, and its answer tells what was
 * removed and where it went.
 */
#pragma once

// Folder listings of a video library and the folder tree of an image library.

#include "nas_core/api/record.h"

#include <optional>
#include <vector>

namespace nas {

struct VideoImageFolderDeleteBody {
    QString libraryId;
    QString path;
    NAS_BODY(VideoImageFolderDeleteBody, field("libraryId", &VideoImageFolderDeleteBody::libraryId),
             field("path", &VideoImageFolderDeleteBody::path))
};

struct VideoBrowseItem {
    QString name;
    QString path;
    // Tells folders from files, which share this type. Check it before using the members that make
    // sense just for a file.
    bool dir = false;
    QString mediaType;
    std::optional<QString> id;  // unset: the file is not indexed
    // Optional, so an empty file with size 0 differs from an entry with no known size. Unset is
    // written as null, as are id and mtime.
    std::optional<qint64> size;
    std::optional<qint64> mtime;
    NAS_RECORD(VideoBrowseItem, field("name", &VideoBrowseItem::name), field("path", &VideoBrowseItem::path),
               field("dir", &VideoBrowseItem::dir), field("mediaType", &VideoBrowseItem::mediaType), field("id", &VideoBrowseItem::id),
               field("size", &VideoBrowseItem::size), field("mtime", &VideoBrowseItem::mtime))
};

struct VideoBrowseResponse {
    QString libraryId;
    QString path;
    QString rootPath;
    std::vector<VideoBrowseItem> items;
    NAS_RECORD(VideoBrowseResponse, field("libraryId", &VideoBrowseResponse::libraryId), field("path", &VideoBrowseResponse::path),
               field("rootPath", &VideoBrowseResponse::rootPath), field("items", &VideoBrowseResponse::items))
};

// One step of the path. It carries its own path, so a page can link to the step without joining
// names.
struct VideoImageFolderSegment {
    QString name;
    QString path;
    NAS_RECORD(VideoImageFolderSegment, field("name", &VideoImageFolderSegment::name), field("path", &VideoImageFolderSegment::path))
};

struct VideoImageFolderNode {
    QString name;
    QString path;
    // Three separate keys: this record neither adds up imageCount and videoCount nor checks them
    // against count.
    qint64 count = 0;
    qint64 imageCount = 0;
    qint64 videoCount = 0;
    // Check that the value is an object before reading it as a VideoItem, since other JSON values
    // are accepted too. Holding it as Json also spares this header the include of video_items.h.
    std::optional<Json> cover;  // any value; a JSON object reads as a VideoItem
    NAS_RECORD(VideoImageFolderNode, field("name", &VideoImageFolderNode::name), field("path", &VideoImageFolderNode::path),
               field("count", &VideoImageFolderNode::count), field("imageCount", &VideoImageFolderNode::imageCount),
               field("videoCount", &VideoImageFolderNode::videoCount), field("cover", &VideoImageFolderNode::cover))
};

struct VideoImageFolderResponse {
    QString path;
    // Unset means that no parent is given and is written as null. Test has_value(), because an
    // empty path is a set value and not the same thing.
    std::optional<QString> parentPath;
    std::vector<VideoImageFolderSegment> segments;
    std::vector<VideoImageFolderNode> folders;
    // The self counts belong to the folder named by path; the counts of its children are in the
    // entries of folders.
    qint64 selfCount = 0;
    qint64 selfImageCount = 0;
    qint64 selfVideoCount = 0;
    bool hasSubFolders = false;
    NAS_RECORD(VideoImageFolderResponse, field("path", &VideoImageFolderResponse::path),
               field("parentPath", &VideoImageFolderResponse::parentPath), field("segments", &VideoImageFolderResponse::segments),
               field("folders", &VideoImageFolderResponse::folders), field("selfCount", &VideoImageFolderResponse::selfCount),
               field("selfImageCount", &VideoImageFolderResponse::selfImageCount),
               field("selfVideoCount", &VideoImageFolderResponse::selfVideoCount),
               field("hasSubFolders", &VideoImageFolderResponse::hasSubFolders))
};

// Tells where the removed content was moved, so the page can show the user the place to look for
// it.
struct VideoImageFolderDeleteResponse {
    qint64 removed = 0;
    QString trashedTo;
    NAS_RECORD(VideoImageFolderDeleteResponse, field("removed", &VideoImageFolderDeleteResponse::removed),
               field("trashedTo", &VideoImageFolderDeleteResponse::trashedTo))
};

}  // namespace nas
