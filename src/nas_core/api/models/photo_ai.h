/*
 * Describes how photo analysis is configured, started, paused and watched, and how questions reach
 * a language model. PhotoAiSettings joins configuration, progress and queue in one answer; nested
 * records are held by value, so each is declared above the struct that contains it. Changes go the
 * other way in small bodies, several of which send only the members that are set. Full credentials
 * are marked kSecret and so stay out of debug text, while shortened or masked forms arrive in
 * ordinary fields.
 */
#pragma once

// AI centre: analysis modules, job queue, model files, the assistant's model endpoint and MCP access.
// PhotoAiOpResponse, PhotoAiPhotoRef(List) and the tuning records are shared with faces, scenes, cleanup and memories.

#include "nas_core/api/record.h"

#include <optional>
#include <vector>

namespace nas {

// A partial update in which unset and false differ: setting only ocrEnabled to false sends that
// one key and leaves the others out. The paused and tuning parts of PhotoAiConfig are not covered
// here; they have PhotoAiQueuePauseBody and PhotoAiTuningBody.
struct PhotoAiConfigBody {
    std::optional<bool> faceEnabled;
    std::optional<bool> placeEnabled;
    std::optional<bool> activityEnabled;
    std::optional<bool> ocrEnabled;
    std::optional<bool> similarEnabled;
    std::optional<bool> petEnabled;
    std::optional<qint64> faceMinShowCount;
    std::optional<bool> gpuPrefer;
    NAS_BODY(PhotoAiConfigBody, field("faceEnabled", &PhotoAiConfigBody::faceEnabled),
             field("placeEnabled", &PhotoAiConfigBody::placeEnabled), field("activityEnabled", &PhotoAiConfigBody::activityEnabled),
             field("ocrEnabled", &PhotoAiConfigBody::ocrEnabled), field("similarEnabled", &PhotoAiConfigBody::similarEnabled),
             field("petEnabled", &PhotoAiConfigBody::petEnabled), field("faceMinShowCount", &PhotoAiConfigBody::faceMinShowCount),
             field("gpuPrefer", &PhotoAiConfigBody::gpuPrefer))
};

// States the wanted condition, so the same body pauses with true and resumes with false.
struct PhotoAiQueuePauseBody {
    bool paused = false;
    NAS_BODY(PhotoAiQueuePauseBody, field("paused", &PhotoAiQueuePauseBody::paused))
};

// A scan always asks for text recognition and activities.
struct PhotoAiScanBody {
    // Without members, each instance gives the same JSON: "ocr" and "activity", both true. To make
    // one of them selectable, it needs a real member and a field entry in place of fixed.
    NAS_BODY(PhotoAiScanBody, fixed("ocr", true), fixed("activity", true))
};

struct PhotoAiResetBody {
    // Free text that starts empty. The accepted values are not listed here, so the caller has to
    // supply a valid one.
    QString kind;
    NAS_BODY(PhotoAiResetBody, field("kind", &PhotoAiResetBody::kind))
};

// Keeps the keys and their order equal in both tuning structs. It expands to three field entries
// that point to members of the given struct, so that struct must declare matchSim, minVotes and
// threads under exactly these names. It is undefined after the second use, so the name does not
// reach files that include this header.
#define NAS_PHOTO_AI_TUNING_FIELDS_(T) field("matchSim", &T::matchSim), field("minVotes", &T::minVotes), field("threads", &T::threads)

// No member is optional, so the whole set is sent each time. To change threads alone, first copy
// the current matchSim and minVotes from PhotoAiTuning, or 0 goes out for both.
struct PhotoAiTuningBody {
    double matchSim = 0;
    qint64 minVotes = 0;
    qint64 threads = 0;
    NAS_BODY(PhotoAiTuningBody, NAS_PHOTO_AI_TUNING_FIELDS_(PhotoAiTuningBody))
};

// The answer side of the same three values, held by value in PhotoAiConfig and therefore declared
// before it.
struct PhotoAiTuning {
    double matchSim = 0;
    qint64 minVotes = 0;
    qint64 threads = 0;
    NAS_RECORD(PhotoAiTuning, NAS_PHOTO_AI_TUNING_FIELDS_(PhotoAiTuning))
};

#undef NAS_PHOTO_AI_TUNING_FIELDS_

struct PhotoModelApiBody {
    QString baseUrl;
    QString model;
    // Unset leaves the key out of the body. PhotoModelApi does not return the stored key in full,
    // so a form has nothing to copy back and should set this only when a new key was typed.
    std::optional<QString> apiKey;
    bool enabled = false;
    NAS_BODY(PhotoModelApiBody, field("baseUrl", &PhotoModelApiBody::baseUrl), field("model", &PhotoModelApiBody::model),
             field("apiKey", &PhotoModelApiBody::apiKey, kSecret), field("enabled", &PhotoModelApiBody::enabled))
};

// Brings its own address, model and key, so the values to be tried are those in the body. It has
// no enabled flag, unlike PhotoModelApiBody.
struct PhotoModelApiTestBody {
    QString baseUrl;
    QString model;
    std::optional<QString> apiKey;
    NAS_BODY(PhotoModelApiTestBody, field("baseUrl", &PhotoModelApiTestBody::baseUrl), field("model", &PhotoModelApiTestBody::model),
             field("apiKey", &PhotoModelApiTestBody::apiKey, kSecret))
};

struct PhotoMcpConfigBody {
    std::optional<bool> enabled;
    // Unset means that no account is sent with the change, whereas PhotoMcpStatus shows a missing
    // account as an empty string. Copying that empty string here would send it as a value.
    std::optional<QString> uid;
    NAS_BODY(PhotoMcpConfigBody, field("enabled", &PhotoMcpConfigBody::enabled), field("uid", &PhotoMcpConfigBody::uid))
};

// Holds the question alone, with no conversation id or earlier messages, so any context has to be
// part of the text.
struct PhotoAskBody {
    QString question;
    NAS_BODY(PhotoAskBody, field("question", &PhotoAskBody::question))
};

// Plain members only, so a default-built value reads as everything switched off and a count of 0.
// It should not be shown as the real configuration before an answer has filled it.
struct PhotoAiConfig {
    bool faceEnabled = false;
    bool placeEnabled = false;
    bool activityEnabled = false;
    bool ocrEnabled = false;
    bool similarEnabled = false;
    bool petEnabled = false;
    qint64 faceMinShowCount = 0;
    bool gpuPrefer = false;
    bool paused = false;
    PhotoAiTuning tuning;
    NAS_RECORD(PhotoAiConfig, field("faceEnabled", &PhotoAiConfig::faceEnabled), field("placeEnabled", &PhotoAiConfig::placeEnabled),
               field("activityEnabled", &PhotoAiConfig::activityEnabled), field("ocrEnabled", &PhotoAiConfig::ocrEnabled),
               field("similarEnabled", &PhotoAiConfig::similarEnabled), field("petEnabled", &PhotoAiConfig::petEnabled),
               field("faceMinShowCount", &PhotoAiConfig::faceMinShowCount), field("gpuPrefer", &PhotoAiConfig::gpuPrefer),
               field("paused", &PhotoAiConfig::paused), field("tuning", &PhotoAiConfig::tuning))
};

// Completion of each module in whole percent.
struct PhotoAiProgress {
    qint64 face = 0;
    qint64 place = 0;
    qint64 activity = 0;
    qint64 ocr = 0;
    // Progress values do not pair up with the switches in PhotoAiConfig: clip has no switch there,
    // petEnabled has no value here, and similarEnabled faces two values, similarScan and
    // similarCompare.
    qint64 clip = 0;
    qint64 similarScan = 0;
    qint64 similarCompare = 0;
    NAS_RECORD(PhotoAiProgress, field("face", &PhotoAiProgress::face), field("place", &PhotoAiProgress::place),
               field("activity", &PhotoAiProgress::activity), field("ocr", &PhotoAiProgress::ocr), field("clip", &PhotoAiProgress::clip),
               field("similarScan", &PhotoAiProgress::similarScan), field("similarCompare", &PhotoAiProgress::similarCompare))
};

struct PhotoAiQueueJob {
    QString key;
    QString label;
    QString detail;
    QString status;
    qint64 pending = 0;
    qint64 done = 0;
    qint64 total = 0;
    // Arrives ready-made beside done and total, so a reader need not divide and has no special
    // case for a total of 0.
    qint64 percent = 0;
    NAS_RECORD(PhotoAiQueueJob, field("key", &PhotoAiQueueJob::key), field("label", &PhotoAiQueueJob::label),
               field("detail", &PhotoAiQueueJob::detail), field("status", &PhotoAiQueueJob::status), field("pending", &PhotoAiQueueJob::pending),
               field("done", &PhotoAiQueueJob::done), field("total", &PhotoAiQueueJob::total), field("percent", &PhotoAiQueueJob::percent))
};

struct PhotoAiQueue {
    // PhotoAiConfig has a paused member too, and both are part of PhotoAiSettings. They are
    // separate values that nothing here keeps equal, so code that changes one locally has to
    // update the other.
    bool paused = false;
    std::vector<PhotoAiQueueJob> jobs;
    NAS_RECORD(PhotoAiQueue, field("paused", &PhotoAiQueue::paused), field("jobs", &PhotoAiQueue::jobs))
};

struct PhotoAiSettings {
    PhotoAiConfig config;
    PhotoAiProgress progress;
    PhotoAiQueue queue;
    NAS_RECORD(PhotoAiSettings, field("config", &PhotoAiSettings::config), field("progress", &PhotoAiSettings::progress),
               field("queue", &PhotoAiSettings::queue))
};

struct PhotoAiScanResponse {
    QString jobId;
    bool reused = false;  // the scan joined one already queued
    NAS_RECORD(PhotoAiScanResponse, field("jobId", &PhotoAiScanResponse::jobId), field("reused", &PhotoAiScanResponse::reused))
};

// A general result for several operations. count is written even when it is 0, while message
// disappears from the JSON when unset.
struct PhotoAiOpResponse {
    bool ok = false;
    qint64 count = 0;
    std::optional<QString> message;
    NAS_RECORD(PhotoAiOpResponse, field("ok", &PhotoAiOpResponse::ok), field("count", &PhotoAiOpResponse::count),
               field("message", &PhotoAiOpResponse::message, kOmitUnset))
};

struct PhotoAiTuningResponse {
    bool ok = false;
    bool restarted = false;
    NAS_RECORD(PhotoAiTuningResponse, field("ok", &PhotoAiTuningResponse::ok), field("restarted", &PhotoAiTuningResponse::restarted))
};

struct PhotoAiPhotoRef {
    QString id;
    QString path;
    qint64 takenAt = 0;
    // Dropped when unset, so a missing score stays distinct from a score of 0.
    std::optional<double> score;
    NAS_RECORD(PhotoAiPhotoRef, field("id", &PhotoAiPhotoRef::id), field("path", &PhotoAiPhotoRef::path),
               field("takenAt", &PhotoAiPhotoRef::takenAt), field("score", &PhotoAiPhotoRef::score, kOmitUnset))
};

struct PhotoAiPhotoRefList {
    std::vector<PhotoAiPhotoRef> items;
    NAS_RECORD(PhotoAiPhotoRefList, field("items", &PhotoAiPhotoRefList::items))
};

struct PhotoModelItem {
    QString name;
    qint64 size = 0;
    qint64 modified = 0;
    NAS_RECORD(PhotoModelItem, field("name", &PhotoModelItem::name), field("size", &PhotoModelItem::size),
               field("modified", &PhotoModelItem::modified))
};

struct PhotoModelList {
    QString dir;
    // items can be empty whether this is true or false, so read the flag to tell the two cases
    // apart.
    bool exists = false;
    std::vector<PhotoModelItem> items;
    NAS_RECORD(PhotoModelList, field("dir", &PhotoModelList::dir), field("exists", &PhotoModelList::exists),
               field("items", &PhotoModelList::items))
};

// The stored key never comes back: only whether one is set and its last characters.
struct PhotoModelApi {
    bool enabled = false;
    // provider and webSearch have no counterpart in PhotoModelApiBody, so that body cannot change
    // them.
    QString provider;
    QString baseUrl;
    QString model;
    bool webSearch = false;
    bool hasKey = false;
    // A fragment for display only. Put into PhotoModelApiBody::apiKey, it would be sent as if it
    // were the whole key.
    QString keyTail;
    NAS_RECORD(PhotoModelApi, field("enabled", &PhotoModelApi::enabled), field("provider", &PhotoModelApi::provider),
               field("baseUrl", &PhotoModelApi::baseUrl), field("model", &PhotoModelApi::model), field("webSearch", &PhotoModelApi::webSearch),
               field("hasKey", &PhotoModelApi::hasKey), field("keyTail", &PhotoModelApi::keyTail))
};

// ok and modelExists are separate results, so a caller has to check both before treating the
// chosen model as usable; models holds the names to compare with.
struct PhotoModelApiTestResult {
    bool ok = false;
    qint64 latencyMs = 0;
    LazyList<QString> models;
    bool modelExists = false;
    QString message;
    NAS_RECORD(PhotoModelApiTestResult, field("ok", &PhotoModelApiTestResult::ok), field("latencyMs", &PhotoModelApiTestResult::latencyMs),
               field("models", &PhotoModelApiTestResult::models), field("modelExists", &PhotoModelApiTestResult::modelExists),
               field("message", &PhotoModelApiTestResult::message))
};

struct PhotoMcpStatus {
    bool enabled = false;
    // Meant for display and not usable for access, hence no kSecret mark; the full text comes in
    // PhotoMcpTokenResponse.
    QString tokenMasked;
    QString uid;  // empty while no account is chosen
    LazyList<QString> tools;
    QString baseUrl;
    NAS_RECORD(PhotoMcpStatus, field("enabled", &PhotoMcpStatus::enabled), field("tokenMasked", &PhotoMcpStatus::tokenMasked),
               field("uid", &PhotoMcpStatus::uid), field("tools", &PhotoMcpStatus::tools), field("baseUrl", &PhotoMcpStatus::baseUrl))
};

// The only place where the MCP token arrives in full.
struct PhotoMcpTokenResponse {
    QString token;
    // Without kSecret the complete token would appear in debug text.
    NAS_RECORD(PhotoMcpTokenResponse, field("token", &PhotoMcpTokenResponse::token, kSecret))
};

// None of the fields has kOmitUnset, so all three keys are written even if mode is unset and both
// texts are empty.
struct PhotoAskResponse {
    // Any JSON value; absent and null both read as unset (written back as null).
    std::optional<Json> mode;
    QString answer;
    QString reason;
    NAS_RECORD(PhotoAskResponse, field("mode", &PhotoAskResponse::mode), field("answer", &PhotoAskResponse::answer),
               field("reason", &PhotoAskResponse::reason))
};

}  // namespace nas
