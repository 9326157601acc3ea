/*
 * Stores the subtitle language preference, read as "auto" when unset, and turns it into an index
 * into a list of languages.
 */
#include "core/subtitles.h"

#include "nas_core/settings_store.h"

namespace nas {

namespace {
const QString kKey = QStringLiteral("video.subtitleLang");
}

VideoSubtitlePrefs VideoSubtitlePrefs::instance() { return VideoSubtitlePrefs(SettingsStore::instance()); }

QString VideoSubtitlePrefs::preferred() const { return _store.getString(kKey).value_or(QStringLiteral("auto")); }

QCoro::Task<void> VideoSubtitlePrefs::set(QString value) { return _store.setString(kKey, value); }

std::optional<std::size_t> pickSubtitleIndex(const std::vector<std::optional<QString>>& languages, const QString& preference) {
    if (languages.empty() || preference == QLatin1String("off")) return std::nullopt;
    if (preference == QLatin1String("auto")) return 0;
    const QString p = preference.toLower();
    for (std::size_t i = 0; i < languages.size(); ++i) {
        // Files without a language can't match, but the fallback below may still choose one.
        if (!languages[i] || languages[i]->isEmpty()) continue;
        // Equal, "p-..." and any other "p..." all start with p.
        if (languages[i]->toLower().startsWith(p)) return i;
    }
    // No match still shows the first subtitle: for "en", "zh-CN", the preference "zh" gives 1 and
    // "fr" gives 0.
    return 0;
}

}  // namespace nas
