#pragma once

#include "features/music/shell/compat/music_list_item.h"

#include <QSize>
#include <QString>
#include <QStringList>

namespace nas::music {

// Display rules of a list row.
struct MusicItemLogic {
    // Favourite and playlist actions need an index entry: a positive id, not a file row, not a file-browser row.
    static bool canShowIndexActions(const MusicListItem& row);
    // Empty for a series entry, else the artist, trimmed.
    static QString displaySubtitleText(const MusicListItem& row);
};

struct SortValues {
    QString field;
    QString order;

    bool sameAs(const SortValues& other) const { return field == other.field && order == other.order; }
};

// A sort choice kept for the run: read falls back to the defaults for a missing or unknown value.
struct SortPreference {
    QString fieldKey;
    QString orderKey;
    QStringList fields;
    QStringList orders;
    QString defaultField;
    QString defaultOrder;

    SortValues read() const;
    void write(const SortValues& values) const;

    // The playlists page's choice: name or creation time, ascending or descending.
    static const SortPreference& playLists();
};

// The layout of the card grid: cards at most 380 wide, 1.8 times as wide as high, 12 apart, with 12 of side
// padding; one column in the compact layout below 750.
struct MusicCardGridLayout {
    static constexpr int kSidePadding = 12;
    static constexpr int kSpacing = 12;
    static constexpr int kMaxCardWidth = 380;
    static constexpr int kCompactBelow = 750;

    static int columnsFor(int width, bool compact);
    static QSize cardSize(int width, bool compact);
};

}  // namespace nas::music
