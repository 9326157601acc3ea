/*
 * Describes the podcast's JSON messages as plain structs, each ending in a field list that ties a
 * JSON key to a member. Types ending in Body use NAS_BODY and the others NAS_RECORD. Smaller
 * records nest by value or in vectors, so they are declared before the structs that hold them.
 * Keys are written out as strings, so renaming a member leaves its key alone, and a new member
 * needs its own field entry to be part of the message.
 */
#pragma once

// Records of the AI news podcast: episodes, generation, scripts, settings, voices, models and warm-up.
// Every writer here writes all its keys, an unset optional as null, unless a member says otherwise.

#include "nas_core/api/record.h"

namespace nas {

// News items per category.
struct BlogCounts {
    // Two regions by four topics. The same struct serves BlogGenerateBody, BlogSettingsResponse
    // and BlogSettingsBody, so a changed key here changes all three messages.
    qint64 domesticGeneral = 0;
    qint64 worldGeneral = 0;
    qint64 domesticTech = 0;
    qint64 worldTech = 0;
    qint64 domesticAi = 0;
    qint64 worldAi = 0;
    qint64 domesticFinance = 0;
    qint64 worldFinance = 0;
    NAS_RECORD(BlogCounts, field("domesticGeneral", &BlogCounts::domesticGeneral), field("worldGeneral", &BlogCounts::worldGeneral),
               field("domesticTech", &BlogCounts::domesticTech), field("worldTech", &BlogCounts::worldTech),
               field("domesticAi", &BlogCounts::domesticAi), field("worldAi", &BlogCounts::worldAi),
               field("domesticFinance", &BlogCounts::domesticFinance), field("worldFinance", &BlogCounts::worldFinance))
};

// One episode with its progress and result. A default-built item has an empty status, which is
// none of the four listed words.
struct BlogEpisodeItem {
    QString id;
    QString title;
    QString voice;
    double speed = 0;
    double durationSec = 0;
    qint64 sizeBytes = 0;
    qint64 itemCount = 0;
    QString status;  // "pending", "running", "failed" or "done"
    // Unset and empty text are different states; test has_value() before reading.
    std::optional<QString> error;
    // Progress is doneParts out of parts, for example 3 of 12 is 25 percent. parts starts at 0, so
    // check it before dividing.
    qint64 parts = 0;
    qint64 doneParts = 0;
    // Lazy lists: an element that is not a string raises RecordTypeError when it is read, not when
    // the list is taken in. Iterating can therefore throw, and so can toVector().
    LazyList<QString> sections;
    LazyList<QString> headlines;
    // QDateTime::fromSecsSinceEpoch takes this value as it is; the millisecond variant would need
    // it times 1000.
    qint64 createdAt = 0;  // epoch seconds
    // Optional, so an episode with no finish time stays distinct from one with time 0.
    std::optional<qint64> finishedAt;
    NAS_RECORD(BlogEpisodeItem, field("id", &BlogEpisodeItem::id), field("title", &BlogEpisodeItem::title),
               field("voice", &BlogEpisodeItem::voice), field("speed", &BlogEpisodeItem::speed),
               field("durationSec", &BlogEpisodeItem::durationSec), field("sizeBytes", &BlogEpisodeItem::sizeBytes),
               field("itemCount", &BlogEpisodeItem::itemCount), field("status", &BlogEpisodeItem::status),
               field("error", &BlogEpisodeItem::error), field("parts", &BlogEpisodeItem::parts),
               field("doneParts", &BlogEpisodeItem::doneParts), field("sections", &BlogEpisodeItem::sections),
               field("headlines", &BlogEpisodeItem::headlines), field("createdAt", &BlogEpisodeItem::createdAt),
               field("finishedAt", &BlogEpisodeItem::finishedAt))
};

// One page of episodes. total is kept apart from items.size(): with offset 40 and 20 items the
// page ends at 60, and a total of 75 would leave 15 more.
struct BlogEpisodeListResponse {
    std::vector<BlogEpisodeItem> items;
    qint64 total = 0;
    qint64 limit = 0;
    qint64 offset = 0;
    NAS_RECORD(BlogEpisodeListResponse, field("items", &BlogEpisodeListResponse::items), field("total", &BlogEpisodeListResponse::total),
               field("limit", &BlogEpisodeListResponse::limit), field("offset", &BlogEpisodeListResponse::offset))
};

// Request for a new episode. Counts left untouched are sent as zero for all eight categories, so
// fill them before sending.
struct BlogGenerateBody {
    BlogCounts counts;
    QString voice;
    // Starts at 1.0, unlike the 0 in the answer records, so a body whose speed was never set still
    // carries a usable factor.
    double speed = 1.0;
    NAS_BODY(BlogGenerateBody, field("counts", &BlogGenerateBody::counts), field("voice", &BlogGenerateBody::voice),
             field("speed", &BlogGenerateBody::speed))
};

struct BlogGenerateResponse {
    QString id;
    QString status;
    NAS_RECORD(BlogGenerateResponse, field("id", &BlogGenerateResponse::id), field("status", &BlogGenerateResponse::status))
};

// The progress part of BlogEpisodeItem (id, status, parts, doneParts, error) plus a message,
// without the lists and audio details. As there, parts can be 0.
struct BlogStatusResponse {
    QString id;
    QString status;
    qint64 parts = 0;
    qint64 doneParts = 0;
    std::optional<QString> error;
    QString message;
    NAS_RECORD(BlogStatusResponse, field("id", &BlogStatusResponse::id), field("status", &BlogStatusResponse::status),
               field("parts", &BlogStatusResponse::parts), field("doneParts", &BlogStatusResponse::doneParts),
               field("error", &BlogStatusResponse::error), field("message", &BlogStatusResponse::message))
};

struct BlogScriptItem {
    QString category;
    QString title;
    QString link;
    QString source;
    NAS_RECORD(BlogScriptItem, field("category", &BlogScriptItem::category), field("title", &BlogScriptItem::title),
               field("link", &BlogScriptItem::link), field("source", &BlogScriptItem::source))
};

// The script text and its news items travel together; items holds full BlogScriptItem records in a
// vector, not a lazy list.
struct BlogScriptResponse {
    QString id;
    QString title;
    QString script;
    std::vector<BlogScriptItem> items;
    NAS_RECORD(BlogScriptResponse, field("id", &BlogScriptResponse::id), field("title", &BlogScriptResponse::title),
               field("script", &BlogScriptResponse::script), field("items", &BlogScriptResponse::items))
};

struct BlogRemoveBody {
    QString id;
    NAS_BODY(BlogRemoveBody, field("id", &BlogRemoveBody::id))
};

struct BlogOkResponse {
    bool ok = false;
    NAS_RECORD(BlogOkResponse, field("ok", &BlogOkResponse::ok))
};

// Carries only the id, so voice and speed can't be chosen in this request.
struct BlogResynthBody {
    QString id;
    NAS_BODY(BlogResynthBody, field("id", &BlogResynthBody::id))
};

// Same two members as BlogGenerateResponse but a separate type, so either message can change
// without the other.
struct BlogResynthResponse {
    QString id;
    QString status;
    NAS_RECORD(BlogResynthResponse, field("id", &BlogResynthResponse::id), field("status", &BlogResynthResponse::status))
};

struct BlogAudioUrlResponse {
    QString url;  // a path on the server; join with joinServerUrl
    // A length of time, not a point in time: 300 means five minutes. To know when the url lapses,
    // note when the answer came.
    qint64 expiresInSec = 0;
    NAS_RECORD(BlogAudioUrlResponse, field("url", &BlogAudioUrlResponse::url), field("expiresInSec", &BlogAudioUrlResponse::expiresInSec))
};

// The stored configuration followed by state that can only be read. llmReady, secondsPerItem,
// lastPlanDate, ttsAvailable and ttsReason have no counterpart in BlogSettingsBody; the other
// twelve members do, with the same keys.
struct BlogSettingsResponse {
    QString voice;
    double speed = 0;
    BlogCounts counts;
    // Hour and minute are separate numbers, and both start at 0, which also reads as midnight.
    // planEnabled tells whether the plan is on, so don't infer it from the time.
    qint64 planHour = 0;
    qint64 planMinute = 0;
    bool planEnabled = false;
    QString apiProvider;
    // The only member flagged kSecret, here and in BlogSettingsBody; keep the flag on both when
    // editing the field lists.
    QString apiKey;
    QString apiBase;
    QString apiModel;
    bool llmEnabled = false;
    bool webSearch = false;
    bool llmReady = false;
    qint64 secondsPerItem = 0;
    std::optional<QString> lastPlanDate;
    bool ttsAvailable = false;
    // Separate from ttsAvailable, and may be unset whichever value that has.
    std::optional<QString> ttsReason;
    NAS_RECORD(BlogSettingsResponse, field("voice", &BlogSettingsResponse::voice), field("speed", &BlogSettingsResponse::speed),
               field("counts", &BlogSettingsResponse::counts), field("planHour", &BlogSettingsResponse::planHour),
               field("planMinute", &BlogSettingsResponse::planMinute), field("planEnabled", &BlogSettingsResponse::planEnabled),
               field("apiProvider", &BlogSettingsResponse::apiProvider), field("apiKey", &BlogSettingsResponse::apiKey, kSecret),
               field("apiBase", &BlogSettingsResponse::apiBase), field("apiModel", &BlogSettingsResponse::apiModel),
               field("llmEnabled", &BlogSettingsResponse::llmEnabled), field("webSearch", &BlogSettingsResponse::webSearch),
               field("llmReady", &BlogSettingsResponse::llmReady), field("secondsPerItem", &BlogSettingsResponse::secondsPerItem),
               field("lastPlanDate", &BlogSettingsResponse::lastPlanDate), field("ttsAvailable", &BlogSettingsResponse::ttsAvailable),
               field("ttsReason", &BlogSettingsResponse::ttsReason))
};

// Every save carries the whole configuration.
struct BlogSettingsBody {
    // Start from the last BlogSettingsResponse and copy all twelve members, then change what is
    // needed. A member left alone is sent as its default: an empty apiKey, planEnabled false or
    // zero counts would be saved along with the one change intended.
    QString voice;
    double speed = 1.0;
    BlogCounts counts;
    qint64 planHour = 0;
    qint64 planMinute = 0;
    bool planEnabled = false;
    QString apiProvider;
    QString apiKey;
    QString apiBase;
    QString apiModel;
    bool llmEnabled = false;
    bool webSearch = false;
    NAS_BODY(BlogSettingsBody, field("voice", &BlogSettingsBody::voice), field("speed", &BlogSettingsBody::speed),
             field("counts", &BlogSettingsBody::counts), field("planHour", &BlogSettingsBody::planHour),
             field("planMinute", &BlogSettingsBody::planMinute), field("planEnabled", &BlogSettingsBody::planEnabled),
             field("apiProvider", &BlogSettingsBody::apiProvider), field("apiKey", &BlogSettingsBody::apiKey, kSecret),
             field("apiBase", &BlogSettingsBody::apiBase), field("apiModel", &BlogSettingsBody::apiModel),
             field("llmEnabled", &BlogSettingsBody::llmEnabled), field("webSearch", &BlogSettingsBody::webSearch))
};

// id and label are separate texts: the label is for display, and the id identifies the voice.
struct BlogVoiceItem {
    QString id;
    QString gender;
    bool builtin = false;
    QString label;
    NAS_RECORD(BlogVoiceItem, field("id", &BlogVoiceItem::id), field("gender", &BlogVoiceItem::gender),
               field("builtin", &BlogVoiceItem::builtin), field("label", &BlogVoiceItem::label))
};

struct BlogVoiceListResponse {
    std::vector<BlogVoiceItem> items;
    // Sits beside items as plain text, so look it up among them and allow for no match, as when
    // the list is empty.
    QString defaultVoice;
    NAS_RECORD(BlogVoiceListResponse, field("items", &BlogVoiceListResponse::items),
               field("defaultVoice", &BlogVoiceListResponse::defaultVoice))
};

struct BlogVoiceUploadBody {
    QString name;
    // Base64 turns every 3 bytes into 4 characters, so a 3 MB file becomes 4 MB of text, and
    // QString stores each character in two bytes.
    QString data;  // the whole audio file, standard Base64
    NAS_BODY(BlogVoiceUploadBody, field("name", &BlogVoiceUploadBody::name), field("data", &BlogVoiceUploadBody::data))
};

struct BlogVoiceUploadResponse {
    bool ok = false;
    // Not optional: a default-built answer holds a voice with an empty id, so test ok before using
    // it.
    BlogVoiceItem voice;
    NAS_RECORD(BlogVoiceUploadResponse, field("ok", &BlogVoiceUploadResponse::ok), field("voice", &BlogVoiceUploadResponse::voice))
};

struct BlogPreviewBody {
    QString voice;
    NAS_BODY(BlogPreviewBody, field("voice", &BlogPreviewBody::voice))
};

// The url and lifetime pair of BlogAudioUrlResponse with a cached flag added; expiresInSec is
// again a duration.
struct BlogPreviewResponse {
    QString url;  // a path on the server; join with joinServerUrl
    qint64 expiresInSec = 0;
    bool cached = false;
    NAS_RECORD(BlogPreviewResponse, field("url", &BlogPreviewResponse::url), field("expiresInSec", &BlogPreviewResponse::expiresInSec),
               field("cached", &BlogPreviewResponse::cached))
};

// State of the speech model and its download. The program and the model have their own flags,
// binReady and modelReady, next to the overall installed.
struct BlogTtsModelResponse {
    bool installed = false;
    bool downloading = false;
    // Already scaled to 100, so a progress bar needs no further multiplication. It starts at 0
    // whether or not a download is running; downloading tells these apart.
    double percent = 0;  // 0..100
    QString phase;
    QString task;  // "bin", "model1" or "model2"
    std::optional<QString> error;
    bool binReady = false;
    bool modelReady = false;
    std::optional<QString> modelDir;
    NAS_RECORD(BlogTtsModelResponse, field("installed", &BlogTtsModelResponse::installed),
               field("downloading", &BlogTtsModelResponse::downloading), field("percent", &BlogTtsModelResponse::percent),
               field("phase", &BlogTtsModelResponse::phase), field("task", &BlogTtsModelResponse::task),
               field("error", &BlogTtsModelResponse::error), field("binReady", &BlogTtsModelResponse::binReady),
               field("modelReady", &BlogTtsModelResponse::modelReady), field("modelDir", &BlogTtsModelResponse::modelDir))
};

// Close to BlogTtsModelResponse, but with no binReady or modelReady, and with sizeMb added. Code
// that shows both can share the common members only by name, as the types are unrelated.
struct BlogMtModelResponse {
    bool installed = false;
    bool downloading = false;
    double percent = 0;  // 0..100
    QString phase;
    QString task;
    std::optional<QString> error;
    std::optional<QString> modelDir;
    qint64 sizeMb = 0;
    NAS_RECORD(BlogMtModelResponse, field("installed", &BlogMtModelResponse::installed),
               field("downloading", &BlogMtModelResponse::downloading), field("percent", &BlogMtModelResponse::percent),
               field("phase", &BlogMtModelResponse::phase), field("task", &BlogMtModelResponse::task),
               field("error", &BlogMtModelResponse::error), field("modelDir", &BlogMtModelResponse::modelDir),
               field("sizeMb", &BlogMtModelResponse::sizeMb))
};

// ready and available are independent flags, so a caller has to handle an available but not yet
// ready state.
struct BlogWarmupResponse {
    bool ready = false;
    bool available = false;
    // The one optional in this header whose key is left out when unset, through kOmitUnset; the
    // others are written as null. Dropping the flag would add a null reason to the written JSON.
    std::optional<QString> reason;
    NAS_RECORD(BlogWarmupResponse, field("ready", &BlogWarmupResponse::ready), field("available", &BlogWarmupResponse::available),
               field("reason", &BlogWarmupResponse::reason, kOmitUnset))
};

}  // namespace nas
