#pragma once

#include <QRectF>
#include <QSet>
#include <QString>

#include <vector>

namespace nas::music {

struct MusicListItem;

// The rectangles of the song tiles in content coordinates, for the rubber band's hit test. Rebuilt only when the
// entry count or the width (to two decimals) changes; a hit test finds its first candidate by bisection over the
// tiles' bottoms and stops at the first tile below the band, so it never walks the whole list.
class MusicListTileCache {
public:
    static constexpr double kSidePadding = 16;

    struct Entry {
        qint64 id = 0;
        QRectF rect;
    };

    // Answers true when the cache was rebuilt. `ids` are the entries in grid order; those of 0 or less are placed
    // but never hit.
    bool sync(const std::vector<qint64>& ids, double width);
    // The ids of the tiles that overlap `band` (touching edges do not count).
    QSet<qint64> hitTest(const QRectF& band) const;
    const std::vector<Entry>& entries() const { return _entries; }
    const QString& signature() const { return _signature; }

    static std::vector<qint64> idsOf(const std::vector<MusicListItem>& rows);

private:
    std::size_t lowerBoundBottom(double top) const;

    QString _signature;
    std::vector<Entry> _entries;
    std::vector<double> _bottoms;
};

}  // namespace nas::music
