/*
 * Defines the video item and the answers built around it. VideoItem is the common part: list pages
 * and the home summary hold it by value, as do the collection records, so a change to its keys
 * reaches all of them. Counts, facets and totals are separate answers that hold numbers and no
 * items. Play positions are separate too: VideoProgress refers to an item by id, and a page has to
 * match the two.
 */
#pragma once

// Video library items, list pages, counts, facets, home summary and totals.

#include "nas_core/api/record.h"

#include <optional>
#include <vector>

namespace nas {

// One file of the video library: file facts, scraped metadata and the user's state. Pages also read it from untyped
// JSON, and write it, change a key and read it back: the writer writes every key the reader reads.
struct VideoItem {
    QString id;
    QString libraryId;
    QString mediaType;
    QString path;
    QString title;
    QString fileTitle;
    // Milliseconds, while runtimeMin below is in minutes: 90 minutes is 5400000 here. Convert
    // before comparing the length of the file with the scraped running time.
    std::optional<qint64> durationMs;
    std::optional<qint64> width;
    std::optional<qint64> height;
    std::optional<QString> videoCodec;
    std::optional<QString> audioCodec;
    QString container;
    bool hasSubtitle = false;
    qint64 size = 0;
    std::optional<QString> series;
    // Test has_value() and not the number: season 0 is commonly used for specials, so a truth test
    // on the value would treat those as having no season.
    std::optional<qint64> season;
    std::optional<qint64> episode;
    std::optional<qint64> takenAt;
    std::optional<QString> code;
    bool uncensored = false;
    bool chineseSub = false;
    // The three ranks are the only members here with kOmitUnset. Code that works on the untyped
    // JSON must expect these keys to be absent, where other unset members show up as null.
    std::optional<qint64> rankDaily;
    std::optional<qint64> rankWeekly;
    std::optional<qint64> rankMonthly;
    bool favorite = false;
    bool is4k = false;
    // Separate flags and not one format value, since a file can carry several at once, such as
    // Dolby Vision on top of an HDR10 base.
    bool hdr10 = false;
    bool hdr10plus = false;
    bool hlg = false;
    bool dolbyVision = false;
    // Describes the audio, unlike the picture flags before it.
    bool dolbyAtmos = false;
    std::optional<QString> originalName;
    std::optional<qint64> year;
    std::optional<double> score;
    std::optional<QString> overview;
    std::optional<qint64> runtimeMin;
    std::optional<QString> releaseDate;
    std::optional<QString> studio;
    // The four lists have no unset state: an item without metadata holds empty lists, so they
    // cannot show whether it was scraped.
    LazyList<QString> genres;
    LazyList<QString> regions;
    LazyList<QString> actors;
    LazyList<QString> directors;
    bool hasArt = false;
    // Text, because IMDb ids begin with "tt"; the TMDB id below is a number.
    std::optional<QString> imdbId;
    std::optional<QString> doubanId;
    std::optional<qint64> tmdbId;
    std::optional<Json> nfoSource;  // any value, unchecked; absent and null are both unset and written as null
    bool watched = false;

