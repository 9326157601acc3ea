/*
 * Models the answers for browsing series, listing favorite series and finding duplicate videos,
 * and the request and answer for deleting items. The answers nest from the outside in: a response
 * holds a vector of groups or entries, and these hold their own items or numbers. In the records
 * here, lists of other records are std::vector, while lists of plain values or raw objects are
 * LazyList. VideoItem comes from the included items header, so a change to it also changes the
 * series answer.
 */
#pragma once

// Video series, duplicate groups and item deletion.

#include "nas_core/api/models/video_items.h"

namespace nas {

struct VideoSeriesItem {
    QString name;
    qint64 seasons = 0;
    qint64 episodes = 0;
    // Optional because a series may come without a cover; test it before using it as an id.
    std::optional<QString> coverId;
    NAS_RECORD(VideoSeriesItem, field("name", &VideoSeriesItem::name), field("seasons", &VideoSeriesItem::seasons),
               field("episodes", &VideoSeriesItem::episodes), field("coverId", &VideoSeriesItem::coverId))
};

struct VideoSeriesListResponse {
    std::vector<VideoSeriesItem> items;
    // Being optional, it can be absent altogether, so a paging loop tests has_value() and does not
    // rely on items being empty.
    std::optional<QString> nextCursor;
    NAS_RECORD(VideoSeriesListResponse, field("items", &VideoSeriesListResponse::items),
               field("nextCursor", &VideoSeriesListResponse::nextCursor))
};

// The episode numbers missing in one season.
struct VideoSeasonGap {
    qint64 season = 0;
    // For example, if episodes 3 and 4 of season 2 are absent, season is 2 and this list holds 3
    // and 4.
    LazyList<qint64> episodes;
    NAS_RECORD(VideoSeasonGap, field("season", &VideoSeasonGap::season), field("episodes", &VideoSeasonGap::episodes))
};

struct VideoSeriesItemsResponse {
    QString name;
    std::vector<VideoItem> items;
    // Holds bare season and episode numbers, not VideoItem entries, so a gap shown among the items
    // has no id to open or play.
    std::vector<VideoSeasonGap> missing;
    NAS_RECORD(VideoSeriesItemsResponse, field("name", &VideoSeriesItemsResponse::name),
               field("items", &VideoSeriesItemsResponse::items), field("missing", &VideoSeriesItemsResponse::missing))
};

// There is no id member: series and libraryId together tell entries apart, since two libraries can
// hold a series of the same name. The name is under "series" here but under "name" in
// VideoSeriesItem.
struct VideoSeriesFavoriteItem {
    QString series;
    QString libraryId;
    qint64 seasons = 0;
    qint64 episodes = 0;
    std::optional<QString> coverId;
    qint64 createdAt = 0;
    NAS_RECORD(VideoSeriesFavoriteItem, field("series", &VideoSeriesFavoriteItem::series),
               field("libraryId", &VideoSeriesFavoriteItem::libraryId), field("seasons", &VideoSeriesFavoriteItem::seasons),
               field("episodes", &VideoSeriesFavoriteItem::episodes), field("coverId", &VideoSeriesFavoriteItem::coverId, kOmitUnset),
               field("createdAt", &VideoSeriesFavoriteItem::createdAt))
};

struct VideoSeriesFavoriteListResponse {
    std::vector<VideoSeriesFavoriteItem> items;
    NAS_RECORD(VideoSeriesFavoriteListResponse, field("items", &VideoSeriesFavoriteListResponse::items))
};

struct VideoDuplicateItem {
    QString id;
    QString title;
    QString path;
    qint64 size = 0;
    qint64 mtime = 0;
    // The optional details in this struct can each be missing on their own, so a comparison of two
    // duplicates has to cope with a value on one side only.
    std::optional<qint64> durationMs;
    std::optional<qint64> width;
    std::optional<qint64> height;
    std::optional<QString> videoCodec;
    std::optional<QString> code;
    std::optional<qint64> year;
    std::optional<double> score;
    // The flags are plain booleans, so false also covers the case where nothing is known; only the
    // optional members can express that.
    bool hasArt = false;
    std::optional<QString> imdbId;
    std::optional<QString> doubanId;
    bool uncensored = false;
    bool chineseSub = false;
    bool is4k = false;
    bool hdr = false;
    bool dolbyVision = false;
    bool dolbyAtmos = false;
    bool ltx = false;
    bool isJp = false;
    LazyList<QString> actorKeys;
    QString part;
    // Nothing in the types limits this to one item per group, so code that preselects files for
    // deletion must cope with none or several being marked.
    bool suggestedKeep = false;
    NAS_RECORD(VideoDuplicateItem, field("id", &VideoDuplicateItem::id), field("title", &VideoDuplicateItem::title),
               field("path", &VideoDuplicateItem::path), field("size", &VideoDuplicateItem::size),
               field("mtime", &VideoDuplicateItem::mtime), field("durationMs", &VideoDuplicateItem::durationMs),
               field("width", &VideoDuplicateItem::width), field("height", &VideoDuplicateItem::height),
               field("videoCodec", &VideoDuplicateItem::videoCodec), field("code", &VideoDuplicateItem::code),
               field("year", &VideoDuplicateItem::year), field("score", &VideoDuplicateItem::score),
               field("hasArt", &VideoDuplicateItem::hasArt), field("imdbId", &VideoDuplicateItem::imdbId),
               field("doubanId", &VideoDuplicateItem::doubanId), field("uncensored", &VideoDuplicateItem::uncensored),
               field("chineseSub", &VideoDuplicateItem::chineseSub), field("is4k", &VideoDuplicateItem::is4k),
               field("hdr", &VideoDuplicateItem::hdr), field("dolbyVision", &VideoDuplicateItem::dolbyVision),
               field("dolbyAtmos", &VideoDuplicateItem::dolbyAtmos), field("ltx", &VideoDuplicateItem::ltx),
               field("isJp", &VideoDuplicateItem::isJp), field("actorKeys", &VideoDuplicateItem::actorKeys),
               field("part", &VideoDuplicateItem::part), field("suggestedKeep", &VideoDuplicateItem::suggestedKeep))
};

struct VideoDuplicateGroup {
    QString key;
    QString title;
    // Carried as its own number and not computed from items, so use items.size() for loops and
    // indexing.
    qint64 count = 0;
    LazyList<QString> keys;
    std::vector<VideoDuplicateItem> items;
    NAS_RECORD(VideoDuplicateGroup, field("key", &VideoDuplicateGroup::key), field("title", &VideoDuplicateGroup::title),
               field("count", &VideoDuplicateGroup::count), field("keys", &VideoDuplicateGroup::keys),
               field("items", &VideoDuplicateGroup::items))
};

struct VideoDuplicatesResponse {
    std::vector<VideoDuplicateGroup> groups;
    // Separate from groups.size() in the same way; the vector alone says how many groups are held
    // here.
    qint64 totalGroups = 0;
    qint64 scanned = 0;
    qint64 tookMs = 0;
    NAS_RECORD(VideoDuplicatesResponse, field("groups", &VideoDuplicatesResponse::groups),
               field("totalGroups", &VideoDuplicatesResponse::totalGroups), field("scanned", &VideoDuplicatesResponse::scanned),
               field("tookMs", &VideoDuplicatesResponse::tookMs))
};

struct VideoDeleteItemsBody {
    std::vector<QString> ids;
    // Unset and false are distinct states: unset leaves the choice to the server, so set it
    // whenever the caller depends on the outcome.
    std::optional<bool> permanent;
    NAS_BODY(VideoDeleteItemsBody, field("ids", &VideoDeleteItemsBody::ids), field("permanent", &VideoDeleteItemsBody::permanent))
};

// A deletion can succeed in part. With three ids sent and one failing, done holds two ids and
// failed one object, so remove only the ids in done from a view and report the rest.
struct VideoDeleteItemsResponse {
    LazyList<QString> done;
    LazyList<JsonObject> failed;  // one object per failure, held whole
    QString trashedTo;
    // Two levels: unset means the answer had no such list, while a set but empty list means that
    // it was given with nothing in it. Test the optional before reading the list.
    std::optional<LazyList<QString>> sidecars;
    NAS_RECORD(VideoDeleteItemsResponse, field("done", &VideoDeleteItemsResponse::done),
               field("failed", &VideoDeleteItemsResponse::failed), field("trashedTo", &VideoDeleteItemsResponse::trashedTo),
               field("sidecars", &VideoDeleteItemsResponse::sidecars, kOmitUnset))
};

}  // namespace nas
