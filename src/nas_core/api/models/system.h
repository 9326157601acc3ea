/*
 * Moves system state between server and client as JSON. Settings go out as SystemSettingsBody with
 * a SystemLlmPatch inside, and come in as SystemSettingsResponse, which wraps SystemSettings and
 * SystemLlm. The two directions are not mirror images: some values that are read have no member in
 * the body. The remaining records are separate answers that do not refer to each other.
 */
#pragma once

// Records of the system endpoints: settings, logs, TLS, cache, database, restart and update check.

#include "nas_core/api/record.h"

#include <QString>
#include <optional>

namespace nas {

// No member has an unset state, so the type cannot tell an untouched member from one set to false
// or to an empty text. Fill in all six before sending, even when just one of them changes.
struct SystemLlmPatch {
    bool enabled = false;
    QString provider;
    QString baseUrl;
    QString model;
    QString apiKey;
    bool webSearch = false;
    NAS_BODY(SystemLlmPatch, field("enabled", &SystemLlmPatch::enabled), field("provider", &SystemLlmPatch::provider),
             field("baseUrl", &SystemLlmPatch::baseUrl), field("model", &SystemLlmPatch::model),
             field("apiKey", &SystemLlmPatch::apiKey, kSecret), field("webSearch", &SystemLlmPatch::webSearch))
};

// The three numbers can be unset, but the flag, the texts and the llm part cannot. A body built
// from defaults therefore holds empty texts and false flags; start from the current settings when
// one value changes.
struct SystemSettingsBody {
    std::optional<qint64> httpPort;  // unset when the page's field holds no whole number
    std::optional<qint64> httpsPort;
    bool httpsEnabled = false;
    // Unset is distinct from 0, so test has_value() rather than the number.
    std::optional<qint64> apiConcurrency;
    QString hostname;
    QString welcome;
    QString proxy;
    // Nested as an object under the "llm" key; its own kSecret mark covers the API key inside it.
    SystemLlmPatch llm;
    NAS_BODY(SystemSettingsBody, field("httpPort", &SystemSettingsBody::httpPort),
             field("httpsPort", &SystemSettingsBody::httpsPort), field("httpsEnabled", &SystemSettingsBody::httpsEnabled),
             field("apiConcurrency", &SystemSettingsBody::apiConcurrency), field("hostname", &SystemSettingsBody::hostname),
             field("welcome", &SystemSettingsBody::welcome), field("proxy", &SystemSettingsBody::proxy),
             field("llm", &SystemSettingsBody::llm))
};

// Only the private key is marked kSecret. A TLS certificate is shown to each client that connects,
// so its text need not be hidden.
struct SystemTlsUploadBody {
    QString cert;
    QString key;  // the private key
    NAS_BODY(SystemTlsUploadBody, field("cert", &SystemTlsUploadBody::cert), field("key", &SystemTlsUploadBody::key, kSecret))
};

// The read side of SystemLlmPatch, with the same six keys. A member added to one is needed in the
// other for the page to show and change it.
struct SystemLlm {
    bool enabled = false;
    QString provider;
    QString baseUrl;
    QString model;
    QString apiKey;
    bool webSearch = false;
    NAS_RECORD(SystemLlm, field("enabled", &SystemLlm::enabled), field("provider", &SystemLlm::provider),
               field("baseUrl", &SystemLlm::baseUrl), field("model", &SystemLlm::model),
               field("apiKey", &SystemLlm::apiKey, kSecret), field("webSearch", &SystemLlm::webSearch))
};

struct SystemSettings {
    qint64 httpPort = 0;
    qint64 httpsPort = 0;
    bool httpsEnabled = false;
    qint64 apiConcurrency = 0;
    QString hostname;
    QString welcome;
    QString proxy;
    // Read here but without a counterpart in SystemSettingsBody, so that body cannot change it.
    bool javFallback = false;
    SystemLlm llm;
    NAS_RECORD(SystemSettings, field("httpPort", &SystemSettings::httpPort), field("httpsPort", &SystemSettings::httpsPort),
               field("httpsEnabled", &SystemSettings::httpsEnabled), field("apiConcurrency", &SystemSettings::apiConcurrency),
               field("hostname", &SystemSettings::hostname), field("welcome", &SystemSettings::welcome),
               field("proxy", &SystemSettings::proxy), field("javFallback", &SystemSettings::javFallback),
               field("llm", &SystemSettings::llm))
};

struct SystemSettingsResponse {
    SystemSettings settings;
    // Held apart from settings.proxy, because the two can differ; do not fill one from the other.
    QString activeProxy;
    NAS_RECORD(SystemSettingsResponse, field("settings", &SystemSettingsResponse::settings),
               field("activeProxy", &SystemSettingsResponse::activeProxy))
};

struct SystemLogsResponse {
    QString file;
    qint64 size = 0;
    // Text, unlike the integer updatedAt of a transfer session, so the two cannot be compared or
    // formatted by the same code.
    QString updatedAt;
    // Raw objects: this record fixes no keys for a log line, so code that reads one must cope with
    // a missing key.
    LazyList<JsonObject> lines;
    bool truncated = false;
    qint64 limit = 0;
    qint64 offset = 0;
    // Use this to decide whether to ask again, not the number of lines: a page that holds exactly
    // limit lines can still be the last.
    bool hasMore = false;
    NAS_RECORD(SystemLogsResponse, field("file", &SystemLogsResponse::file), field("size", &SystemLogsResponse::size),
               field("updatedAt", &SystemLogsResponse::updatedAt), field("lines", &SystemLogsResponse::lines),
               field("truncated", &SystemLogsResponse::truncated), field("limit", &SystemLogsResponse::limit),
               field("offset", &SystemLogsResponse::offset), field("hasMore", &SystemLogsResponse::hasMore))
};

// The subject and dates are plain texts that cannot be unset, so check hasCert before showing
// them. enabled is a flag of its own, so the record can describe a certificate that is present
// while the feature is off.
struct SystemTlsInfoResponse {
    bool hasCert = false;
    QString subject;
    QString validFrom;
    QString validTo;
    bool enabled = false;
    qint64 port = 0;
    NAS_RECORD(SystemTlsInfoResponse, field("hasCert", &SystemTlsInfoResponse::hasCert),
               field("subject", &SystemTlsInfoResponse::subject), field("validFrom", &SystemTlsInfoResponse::validFrom),
               field("validTo", &SystemTlsInfoResponse::validTo), field("enabled", &SystemTlsInfoResponse::enabled),
               field("port", &SystemTlsInfoResponse::port))
};

struct SystemCacheInfoResponse {
    qint64 bytes = 0;
    qint64 files = 0;
    NAS_RECORD(SystemCacheInfoResponse, field("bytes", &SystemCacheInfoResponse::bytes),
               field("files", &SystemCacheInfoResponse::files))
};

struct SystemCacheClearResponse {
    // Separate from the amounts, since a successful clear of an empty cache also frees 0 bytes.
    bool ok = false;
    qint64 freedBytes = 0;
    qint64 files = 0;
    NAS_RECORD(SystemCacheClearResponse, field("ok", &SystemCacheClearResponse::ok),
               field("freedBytes", &SystemCacheClearResponse::freedBytes), field("files", &SystemCacheClearResponse::files))
};

struct SystemDbCompactResponse {
    bool ok = false;
    qint64 beforeBytes = 0;
    qint64 afterBytes = 0;
    // Read from its own key and not worked out here. With 500 bytes before and 320 after, the
    // difference would be 180, but nothing in this record checks that the three agree.
    qint64 freedBytes = 0;
    NAS_RECORD(SystemDbCompactResponse, field("ok", &SystemDbCompactResponse::ok),
               field("beforeBytes", &SystemDbCompactResponse::beforeBytes),
               field("afterBytes", &SystemDbCompactResponse::afterBytes),
               field("freedBytes", &SystemDbCompactResponse::freedBytes))
};

struct SystemRestartResponse {
    bool ok = false;
    NAS_RECORD(SystemRestartResponse, field("ok", &SystemRestartResponse::ok))
};

// The ids and versions can each be unset on their own and are then written as null. Rely on
// hasUpdate instead of comparing the versions: an unset std::optional sorts below any value, so
// latestVersion > currentVersion is also true when the current version is just unknown.
struct SystemUpdateCheckResponse {
    std::optional<QString> currentId;
    std::optional<qint64> currentVersion;
    std::optional<QString> latestId;
    std::optional<qint64> latestVersion;
    bool hasUpdate = false;
    qint64 versions = 0;
    NAS_RECORD(SystemUpdateCheckResponse, field("currentId", &SystemUpdateCheckResponse::currentId),
               field("currentVersion", &SystemUpdateCheckResponse::currentVersion),
               field("latestId", &SystemUpdateCheckResponse::latestId),
               field("latestVersion", &SystemUpdateCheckResponse::latestVersion),
               field("hasUpdate", &SystemUpdateCheckResponse::hasUpdate), field("versions", &SystemUpdateCheckResponse::versions))
};

}  // namespace nas
