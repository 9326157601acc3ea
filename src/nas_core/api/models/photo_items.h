/*
 * Describes photos and the questions asked about them: a filter body wraps a set of optional
 * conditions, and the answers bring back lists of PhotoItem with a paging mark. The timeline and
 * the filter page by an opaque string cursor, the hybrid search by a numeric offset, so the marks
 * cannot be swapped. PhotoItem and PhotoSmartRuleConditions are shared with other headers of this
 * folder, so a changed key in either also changes folder listings, memories, the home summary or
 * smart rules. Optional members separate "not given" from a real zero, false or empty text.
 */
#pragma once

// Photo items, the timeline page, search and filter records.

#include "nas_core/api/record.h"

#include <QString>

#include <optional>
#include <vector>

namespace nas {

// One photo or video of the library. Callers also build it in memory to open items in the viewer.
struct PhotoItem {
    QString id;
    QString libraryId;
    QString path;
    qint64 takenAt = 0;  // epoch seconds
    qint64 size = 0;
    // Width and height are separate optionals, so one can be set without the other; check both
    // before working out an aspect ratio.
    std::optional<qint64> width;
    std::optional<qint64> height;
    QString mime;
    bool favorite = false;
    QString mediaKind;  // "image" or "video"
    // Milliseconds, unlike takenAt, which is in seconds: a clip of 1.5 s has 1500 here. Unset
    // means that no duration is known, which is not the same as 0.
    std::optional<qint64> durationMs;
    // Blank rather than optional, so test it with isEmpty(), which is true for a null QString as
    // well.
    QString liveKind;  // blank for an ordinary photo
    NAS_RECORD(PhotoItem, field("id", &PhotoItem::id), field("libraryId", &PhotoItem::libraryId),
               field("path", &PhotoItem::path), field("takenAt", &PhotoItem::takenAt), field("size", &PhotoItem::size),
               field("width", &PhotoItem::width), field("height", &PhotoItem::height), field("mime", &PhotoItem::mime),
               field("favorite", &PhotoItem::favorite), field("mediaKind", &PhotoItem::mediaKind),
               field("durationMs", &PhotoItem::durationMs), field("liveKind", &PhotoItem::liveKind))
};

// One cursor page of items; a null nextCursor ends the paging.
struct PhotoTimelineResponse {
    std::vector<PhotoItem> items;
    // Pass it back unchanged to get the next page. An empty items list is not the end mark; only
    // the missing cursor is.
    std::optional<QString> nextCursor;
    NAS_RECORD(PhotoTimelineResponse, field("items", &PhotoTimelineResponse::items),
               field("nextCursor", &PhotoTimelineResponse::nextCursor))
};

// A point with an optional radius in kilometres.
struct PhotoSmartRulePlace {
    // Both coordinates are written even at 0, because 0 is a real latitude and longitude; only the
    // radius can be left out.
    double latitude = 0;
    double longitude = 0;
    std::optional<double> radiusKm;
    NAS_RECORD(PhotoSmartRulePlace, field("latitude", &PhotoSmartRulePlace::latitude),
               field("longitude", &PhotoSmartRulePlace::longitude),
               field("radiusKm", &PhotoSmartRulePlace::radiusKm, kOmitUnset))
};

// Filter conditions; only the set ones are written, so no condition is an empty object.
struct PhotoSmartRuleConditions {
    std::optional<QString> scene;
    std::optional<QString> activity;
    std::optional<QString> faceClusterId;
    // Unset means no place condition at all. A default-constructed place would instead be a
    // condition on the point 0, 0, so leave the optional empty when the user picked nothing.
    std::optional<PhotoSmartRulePlace> place;
    // With both ends inclusive, one UTC day runs from 86400 to 172799; a "to" of 172800 would also
    // take in the first second of the next day.
    std::optional<qint64> from;  // inclusive, epoch seconds
    std::optional<qint64> to;    // inclusive, epoch seconds
    // Has three states: unset does not filter, true asks for favourites, and false is itself
    // written as a condition. With only true set, the object is {"favorite": true}.
    std::optional<bool> favorite;
    NAS_RECORD(PhotoSmartRuleConditions, field("scene", &PhotoSmartRuleConditions::scene, kOmitUnset),
               field("activity", &PhotoSmartRuleConditions::activity, kOmitUnset),
               field("faceClusterId", &PhotoSmartRuleConditions::faceClusterId, kOmitUnset),
               field("place", &PhotoSmartRuleConditions::place, kOmitUnset),
               field("from", &PhotoSmartRuleConditions::from, kOmitUnset),
               field("to", &PhotoSmartRuleConditions::to, kOmitUnset),
               field("favorite", &PhotoSmartRuleConditions::favorite, kOmitUnset))
};

// The caller fills in limit and order before sending: limit starts at 0 and order starts as a null
// string, and neither default is a usable page request by itself. For the next page, keep the
// conditions and the order and change only the cursor, since a cursor belongs to the query that
// produced it.
struct PhotoFilterBody {
    PhotoSmartRuleConditions conditions;
    std::optional<QString> q;
    std::optional<QString> cursor;
    qint64 limit = 0;
    QString order;  // "desc" or "asc"
    NAS_BODY(PhotoFilterBody, field("conditions", &PhotoFilterBody::conditions), field("q", &PhotoFilterBody::q),
             field("cursor", &PhotoFilterBody::cursor), field("limit", &PhotoFilterBody::limit),
             field("order", &PhotoFilterBody::order))
};

// The popular-searches body is always the same.
struct PhotoSearchHotBody {
    // The struct has no data members; fixed() writes the constant, so the body is {"limit": 6}.
    // The cast gives the number the same 64-bit type as the other integer fields.
    NAS_BODY(PhotoSearchHotBody, fixed("limit", qint64(6)))
};

struct PhotoFilterResponse {
    std::vector<PhotoItem> items;
    std::optional<QString> nextCursor;
    // Left out when unset, so a missing total means "not counted" and must not be shown as 0.
    // nextCursor has no such flag.
    std::optional<qint64> total;
    NAS_RECORD(PhotoFilterResponse, field("items", &PhotoFilterResponse::items),
               field("nextCursor", &PhotoFilterResponse::nextCursor),
               field("total", &PhotoFilterResponse::total, kOmitUnset))
};

// One offset page of the hybrid search.
struct PhotoHybridSearchResponse {
    std::vector<PhotoItem> items;
    // A number to pass back as the next offset, unset when there is no further page. An offset of
    // 0 would be a set value, so test has_value() and not the number.
    std::optional<qint64> nextOffset;
    qint64 total = 0;
    LazyList<QString> tags;
    LazyList<QString> unmatched;
    // Read together with reason, which is plain text and stays blank if nothing was given.
    bool degraded = false;
    QString reason;
    NAS_RECORD(PhotoHybridSearchResponse, field("items", &PhotoHybridSearchResponse::items),
               field("nextOffset", &PhotoHybridSearchResponse::nextOffset),
               field("total", &PhotoHybridSearchResponse::total), field("tags", &PhotoHybridSearchResponse::tags),
               field("unmatched", &PhotoHybridSearchResponse::unmatched),
               field("degraded", &PhotoHybridSearchResponse::degraded),
               field("reason", &PhotoHybridSearchResponse::reason))
};

// The entries stay raw JSON objects, so their members are looked up by the code that shows them.
struct PhotoSearchHotResponse {
    LazyList<JsonObject> items;
    NAS_RECORD(PhotoSearchHotResponse, field("items", &PhotoSearchHotResponse::items))
};

struct PhotoStatsResponse {
    qint64 libraries = 0;
    qint64 items = 0;
    // Earliest and latest are optional because a library without items has no such time, and 0
    // would read as 1 January 1970.
    std::optional<qint64> earliest;
    std::optional<qint64> latest;
    LazyList<JsonObject> byYear;  // {year, count}
    qint64 videos = 0;
    qint64 bytes = 0;
    qint64 todayNew = 0;
    qint64 activeDays = 0;
    LazyList<JsonObject> byDay;  // {date, count}
    NAS_RECORD(PhotoStatsResponse, field("libraries", &PhotoStatsResponse::libraries),
               field("items", &PhotoStatsResponse::items), field("earliest", &PhotoStatsResponse::earliest),
               field("latest", &PhotoStatsResponse::latest), field("byYear", &PhotoStatsResponse::byYear),
               field("videos", &PhotoStatsResponse::videos), field("bytes", &PhotoStatsResponse::bytes),
               field("todayNew", &PhotoStatsResponse::todayNew), field("activeDays", &PhotoStatsResponse::activeDays),
               field("byDay", &PhotoStatsResponse::byDay))
};

}  // namespace nas