    // Every member needs an entry here. One that is left out would be lost when a page writes an
    // item to JSON, changes a key and reads it back.
    NAS_RECORD(VideoItem, field("id", &VideoItem::id), field("libraryId", &VideoItem::libraryId),
               field("mediaType", &VideoItem::mediaType), field("path", &VideoItem::path), field("title", &VideoItem::title),
               field("fileTitle", &VideoItem::fileTitle), field("durationMs", &VideoItem::durationMs),
               field("width", &VideoItem::width), field("height", &VideoItem::height),
               field("videoCodec", &VideoItem::videoCodec), field("audioCodec", &VideoItem::audioCodec),
               field("container", &VideoItem::container), field("hasSubtitle", &VideoItem::hasSubtitle),
               field("size", &VideoItem::size), field("series", &VideoItem::series), field("season", &VideoItem::season),
               field("episode", &VideoItem::episode), field("takenAt", &VideoItem::takenAt), field("code", &VideoItem::code),
               field("uncensored", &VideoItem::uncensored), field("chineseSub", &VideoItem::chineseSub),
               field("rankDaily", &VideoItem::rankDaily, kOmitUnset), field("rankWeekly", &VideoItem::rankWeekly, kOmitUnset),
               field("rankMonthly", &VideoItem::rankMonthly, kOmitUnset), field("favorite", &VideoItem::favorite),
               field("is4k", &VideoItem::is4k), field("hdr10", &VideoItem::hdr10), field("hdr10plus", &VideoItem::hdr10plus),
               field("hlg", &VideoItem::hlg), field("dolbyVision", &VideoItem::dolbyVision),
               field("dolbyAtmos", &VideoItem::dolbyAtmos), field("originalName", &VideoItem::originalName),
               field("year", &VideoItem::year), field("score", &VideoItem::score), field("overview", &VideoItem::overview),
               field("runtimeMin", &VideoItem::runtimeMin), field("releaseDate", &VideoItem::releaseDate),
               field("studio", &VideoItem::studio), field("genres", &VideoItem::genres), field("regions", &VideoItem::regions),
               field("actors", &VideoItem::actors), field("directors", &VideoItem::directors),
               field("hasArt", &VideoItem::hasArt), field("imdbId", &VideoItem::imdbId), field("doubanId", &VideoItem::doubanId),
               field("tmdbId", &VideoItem::tmdbId), field("nfoSource", &VideoItem::nfoSource),
               field("watched", &VideoItem::watched))
};

// One cursor page of items; pass nextCursor back as the cursor of the next call.
struct VideoListResponse {
    std::vector<VideoItem> items;
    // Stop asking when this is unset. Test has_value() and not for empty text: an empty cursor is
    // still a set value, and VideoListOptions would send it.
    std::optional<QString> nextCursor;
    NAS_RECORD(VideoListResponse, field("items", &VideoListResponse::items), field("nextCursor", &VideoListResponse::nextCursor))
};

// The saved play position of one item; position is opaque text.
struct VideoProgress {
    QString itemId;
    QString position;
    // A whole number, so small steps of progress do not show; position is what playback resumes
    // from.
    qint64 percent = 0;
    qint64 updatedAt = 0;
    NAS_RECORD(VideoProgress, field("itemId", &VideoProgress::itemId), field("position", &VideoProgress::position),
               field("percent", &VideoProgress::percent), field("updatedAt", &VideoProgress::updatedAt))
};

struct VideoOkResponse {
    bool ok = false;
    NAS_RECORD(VideoOkResponse, field("ok", &VideoOkResponse::ok))
};

// The list page carries no totals, so a page that shows them needs this answer as well.
struct VideoListCountResponse {
    qint64 total = 0;
    qint64 scraped = 0;
    NAS_RECORD(VideoListCountResponse, field("total", &VideoListCountResponse::total),
               field("scraped", &VideoListCountResponse::scraped))
};

// The three facet types have the same shape but name their first key differently: id here, name
// for genres and key for the rest. Merging them into one struct would change the JSON.
struct VideoSourceFacet {
    QString id;
    qint64 count = 0;
    NAS_RECORD(VideoSourceFacet, field("id", &VideoSourceFacet::id), field("count", &VideoSourceFacet::count))
};

struct VideoGenreFacet {
    QString name;
    qint64 count = 0;
    NAS_RECORD(VideoGenreFacet, field("name", &VideoGenreFacet::name), field("count", &VideoGenreFacet::count))
};

struct VideoFacetCount {
    QString key;
    qint64 count = 0;
    NAS_RECORD(VideoFacetCount, field("key", &VideoFacetCount::key), field("count", &VideoFacetCount::count))
};

struct VideoFacetsResponse {
    std::vector<VideoSourceFacet> sources;
    std::vector<VideoGenreFacet> genres;
    // Tags and resolutions share one type, so an entry does not tell which list it came from.
    std::vector<VideoFacetCount> tags;
    std::vector<VideoFacetCount> resolutions;
    NAS_RECORD(VideoFacetsResponse, field("sources", &VideoFacetsResponse::sources), field("genres", &VideoFacetsResponse::genres),
               field("tags", &VideoFacetsResponse::tags), field("resolutions", &VideoFacetsResponse::resolutions))
};

struct VideoStatsResponse {
    qint64 libraries = 0;
    qint64 items = 0;
    // Needs 64 bits: a signed 32-bit count of milliseconds ends at 2147483647, just under 25 days,
    // which the total of a library soon passes.
    qint64 durationMs = 0;
    NAS_RECORD(VideoStatsResponse, field("libraries", &VideoStatsResponse::libraries), field("items", &VideoStatsResponse::items),
               field("durationMs", &VideoStatsResponse::durationMs))
};

struct VideoHomeSource {
    QString id;
    QString name;
    QString libType;
    qint64 items = 0;  // a count
    // An integer and not a flag: a truth test would take 2, which is offline, for true. Compare
    // with the number.
    qint64 onlineState = 0;  // 2: offline
    // Written as null when unset, while the unset coverPath and coverKind leave their keys out.
    std::optional<QString> coverId;
    std::optional<QString> coverPath;
    std::optional<QString> coverKind;
    NAS_RECORD(VideoHomeSource, field("id", &VideoHomeSource::id), field("name", &VideoHomeSource::name),
               field("libType", &VideoHomeSource::libType), field("items", &VideoHomeSource::items),
               field("onlineState", &VideoHomeSource::onlineState), field("coverId", &VideoHomeSource::coverId),
               field("coverPath", &VideoHomeSource::coverPath, kOmitUnset), field("coverKind", &VideoHomeSource::coverKind, kOmitUnset))
};

// The recently added items of one library.
struct VideoHomeLibraryRow {
    QString libraryId;
    QString libraryName;
    // Left out when unset, whereas VideoHomeSource has its libType as plain text.
    std::optional<QString> libType;
    std::vector<VideoItem> items;
    NAS_RECORD(VideoHomeLibraryRow, field("libraryId", &VideoHomeLibraryRow::libraryId),
               field("libraryName", &VideoHomeLibraryRow::libraryName), field("libType", &VideoHomeLibraryRow::libType, kOmitUnset),
               field("items", &VideoHomeLibraryRow::items))
};

// Everything the home page needs in one answer. The lists hold their own copies, so an item that
// appears in both recommend and recentPlay exists twice, and marking it as favorite or watched in
// one leaves the other as it was.
struct VideoHomeResponse {
    std::vector<VideoHomeSource> sources;
    std::vector<VideoItem> recommend;
    std::vector<VideoItem> recentPlay;
    std::vector<VideoHomeLibraryRow> recentAdd;
    // Match an entry to an item by comparing itemId with VideoItem::id; do not rely on the order
    // of the lists. An item may have no entry, so handle a failed lookup.
    std::vector<VideoProgress> progress;
    NAS_RECORD(VideoHomeResponse, field("sources", &VideoHomeResponse::sources), field("recommend", &VideoHomeResponse::recommend),
               field("recentPlay", &VideoHomeResponse::recentPlay), field("recentAdd", &VideoHomeResponse::recentAdd),
               field("progress", &VideoHomeResponse::progress))
};

}  // namespace nas
