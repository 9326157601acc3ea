/*
 * Fills the values of a settings form from the maps the server keeps, reading them through the
 * controller. A load asks for four maps in turn, checks them together for a failure, and only then
 * copies settings and filter into the values, with library folders standing in for empty save
 * paths. The cache statistics come afterwards in a detached task that tells the view a second
 * time. Both coroutines can outlive the tab, so they test a guarded pointer after each wait before
 * touching a member.
 */
#include "features/discover/core/discover_settings_form.h"

#include "features/discover/core/compat/compat_api.h"
#include "features/discover/core/compat/compat_tr.h"
#include "nas_core/detached_task.h"

#include <QStringList>

namespace nas::discover {

namespace {

// A number sent as text, such as "60", is no JSON number and gives the fallback.
double realOf(const Json& value, double fallback) { return value.is_number() ? value.get<double>() : fallback; }

// A missing or wrongly typed entry becomes an empty object, so lookups can be nested without a
// check at each level.
Json mapOf(const Json& map, const char* key) { return rowValue(map, key).is_object() ? rowValue(map, key) : Json::object(); }

}  // namespace

SettingsTabState::SettingsTabState(DiscoverController& controller, QObject* parent) : QObject(parent), _controller(&controller) {}

void SettingsTabState::fillFromSettings(DiscoverSettingsValues& v, const Json& s) {
    v.token = rowText(s, "token");
    v.apiUrl = rowText(s, "api_url");
    v.language = rowText(s, "language");
    v.ratingProvider = rowText(s, "rating_provider", QStringLiteral("tmdb"));
    v.doubanCookie = rowText(s, "douban_cookie");
}

void SettingsTabState::fillFromFilter(DiscoverSettingsValues& v, const Json& f) {
    v.movieSavePath = rowText(f, "movie_save_path");
    v.tvSavePath = rowText(f, "tv_save_path");
    // Just a JSON true switches this on; 1 or "true" leaves it off.
    v.autoDownload = rowValue(f, "auto_download") == Json(true);
    v.scanIntervalMinutes = realOf(rowValue(f, "scan_interval_minutes"), 60);
    v.quality = rowText(f, "quality", QStringLiteral("all"));
    v.hdr = rowText(f, "hdr", QStringLiteral("all"));
    // Zero, a negative number or a missing limit shows as an empty field, which filterMapOf turns
    // back into 0. A limit of 1610612736 bytes shows as "1.5".
    const double maxBytes = realOf(rowValue(f, "max_size_bytes"), 0);
    v.maxSizeGiB = maxBytes > 0 ? QString::number(maxBytes / 1024 / 1024 / 1024, 'f', 1) : QString();
    v.minSeeders = QString::number(qint64(realOf(rowValue(f, "min_seeders"), 0)));
    QStringList keywords;
    if (rowValue(f, "excluded_keywords").is_array())
        for (const auto& k : rowValue(f, "excluded_keywords")) keywords << CompatApi::_text(k);
    // _splitList takes this text apart again for a save.
    v.excludedKeywords = keywords.join(QStringLiteral(", "));
    // Cleared even when the map brings no array: the same values are filled again by a later load,
    // and old choices would otherwise stay in the set.
    v.audioLangs.clear();
    if (rowValue(f, "audio_langs").is_array())
        for (const auto& lang : rowValue(f, "audio_langs")) v.audioLangs.insert(CompatApi::_text(lang));
    v.siteIds.clear();
    if (rowValue(f, "site_ids").is_array()) {
        for (const auto& id : rowValue(f, "site_ids")) {
            qint64 n = 0;
            // Ids are accepted as integers or as text: "12" gives 12, while text that is no number
            // gives 0 and is dropped by the test below.
            if (isJsonInt(id)) n = id.get<qint64>();
            else n = CompatApi::_text(id).toLongLong();
            if (n > 0) v.siteIds.insert(n);
        }
    }
}

QString SettingsTabState::cacheStatsLine(const Json& stats) {
    const Json images = mapOf(stats, "images"), tmdb = mapOf(images, "tmdb"), douban = mapOf(images, "douban");
    const Json ratings = mapOf(stats, "ratings");
    // Both image caches are added up: 3145728 and 2097152 bytes give "5.0 MB". Absent figures
    // count as 0, so an empty map still yields a full line.
    const double bytes = realOf(rowValue(tmdb, "bytes"), 0) + realOf(rowValue(douban, "bytes"), 0);
    const qint64 files = qint64(realOf(rowValue(tmdb, "files"), 0) + realOf(rowValue(douban, "files"), 0));
    return CompatTr::tr("discover_cache_usage") + QStringLiteral(": ") + QString::number(bytes / 1024 / 1024, 'f', 1) +
           QStringLiteral(" MB (") + QString::number(files) + QStringLiteral(") · ") + CompatTr::tr("discover_rating_douban") +
           QStringLiteral(" ") + QString::number(qint64(realOf(rowValue(ratings, "douban"), 0))) + QStringLiteral(" / TMDB ") +
           QString::number(qint64(realOf(rowValue(ratings, "tmdb"), 0)));
}

QString SettingsTabState::_defaultPathFor(bool movie) const {
    if (!_controller) return QString();
    const QString wanted = movie ? QStringLiteral("movie") : QStringLiteral("tv");
    // List order decides, so a "mixed" library ahead of a "movie" one is taken for films.
    for (const auto& source : _controller->videoSources()) {
        const QString type = rowText(source, "media_type");
        if (type == wanted || type == QLatin1String("mixed")) return rowText(source, "path");
    }
    return QString();
}

QCoro::Task<void> SettingsTabState::_load() {
    QPointer<SettingsTabState> self(this);
    QPointer<DiscoverController> controller = _controller;
    if (!controller) co_return;
    // A failure stays on show while it is asked again.
    co_await controller->loadDiscoverSettings();
    if (!self || !controller) co_return;
    co_await controller->loadFilter();
    if (!self || !controller) co_return;
    co_await controller->loadSites();
    if (!self || !controller) co_return;
    co_await controller->loadVideoSources();
    if (!self || !controller) co_return;
    // Checked before any value is written: after a failure the values and their loaded flag stay
    // as they were, and only the failed state is announced.
    if (controller->listFailure({&controller->discoverSettings, &controller->filter, &controller->sites, &controller->videoSources})) {
        _failed = true;
        emit changed();
        co_return;
    }
    _failed = false;
    fillFromSettings(_values, controller->discoverSettings());
    fillFromFilter(_values, controller->filter());
    // A path stored in the filter wins. The fallback reads the video sources, so it has to come
    // after their load.
    if (_values.movieSavePath.isEmpty()) _values.movieSavePath = _defaultPathFor(true);
    if (_values.tvSavePath.isEmpty()) _values.tvSavePath = _defaultPathFor(false);
    // Not awaited, so the form can show without the statistics.
    runDetached(_loadCacheStats());
    _values.loaded = true;
    emit changed();
}

QCoro::Task<void> SettingsTabState::_loadCacheStats() {
    QPointer<SettingsTabState> self(this);
    if (!_controller) co_return;
    const std::optional<Json> stats = co_await _controller->getDiscoverCacheStats();
    // Missing statistics leave the earlier line in place and do not mark the load as failed.
    if (!self || !stats) co_return;
    // The raw map is kept because retranslate() builds the line anew from it.
    _cacheStats = stats;
    _values.cacheStatsLine = cacheStatsLine(*stats);
    emit changed();
}

// Emits nothing, so the caller has to read values() again; before any statistics have arrived it
// changes nothing.
void SettingsTabState::retranslate() {
    if (_cacheStats) _values.cacheStatsLine = cacheStatsLine(*_cacheStats);
}

}  // namespace nas::discover

#include "moc_discover_settings_form.cpp"
