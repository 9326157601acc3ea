#pragma once

// What the discover settings tab shows when it opens: the two server settings maps copied into form values with
// their defaults, default save folders taken from the video libraries, and the cache statistics line.

#include "features/discover/core/discover_controller.h"

#include <QPointer>
#include <QSet>

#include <optional>

namespace nas::discover {

struct DiscoverSettingsValues {
    QString token;
    QString apiUrl;
    QString language;
    QString ratingProvider = QStringLiteral("tmdb");
    QString doubanCookie;
    QString movieSavePath;
    QString tvSavePath;
    bool autoDownload = false;
    double scanIntervalMinutes = 60;
    QString quality = QStringLiteral("all");
    QString hdr = QStringLiteral("all");
    QString maxSizeGiB;
    QString minSeeders = QStringLiteral("0");
    QString excludedKeywords;
    QSet<QString> audioLangs;
    QSet<qint64> siteIds;
    QString cacheStatsLine;
    bool loaded = false;
};

class SettingsTabState : public QObject {
    Q_OBJECT
public:
    explicit SettingsTabState(DiscoverController& controller, QObject* parent = nullptr);

    const DiscoverSettingsValues& values() const { return _values; }
    // Whether the last load found one of the maps unanswered (the form then stays unfilled: a save would send
    // empty values over the stored ones).
    bool failed() const { return _failed; }
    // The form's edits go here; nothing is sent before a save.
    DiscoverSettingsValues& edit() { return _values; }

    // Loads the maps one after another and fills the form; emits changed() when done. Runs once per tab.
    QCoro::Task<void> _load();
    QCoro::Task<void> _loadCacheStats();
    // The texts made from what was loaded, again in the language chosen now.
    void retranslate();
    // The first video library folder for films (or series); a "mixed" library serves both.
    QString _defaultPathFor(bool movie) const;

    // The pure parts, for the table tests.
    static void fillFromSettings(DiscoverSettingsValues& values, const Json& settings);
    static void fillFromFilter(DiscoverSettingsValues& values, const Json& filter);
    static QString cacheStatsLine(const Json& stats);

signals:
    void changed();

private:
    QPointer<DiscoverController> _controller;
    DiscoverSettingsValues _values;
    std::optional<Json> _cacheStats;
    bool _failed = false;
};

}  // namespace nas::discover
