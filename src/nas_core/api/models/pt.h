/*
 * Holds the tracker download settings in two shapes, plus the form for one tracker site. The
 * settings are read as a full record inside a response that adds two directories, and are changed
 * through a body in which every member is optional. Record and body use the same eleven keys, so a
 * new setting needs the same key in both before it can be read and changed.
 */
#pragma once

// Records of the private-tracker family: the download filter settings and the tracker site body.

#include "nas_core/api/record.h"

namespace nas {

struct PtDownloadSettings {
    QString movieLibraryId;
    QString tvLibraryId;
    LazyList<QString> siteIds;
    QString quality;
    QString hdr;
    LazyList<QString> audioLangs;
    // Needs 64 bits: a limit of 4 GiB is 4294967296, which does not fit in a 32-bit integer.
    qint64 maxSizeBytes = 0;
    qint64 minSeeders = 0;
    LazyList<QString> excludedKeywords;
    qint64 scanIntervalMin = 0;  // minutes
    bool autoDownload = false;
    NAS_RECORD(PtDownloadSettings, field("movieLibraryId", &PtDownloadSettings::movieLibraryId),
               field("tvLibraryId", &PtDownloadSettings::tvLibraryId), field("siteIds", &PtDownloadSettings::siteIds),
               field("quality", &PtDownloadSettings::quality), field("hdr", &PtDownloadSettings::hdr),
               field("audioLangs", &PtDownloadSettings::audioLangs), field("maxSizeBytes", &PtDownloadSettings::maxSizeBytes),
               field("minSeeders", &PtDownloadSettings::minSeeders), field("excludedKeywords", &PtDownloadSettings::excludedKeywords),
               field("scanIntervalMin", &PtDownloadSettings::scanIntervalMin), field("autoDownload", &PtDownloadSettings::autoDownload))
};

// The directories stand beside the settings and have no key in PtDownloadSettingsBody, so that
// body can change the library ids but not these paths.
struct PtDownloadSettingsResponse {
    PtDownloadSettings settings;
    QString movieDir;
    QString tvDir;
    NAS_RECORD(PtDownloadSettingsResponse, field("settings", &PtDownloadSettingsResponse::settings),
               field("movieDir", &PtDownloadSettingsResponse::movieDir), field("tvDir", &PtDownloadSettingsResponse::tvDir))
};

// Carries only the settings that the caller sets.
struct PtDownloadSettingsBody {
    std::optional<QString> movieLibraryId;
    std::optional<QString> tvLibraryId;
    // An unset list leaves the setting out, while a set but empty list is sent as an empty one. To
    // clear the list, assign std::vector<QString>{}; assigning a bare {} unsets the optional
    // instead. The same holds for audioLangs and excludedKeywords.
    std::optional<std::vector<QString>> siteIds;
    std::optional<QString> quality;
    std::optional<QString> hdr;
    std::optional<std::vector<QString>> audioLangs;
    std::optional<qint64> maxSizeBytes;
    std::optional<qint64> minSeeders;
    std::optional<std::vector<QString>> excludedKeywords;
    std::optional<qint64> scanIntervalMin;
    // Testing the optional itself tells whether the setting is sent, not its value: an optional
    // that holds false still counts as true in an if.
    std::optional<bool> autoDownload;
    NAS_BODY(PtDownloadSettingsBody, field("movieLibraryId", &PtDownloadSettingsBody::movieLibraryId),
             field("tvLibraryId", &PtDownloadSettingsBody::tvLibraryId), field("siteIds", &PtDownloadSettingsBody::siteIds),
             field("quality", &PtDownloadSettingsBody::quality), field("hdr", &PtDownloadSettingsBody::hdr),
             field("audioLangs", &PtDownloadSettingsBody::audioLangs), field("maxSizeBytes", &PtDownloadSettingsBody::maxSizeBytes),
             field("minSeeders", &PtDownloadSettingsBody::minSeeders),
             field("excludedKeywords", &PtDownloadSettingsBody::excludedKeywords),
             field("scanIntervalMin", &PtDownloadSettingsBody::scanIntervalMin),
             field("autoDownload", &PtDownloadSettingsBody::autoDownload))
};

// A tracker site as the caller adds or changes it; toJson() is the body of ptSiteUpsert. The tracker credentials
// are sent as typed and kept out of debug text.
struct PtSiteUpsertBody {
    std::optional<QString> name;
    std::optional<QString> baseUrl;
    // The one plain member of this body. It has no unset state, so the caller has to fill it in
    // for a change as well as for a new site.
    QString kind;  // "mteam" or "nexusphp"
    std::optional<QString> cookie;
    std::optional<QString> apiKey;
    std::optional<QString> userAgent;
    std::optional<qint64> priority;
    // Milliseconds, so 15 seconds is 15000.
    std::optional<qint64> timeoutMs;
    std::optional<QString> id;  // set when an existing site is changed
    // The kSecret mark is what keeps cookie and apiKey out of debug text. A new credential member
    // needs the same mark in its entry.
    NAS_BODY(PtSiteUpsertBody, field("name", &PtSiteUpsertBody::name), field("baseUrl", &PtSiteUpsertBody::baseUrl),
             field("kind", &PtSiteUpsertBody::kind), field("cookie", &PtSiteUpsertBody::cookie, kSecret),
             field("apiKey", &PtSiteUpsertBody::apiKey, kSecret), field("userAgent", &PtSiteUpsertBody::userAgent),
             field("priority", &PtSiteUpsertBody::priority), field("timeoutMs", &PtSiteUpsertBody::timeoutMs),
             field("id", &PtSiteUpsertBody::id))
};

}  // namespace nas
