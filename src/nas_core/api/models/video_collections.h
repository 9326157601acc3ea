/*
 * Covers lists of videos, both those that users edit and those that the server fills. A collection
 * is created or changed with the upsert body, its membership is changed with the items body, and
 * its content is read as full VideoItem records. Smart albums have no body here: they are read as
 * a key and a count. The video_items.h include is needed because the items are held by value.
 */
#pragma once

// Video collections (user-made lists) and smart albums (server-filled lists named by a key).

#include "nas_core/api/models/video_items.h"

namespace nas {

// Without id: creates a collection; with id: changes it. Callers send the identity and the one member they change.
struct VideoCollectionUpsertBody {
    std::optional<QString> id;
    // Plain, as is kind, so both go along even when another member is the one being changed. Copy
    // them from the existing collection, or the body will hold empty texts.
    QString name;
    QString kind;
    std::optional<QString> description;
    std::optional<QString> coverItemId;
    // Optional, so that 0 can be sent as a real position, while unset leaves the order out of the
    // body.
    std::optional<qint64> sortOrder;
    NAS_BODY(VideoCollectionUpsertBody, field("id", &VideoCollectionUpsertBody::id), field("name", &VideoCollectionUpsertBody::name),
             field("kind", &VideoCollectionUpsertBody::kind), field("description", &VideoCollectionUpsertBody::description),
             field("coverItemId", &VideoCollectionUpsertBody::coverItemId),
             field("sortOrder", &VideoCollectionUpsertBody::sortOrder))
};

struct VideoCollectionIdBody {
    QString id;
    NAS_BODY(VideoCollectionIdBody, field("id", &VideoCollectionIdBody::id))
};

// action: "add" or "remove".
struct VideoCollectionItemsBody {
    QString id;
    // A list, so one call can add or remove several items.
    std::vector<QString> itemIds;
    QString action;
    NAS_BODY(VideoCollectionItemsBody, field("id", &VideoCollectionItemsBody::id),
             field("itemIds", &VideoCollectionItemsBody::itemIds), field("action", &VideoCollectionItemsBody::action))
};

struct VideoCollection {
    QString id;
    QString name;
    QString kind;
    qint64 items = 0;  // a count
    qint64 createdAt = 0;
    qint64 updatedAt = 0;
    // This and the three members below are left out when unset, unlike most optional members of
    // VideoItem, which are written as null.
    std::optional<QString> description;
    std::optional<QString> coverItemId;
    // Read only: the upsert body chooses a cover through coverItemId and has no key for a path.
    std::optional<QString> coverPath;
    std::optional<qint64> sortOrder;
    NAS_RECORD(VideoCollection, field("id", &VideoCollection::id), field("name", &VideoCollection::name),
               field("kind", &VideoCollection::kind), field("items", &VideoCollection::items),
               field("createdAt", &VideoCollection::createdAt), field("updatedAt", &VideoCollection::updatedAt),
               field("description", &VideoCollection::description, kOmitUnset),
               field("coverItemId", &VideoCollection::coverItemId, kOmitUnset),
               field("coverPath", &VideoCollection::coverPath, kOmitUnset), field("sortOrder", &VideoCollection::sortOrder, kOmitUnset))
};

struct VideoCollectionListResponse {
    std::vector<VideoCollection> items;
    NAS_RECORD(VideoCollectionListResponse, field("items", &VideoCollectionListResponse::items))
};

struct VideoCollectionItemsResponse {
    QString id;
    QString name;
    // The same "items" key holds a number in VideoCollection and the records themselves here, so
    // the two JSON objects cannot be read as one another.
    std::vector<VideoItem> items;
    NAS_RECORD(VideoCollectionItemsResponse, field("id", &VideoCollectionItemsResponse::id),
               field("name", &VideoCollectionItemsResponse::name), field("items", &VideoCollectionItemsResponse::items))
};

// Has a key and a count but no title, so the text shown to the user must be looked up from the
// key.
struct VideoSmartAlbum {
    QString key;
    qint64 count = 0;
    NAS_RECORD(VideoSmartAlbum, field("key", &VideoSmartAlbum::key), field("count", &VideoSmartAlbum::count))
};

struct VideoSmartAlbumListResponse {
    std::vector<VideoSmartAlbum> items;
    NAS_RECORD(VideoSmartAlbumListResponse, field("items", &VideoSmartAlbumListResponse::items))
};

}  // namespace nas
