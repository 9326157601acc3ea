/*
 * Models the requests and answers for matching videos with film metadata: scraping one item or a
 * batch, excluding an item, cleaning up, searching for candidates and editing the lookup settings.
 * A search answers with VideoTmdbCandidate entries, whose tmdbId and mediaType can fill the
 * members of the same names in VideoScrapeBody to scrape against a chosen match. The lookup
 * settings are typed, with the key marked kSecret in both directions. The video server settings
 * stay raw Json without a field table, so their debug text has to come from
 * videoSettingsDebugString.
 */
#pragma once

// Scraping (metadata lookup in the film database), its settings, and the video server settings.

#include "nas_core/api/record.h"

#include <optional>
#include <vector>

namespace nas {

struct VideoScrapeBody {
    QString id;
    std::optional<QString> mode;       // "auto" or "force"
    std::optional<QString> mediaType;  // "movie" or "tv"
    // Leave this unset when no particular match was chosen; 0 would be a set value, not a missing
    // one.
    std::optional<qint64> tmdbId;
    NAS_BODY(VideoScrapeBody, field("id", &VideoScrapeBody::id), field("mode", &VideoScrapeBody::mode),
             field("mediaType", &VideoScrapeBody::mediaType), field("tmdbId", &VideoScrapeBody::tmdbId))
};

// Scrapes the items of a library that have no metadata yet, 300 at a time.
struct VideoScrapeBatchBody {
    // The only part a caller can choose: scope and limit are constants in the table with no member
    // behind them. With a limit of 300, a library with 700 items lacking metadata needs at least
    // three requests.
    std::optional<QString> libraryId;
    NAS_BODY(VideoScrapeBatchBody, field("libraryId", &VideoScrapeBatchBody::libraryId), fixed("scope", "missing"),
             fixed("limit", 300))
};

// match false excludes the item from scraping.
struct VideoMatchNfoBody {
    QString id;
    // The default is the excluding value, so a body with only its id filled in takes the item out
    // of scraping; set true explicitly to let it back in.
    bool match = false;
    NAS_BODY(VideoMatchNfoBody, field("id", &VideoMatchNfoBody::id), field("match", &VideoMatchNfoBody::match))
};

struct VideoScrapeCleanupBody {
    QString id;
    NAS_BODY(VideoScrapeCleanupBody, field("id", &VideoScrapeCleanupBody::id))
};

struct VideoTmdbSearchBody {
    QString q;
    // Required here, though the member of the same name in VideoScrapeBody is optional.
    QString mediaType;
    std::optional<qint64> year;
    NAS_BODY(VideoTmdbSearchBody, field("q", &VideoTmdbSearchBody::q), field("mediaType", &VideoTmdbSearchBody::mediaType),
             field("year", &VideoTmdbSearchBody::year))
};

// Every member is plain, so the body always carries a full set of settings. To change only one,
// start from the current VideoTmdbSettings and copy the other three; otherwise the defaults (empty
// strings, false and 0) take their place.
struct VideoTmdbSettingsBody {
    QString apiKey;
    QString language;
    bool writeSidecar = false;
    double minScore = 0;
    NAS_BODY(VideoTmdbSettingsBody, field("apiKey", &VideoTmdbSettingsBody::apiKey, kSecret),
             field("language", &VideoTmdbSettingsBody::language), field("writeSidecar", &VideoTmdbSettingsBody::writeSidecar),
             field("minScore", &VideoTmdbSettingsBody::minScore))
};

struct VideoScrapeResponse {
    // Since the type is not checked either, make sure that it holds a string before extracting
    // one, and allow for words outside this list.
    std::optional<Json> status;  // any value, unchecked ("scraped", "skipped", "notfound", "unavailable")
    QString itemId;
    std::optional<QString> source;
    std::optional<QString> title;
    std::optional<qint64> fieldCount;  // key "fields" (the name fields() belongs to the record machinery)
    std::optional<bool> nfoWritten;
    std::optional<Json> sidecar;  // any value, unchecked
    std::optional<QString> reason;
    NAS_RECORD(VideoScrapeResponse, field("status", &VideoScrapeResponse::status), field("itemId", &VideoScrapeResponse::itemId),
               field("source", &VideoScrapeResponse::source, kOmitUnset), field("title", &VideoScrapeResponse::title, kOmitUnset),
               field("fields", &VideoScrapeResponse::fieldCount, kOmitUnset),
               field("nfoWritten", &VideoScrapeResponse::nfoWritten, kOmitUnset),
               field("sidecar", &VideoScrapeResponse::sidecar, kOmitUnset), field("reason", &VideoScrapeResponse::reason, kOmitUnset))
};

struct VideoScrapeBatchResponse {
    qint64 queued = 0;
    // The only member that can be unset, so test it before using it to follow a task; the counters
    // read 0 by default.
    std::optional<QString> taskId;
    qint64 scanned = 0;
    qint64 scraped = 0;
    qint64 skipped = 0;
    qint64 notfound = 0;
    qint64 unavailable = 0;
    NAS_RECORD(VideoScrapeBatchResponse, field("queued", &VideoScrapeBatchResponse::queued),
               field("taskId", &VideoScrapeBatchResponse::taskId, kOmitUnset), field("scanned", &VideoScrapeBatchResponse::scanned),
               field("scraped", &VideoScrapeBatchResponse::scraped), field("skipped", &VideoScrapeBatchResponse::skipped),
               field("notfound", &VideoScrapeBatchResponse::notfound), field("unavailable", &VideoScrapeBatchResponse::unavailable))
};

struct VideoScrapeCleanupResponse {
    bool cleared = false;
    NAS_RECORD(VideoScrapeCleanupResponse, field("cleared", &VideoScrapeCleanupResponse::cleared))
};

struct VideoTmdbCandidate {
    qint64 tmdbId = 0;
    QString mediaType;
    QString title;
    QString originalTitle;
    std::optional<qint64> year;
    // Unset is not 0. An empty optional orders below every number, so "score >= 0.0" is false for
    // a candidate without a score, even with a minimum of 0.
    std::optional<double> score;
    QString overview;
    std::optional<QString> posterPath;
    NAS_RECORD(VideoTmdbCandidate, field("tmdbId", &VideoTmdbCandidate::tmdbId), field("mediaType", &VideoTmdbCandidate::mediaType),
               field("title", &VideoTmdbCandidate::title), field("originalTitle", &VideoTmdbCandidate::originalTitle),
               field("year", &VideoTmdbCandidate::year), field("score", &VideoTmdbCandidate::score),
               field("overview", &VideoTmdbCandidate::overview), field("posterPath", &VideoTmdbCandidate::posterPath))
};

struct VideoTmdbSearchResponse {
    std::vector<VideoTmdbCandidate> items;
    // Read this together with items, because an empty list alone does not tell a search without
    // hits from a lookup that is not set up.
    bool configured = false;
    NAS_RECORD(VideoTmdbSearchResponse, field("items", &VideoTmdbSearchResponse::items),
               field("configured", &VideoTmdbSearchResponse::configured))
};

// Mirrors VideoTmdbSettingsBody and adds configured, which is answered but has no place in the
// body sent back.
struct VideoTmdbSettings {
    QString apiKey;
    QString language;
    bool writeSidecar = false;
    double minScore = 0;
    bool configured = false;
    NAS_RECORD(VideoTmdbSettings, field("apiKey", &VideoTmdbSettings::apiKey, kSecret), field("language", &VideoTmdbSettings::language),
               field("writeSidecar", &VideoTmdbSettings::writeSidecar), field("minScore", &VideoTmdbSettings::minScore),
               field("configured", &VideoTmdbSettings::configured))
};

// Debug text of the raw video server settings (or of a subtitle-source test body) with the subtitle services'
// tokens and password redacted. The JSON itself is sent and kept unchanged.
QString videoSettingsDebugString(const Json& settings);

}  // namespace nas
