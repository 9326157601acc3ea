/*
 * Groups a series' items into sorted seasons and builds the short texts for gaps and episode rows;
 * the functions share no state.
 */
#include "features/video/series/video_series_rules.h"

#include "nas_core/i18n.h"

#include <QStringList>

#include <algorithm>

namespace nas {

std::map<qint64, std::vector<VideoItem>> videoSeasonsOf(std::vector<VideoItem> items) {
    std::map<qint64, std::vector<VideoItem>> seasons;
    for (VideoItem& item : items) seasons[item.season.value_or(1)].push_back(std::move(item));
    // The sort is stable, so items with the same episode number, or with none, stay in the order
    // the list came in.
    for (auto& [season, episodes] : seasons)
        std::stable_sort(episodes.begin(), episodes.end(),
                         [](const VideoItem& a, const VideoItem& b) { return a.episode.value_or(0) < b.episode.value_or(0); });
    return seasons;
}

QString videoGapSummary(const std::vector<VideoSeasonGap>& gaps) {
    QStringList parts;
    // The cap counts gap records, not episodes: one record with ten episodes still prints all ten.
    for (size_t i = 0; i < gaps.size() && i < 3; ++i) {
        QStringList numbers;
        for (const qint64 episode : gaps[i].episodes) numbers << QString::number(episode);
        parts << QStringLiteral("S%1E%2").arg(gaps[i].season).arg(numbers.join(QLatin1Char(',')));
    }
    return parts.join(QStringLiteral(" / "));
}

QString videoSeasonGapEpisodes(const VideoSeasonGap& gap) {
    QStringList numbers;
    for (const qint64 episode : gap.episodes) numbers << QString::number(episode);
    return numbers.join(nas::tr(QStringLiteral("common.listSeparator")));
}

QString videoEpisodeLabel(const VideoItem& item) {
    // The title goes in last, so a "%1" inside it is not taken for a placeholder.
    return QStringLiteral("S%1E%2 · %3").arg(item.season.value_or(1)).arg(item.episode.value_or(0)).arg(item.title);
}

}  // namespace nas
