/*
 * Carries album, favourite and delete calls as JSON values. Each struct pairs plain members with a
 * field list that ties a JSON key to a member, so a member missing from the list would not travel.
 * Requests use NAS_BODY and answers NAS_RECORD; PhotoAlbumRule is a record that also sits inside
 * the create and update bodies. The structs check no values themselves.
 */
#pragma once

// Albums, favourites and deletion records.

#include "nas_core/api/models/photo_items.h"
#include "nas_core/api/record.h"

#include <QString>

#include <optional>
#include <vector>

namespace nas {

// The plain acknowledgement of photo operations.
struct PhotoOkResponse {
    bool ok = false;
    NAS_RECORD(PhotoOkResponse, field("ok", &PhotoOkResponse::ok))
};

// An album rule: kind "face"/"scene" with a value, or "date" with a span. The kind is kept as it arrives, untested;
// absent or null leaves it unset, which is written as null.
struct PhotoAlbumRule {
    // Any JSON value can land here, so test that it is a string before comparing it with "date" or
    // the other kinds.
    std::optional<Json> kind;
    // Nothing ties these members to the kind. A "date" rule with from 100 and to 200 leaves value
    // unset, and kOmitUnset then drops that key when the rule is written.
    std::optional<QString> value;
    std::optional<qint64> from;
    std::optional<qint64> to;
    NAS_RECORD(PhotoAlbumRule, field("kind", &PhotoAlbumRule::kind),
               field("value", &PhotoAlbumRule::value, kOmitUnset), field("from", &PhotoAlbumRule::from, kOmitUnset),
               field("to", &PhotoAlbumRule::to, kOmitUnset))
};

struct PhotoAlbum {
    QString id;
    QString name;
    // A number of items here, while the items of PhotoAlbumListResponse is the list of albums
    // itself.
    qint64 items = 0;
    std::optional<QString> coverPath;
    qint64 createdAt = 0;
    std::optional<QString> description;
    std::optional<QString> coverItemId;
    qint64 sortOrder = 0;
    std::vector<PhotoAlbumRule> rules;
    // Travels as its own number and is not derived from rules, so changing rules in memory leaves
    // it as it was.
    qint64 ruleCount = 0;
    NAS_RECORD(PhotoAlbum, field("id", &PhotoAlbum::id), field("name", &PhotoAlbum::name),
               field("items", &PhotoAlbum::items), field("coverPath", &PhotoAlbum::coverPath),
               field("createdAt", &PhotoAlbum::createdAt), field("description", &PhotoAlbum::description),
               field("coverItemId", &PhotoAlbum::coverItemId), field("sortOrder", &PhotoAlbum::sortOrder),
               field("rules", &PhotoAlbum::rules), field("ruleCount", &PhotoAlbum::ruleCount))
};

struct PhotoAlbumListResponse {
    std::vector<PhotoAlbum> items;
    NAS_RECORD(PhotoAlbumListResponse, field("items", &PhotoAlbumListResponse::items))
};

struct PhotoAlbumCreateBody {
    QString name;
    // An unset list and an empty one are different states; leave it unset when the caller has no
    // items to name.
    std::optional<std::vector<QString>> itemIds;
    std::optional<QString> coverItemId;
    std::optional<std::vector<PhotoAlbumRule>> rules;
    NAS_BODY(PhotoAlbumCreateBody, field("name", &PhotoAlbumCreateBody::name),
             field("itemIds", &PhotoAlbumCreateBody::itemIds),
             field("coverItemId", &PhotoAlbumCreateBody::coverItemId), field("rules", &PhotoAlbumCreateBody::rules))
};

// Carries only what changes.
struct PhotoAlbumUpdateBody {
    // The one member that is not optional, as it names the album to change.
    QString albumId;
    std::optional<QString> name;
    std::optional<QString> description;
    std::optional<QString> coverItemId;
    std::optional<qint64> sortOrder;
    // Leave it unset to keep the rules as they are; an empty list still counts as a value.
    std::optional<std::vector<PhotoAlbumRule>> rules;
    NAS_BODY(PhotoAlbumUpdateBody, field("albumId", &PhotoAlbumUpdateBody::albumId),
             field("name", &PhotoAlbumUpdateBody::name), field("description", &PhotoAlbumUpdateBody::description),
             field("coverItemId", &PhotoAlbumUpdateBody::coverItemId),
             field("sortOrder", &PhotoAlbumUpdateBody::sortOrder), field("rules", &PhotoAlbumUpdateBody::rules))
};

struct PhotoAlbumDeleteBody {
    QString albumId;
    NAS_BODY(PhotoAlbumDeleteBody, field("albumId", &PhotoAlbumDeleteBody::albumId))
};

// Body of adding items to an album and of taking them out.
struct PhotoAlbumMembersBody {
    QString albumId;
    // The body does not say whether these go in or come out, so the call it is sent with has to
    // decide that.
    std::vector<QString> itemIds;
    NAS_BODY(PhotoAlbumMembersBody, field("albumId", &PhotoAlbumMembersBody::albumId),
             field("itemIds", &PhotoAlbumMembersBody::itemIds))
};

struct PhotoFavoriteBody {
    std::vector<QString> ids;
    // Applies to all ids of the body, so marking some photos and unmarking others takes two
    // bodies.
    bool favorite = false;
    NAS_BODY(PhotoFavoriteBody, field("ids", &PhotoFavoriteBody::ids), field("favorite", &PhotoFavoriteBody::favorite))
};

struct PhotoFavoriteResponse {
    qint64 updated = 0;
    NAS_RECORD(PhotoFavoriteResponse, field("updated", &PhotoFavoriteResponse::updated))
};

// toTrash false deletes for good.
struct PhotoDeleteBody {
    std::vector<QString> ids;
    // Starts as false, so a caller that wants the trash has to set it.
    bool toTrash = false;
    NAS_BODY(PhotoDeleteBody, field("ids", &PhotoDeleteBody::ids), field("toTrash", &PhotoDeleteBody::toTrash))
};

struct PhotoDeleteResponse {
    qint64 count = 0;
    bool trashed = false;
    // Test it before use: without a batch id the key is left out, not written as null.
    std::optional<QString> batchId;
    NAS_RECORD(PhotoDeleteResponse, field("count", &PhotoDeleteResponse::count),
               field("trashed", &PhotoDeleteResponse::trashed),
               field("batchId", &PhotoDeleteResponse::batchId, kOmitUnset))
};

}  // namespace nas
