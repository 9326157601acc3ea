/*
 * Works out what a music list row may offer and show, which sort choice applies, and how the card
 * grid divides its width. The sort choice lives as two strings in CacheManager and is checked
 * against the allowed lists on reading, not on writing. The grid's card size builds on its column
 * count, so callers should pass the same width and compact flag to both.
 */
#include "features/music/shell/common/music_list_rules.h"

#include "features/music/shell/compat/cache_manager.h"

#include <algorithm>
#include <cmath>

namespace nas::music {

bool MusicItemLogic::canShowIndexActions(const MusicListItem& row) {
    return row.id > 0 && !row.isFromFile && row.showType.trimmed().toLower() != QLatin1String("file_browser");
}

QString MusicItemLogic::displaySubtitleText(const MusicListItem& row) { return row.isSeries() ? QString() : row.artist.trimmed(); }

SortValues SortPreference::read() const {
    const auto& cache = CacheManager::instance();
    const QString field = cache.getString(fieldKey).value_or(QString());
    const QString order = cache.getString(orderKey).value_or(QString());
    // Field and order fall back separately: an unknown field becomes the default while a valid
    // stored order is kept.
    return {fields.contains(field) ? field : defaultField, orders.contains(order) ? order : defaultOrder};
}

void SortPreference::write(const SortValues& values) const {
    auto& cache = CacheManager::instance();
    cache.setString(fieldKey, values.field);
    cache.setString(orderKey, values.order);
}

const SortPreference& SortPreference::playLists() {
    static const SortPreference preference{QStringLiteral("music_playlist_sort_field"),
                                           QStringLiteral("music_playlist_sort_order"),
                                           {QStringLiteral("name"), QStringLiteral("create_time")},
                                           {QStringLiteral("asc"), QStringLiteral("desc")},
                                           QStringLiteral("create_time"),
                                           QStringLiteral("desc")};
    return preference;
}

int MusicCardGridLayout::columnsFor(int width, bool compact) {
    if (compact && width < kCompactBelow) return 1;
    const int available = std::max(0, width - 2 * kSidePadding);
    // Rounding up keeps cards within kMaxCardWidth: width 1000 leaves 976, and 988 / 392 = 2.52
    // gives 3 columns.
    return std::max(1, int(std::ceil(double(available + kSpacing) / double(kMaxCardWidth + kSpacing))));
}

QSize MusicCardGridLayout::cardSize(int width, bool compact) {
    const int columns = columnsFor(width, compact);
    const int available = std::max(0, width - 2 * kSidePadding);
    // With those 3 columns, (976 - 24) / 3 gives 317, and 317 / 1.8 rounds to a height of 176.
    const int cardWidth = std::max(0, (available - (columns - 1) * kSpacing) / columns);
    return {cardWidth, int(std::lround(cardWidth / 1.8))};
}

}  // namespace nas::music
