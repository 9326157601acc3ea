/*
 * Maps playback choices to keys in the settings store. Checking happens mainly on reading: unknown
 * ids and malformed numbers turn into defaults, while ids are written as given. The object holds
 * just a reference to the store, so the store must outlive it.
 */
#include "core/play_preferences.h"

#include "core/quality_presets.h"
#include "nas_core/settings_store.h"

#include <algorithm>

namespace nas {
namespace {

// The first key that holds text decides; the older key is only a fallback when the first holds none.
template <class Known>
QString knownChoice(const SettingsStore& store, const char* key, const char* legacyKey, const char* fallback, Known known) {
    // An unknown id under the newer key gives the default, even if the older key holds a known
    // one.
    std::optional<QString> value = store.getString(QString::fromLatin1(key));
    if (!value) value = store.getString(QString::fromLatin1(legacyKey));
    return value && known(*value) ? *value : QString::fromLatin1(fallback);
}

}  // namespace

PlayPreferences PlayPreferences::instance() { return PlayPreferences(SettingsStore::instance()); }

QString PlayPreferences::preset() const {
    return knownChoice(_store, "player.preset", "video.preset", "1080p_3m", [](const QString& id) { return playQualityPresetOf(id).has_value(); });
}

QString PlayPreferences::codec() const {
    return knownChoice(_store, "player.codec", "video.codec", "h264", [](const QString& id) { return playCodecOf(id).has_value(); });
}

int PlayPreferences::leadMinutes() const {
    const auto text = _store.getString(QStringLiteral("player.leadMinutes"));
    if (!text) return 3;
    bool ok = false;
    // Parsed as 64 bits and capped before the cast to int, so 5000000000 gives 60 instead of
    // failing to parse. " 15 " gives 15, while "2.5" and "-5" give 3.
    const qint64 value = text->trimmed().toLongLong(&ok);
    if (!ok || value < 0) return 3;
    return int(std::min<qint64>(value, 60));
}

bool PlayPreferences::audioNormalize() const { return _store.getBool(QStringLiteral("player.audioNormalize")).value_or(false); }
bool PlayPreferences::audioDownmix() const { return _store.getBool(QStringLiteral("player.audioDownmix")).value_or(false); }

// Both parameters are strings, with the codec first, so swapped arguments would compile. The
// writes run one after the other: if the first throws, the codec is not written. This object must
// live until the task ends, because the second write uses _store after a suspension.
QCoro::Task<void> PlayPreferences::save(QString codecId, QString presetId) {
    co_await _store.setString(QStringLiteral("player.preset"), presetId);
    co_await _store.setString(QStringLiteral("player.codec"), codecId);
}

QCoro::Task<void> PlayPreferences::savePreset(QString id) { return _store.setString(QStringLiteral("player.preset"), id); }
QCoro::Task<void> PlayPreferences::saveCodec(QString id) { return _store.setString(QStringLiteral("player.codec"), id); }

QCoro::Task<void> PlayPreferences::saveLeadMinutes(int minutes) {
    // Clamped to the range that leadMinutes() returns: -5 is stored as 0 and 90 as 60.
    return _store.setString(QStringLiteral("player.leadMinutes"), QString::number(std::clamp(minutes, 0, 60)));
}

QCoro::Task<void> PlayPreferences::saveAudio(std::optional<bool> normalize, std::optional<bool> downmix) {
    // An empty optional leaves the stored value as it is, so one switch can be saved without
    // touching the other.
    if (normalize) co_await _store.setBool(QStringLiteral("player.audioNormalize"), *normalize);
    if (downmix) co_await _store.setBool(QStringLiteral("player.audioDownmix"), *downmix);
}

}  // namespace nas
