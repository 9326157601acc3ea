/*
 * Declares the JSON shapes for marking videos as favourite or watched, for play progress, and for
 * the answers to those requests. Each struct is plain data whose field list drives the shared
 * reader and writer, so a member takes part in the JSON only through its entry in that list.
 * Bodies can only be written; responses can also be parsed.
 */
#pragma once

// The user's own state of video items: favourites, play progress and the watched mark.

#include "nas_core/api/models/video_items.h"

namespace nas {

struct VideoFavoriteBody {
    std::vector<QString> ids;
    bool favorite = false;
    NAS_BODY(VideoFavoriteBody, field("ids", &VideoFavoriteBody::ids), field("favorite", &VideoFavoriteBody::favorite))
};

// position is the opaque text last read for the item (unset when none was read).
struct VideoProgressBody {
    QString id;
    // Unset leaves the key out of the JSON altogether: id "a" and percent 40 give
    // {"id":"a","percent":40}.
    std::optional<QString> position;
    qint64 percent = 0;
    NAS_BODY(VideoProgressBody, field("id", &VideoProgressBody::id), field("position", &VideoProgressBody::position),
             field("percent", &VideoProgressBody::percent))
};

struct VideoProgressClearBody {
    bool onlyFinished = false;
    NAS_BODY(VideoProgressClearBody, field("onlyFinished", &VideoProgressClearBody::onlyFinished))
};

struct VideoWatchBody {
    std::vector<QString> ids;
    bool watched = false;
    // Unset and false differ on the wire: unset drops the key, false is written as false.
    std::optional<bool> expandSeries;
    NAS_BODY(VideoWatchBody, field("ids", &VideoWatchBody::ids), field("watched", &VideoWatchBody::watched),
             field("expandSeries", &VideoWatchBody::expandSeries))
};

struct VideoFavoriteResponse {
    qint64 updated = 0;
    NAS_RECORD(VideoFavoriteResponse, field("updated", &VideoFavoriteResponse::updated))
};

struct VideoProgressItem {
    QString itemId;
    QString title;
    // series, season and episode may be absent or null in the answer; a missing or null value in
    // another member fails the whole item.
    std::optional<QString> series;
    std::optional<qint64> season;
    std::optional<qint64> episode;
    QString position;
    qint64 percent = 0;
    qint64 updatedAt = 0;
    NAS_RECORD(VideoProgressItem, field("itemId", &VideoProgressItem::itemId), field("title", &VideoProgressItem::title),
               field("series", &VideoProgressItem::series), field("season", &VideoProgressItem::season),
               field("episode", &VideoProgressItem::episode), field("position", &VideoProgressItem::position),
               field("percent", &VideoProgressItem::percent), field("updatedAt", &VideoProgressItem::updatedAt))
};

struct VideoProgressListResponse {
    // One bad item fails the whole list: if the item at index 2 lacks percent, the error reads
    // "VideoProgressListResponse.items > [2] VideoProgressItem.percent: expected int, got missing
    // or null".
    std::vector<VideoProgressItem> items;
    NAS_RECORD(VideoProgressListResponse, field("items", &VideoProgressListResponse::items))
};

struct VideoProgressClearResponse {
    qint64 cleared = 0;
    NAS_RECORD(VideoProgressClearResponse, field("cleared", &VideoProgressClearResponse::cleared))
};

struct VideoWatchResponse {
    qint64 updated = 0;
    qint64 items = 0;  // a count
    NAS_RECORD(VideoWatchResponse, field("updated", &VideoWatchResponse::updated), field("items", &VideoWatchResponse::items))
};

}  // namespace nas
