/*
 * Renders video server settings as debug text with the credential values masked, and expands the
 * definition macros for the scraping models. The text is made from a copy that redactSecrets
 * rewrites before it is serialized.
 */
#include "nas_core/api/models/video_scrape.h"

#include "nas_core/api/json/json_writer.h"
#include "nas_core/api/record_codec.h"

#include <array>
#include <string_view>

namespace nas {
namespace {

// The subtitle services' credentials within the video server settings.
constexpr std::array<std::string_view, 3> kSecretKeys = {"javPass", "assrtToken", "openSubtitlesKey"};

// Walks arrays and objects recursively, so a key is found at any depth: {"a":[{"javPass":"x"}]}
// becomes {"a":[{"javPass":"<redacted>"}]}. Keys must match exactly, including case.
void redactSecrets(Json& value) {
    if (value.is_array()) {
        for (auto& element : value) redactSecrets(element);
        return;
    }
    if (!value.is_object()) return;
    for (auto& [key, member] : value.items()) {
        bool secret = false;
        for (const auto k : kSecretKeys) secret = secret || key == k;
        // Replaces the whole value, whatever its type, so nothing nested under a secret key
        // survives. Only values change, never keys, which keeps the iteration valid.
        if (secret) member = "<redacted>";
        else redactSecrets(member);
    }
}

}  // namespace

QString videoSettingsDebugString(const Json& settings) {
    // redactSecrets edits in place, so it must work on a copy, and before anything is written.
    Json copy = settings;
    redactSecrets(copy);
    try {
        return QString::fromStdString(writeJson(copy));
    } catch (const std::exception&) {
        // A failed write gives this fixed text instead of an exception.
        return QStringLiteral("<unprintable>");
    }
}

NAS_DEFINE_BODY(VideoScrapeBody)
NAS_DEFINE_BODY(VideoScrapeBatchBody)
NAS_DEFINE_BODY(VideoMatchNfoBody)
NAS_DEFINE_BODY(VideoScrapeCleanupBody)
NAS_DEFINE_BODY(VideoTmdbSearchBody)
NAS_DEFINE_BODY(VideoTmdbSettingsBody)
NAS_DEFINE_RECORD(VideoScrapeResponse)
NAS_DEFINE_RECORD(VideoScrapeBatchResponse)
NAS_DEFINE_RECORD(VideoScrapeCleanupResponse)
NAS_DEFINE_RECORD(VideoTmdbCandidate)
NAS_DEFINE_RECORD(VideoTmdbSearchResponse)
NAS_DEFINE_RECORD(VideoTmdbSettings)

}  // namespace nas
