#pragma once

#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

namespace nas {

class SettingsStore;

// The stored preferred subtitle language: "auto", "off" or a language code.
class VideoSubtitlePrefs {
public:
    explicit VideoSubtitlePrefs(SettingsStore& store) : _store(store) {}
    static VideoSubtitlePrefs instance();
    QString preferred() const;
    QCoro::Task<void> set(QString value);

private:
    SettingsStore& _store;
};

// Index of the subtitle to show for a preference, given each file's language (may be missing); none for "off".
std::optional<std::size_t> pickSubtitleIndex(const std::vector<std::optional<QString>>& languages, const QString& preference);

// Works on any subtitle file record with an optional `lang`.
template <class File>
std::optional<File> pickSubtitle(const std::vector<File>& files, const QString& preference) {
    std::vector<std::optional<QString>> languages;
    languages.reserve(files.size());
    for (const auto& f : files) languages.push_back(f.lang);
    const auto index = pickSubtitleIndex(languages, preference);
    return index ? std::optional<File>(files[*index]) : std::nullopt;
}

// The trimmed, non-empty texts of the cues active at `ms` (start <= ms < end), one per line.
template <class Cue>
QString activeSubtitleText(const std::vector<Cue>& cues, qint64 ms) {
    QStringList lines;
    for (const auto& cue : cues) {
        if (cue.startMs > ms || ms >= cue.endMs) continue;
        const QString text = cue.text.trimmed();
        if (!text.isEmpty()) lines << text;
    }
    return lines.join(QLatin1Char('\n'));
}

}  // namespace nas
