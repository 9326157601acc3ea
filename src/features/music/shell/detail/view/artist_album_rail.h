#pragma once

#include "features/music/shell/detail/service/music_detail_records.h"

#include <QWidget>

#include <functional>
#include <vector>

class QScrollArea;

namespace nas::music {

// The line under an album of the rail: "2019 · 12 首", or "12 首" without a year.
QString artistAlbumSubtitle(const ArtistAlbumItem& album);

// "收录专辑" over a row of the artist's albums, 132 wide each, that scrolls sideways; a click reports the album.
// Nothing at all without albums.
class ArtistAlbumRail : public QWidget {
public:
    static constexpr int kCardWidth = 132;
    static constexpr int kRowHeight = 186;

    ArtistAlbumRail(std::vector<ArtistAlbumItem> albums, std::function<void(const ArtistAlbumItem&)> onTap, QWidget* parent = nullptr);

    QScrollArea* row() const { return _row; }
    std::vector<QWidget*> cards() const { return _cards; }

private:
    QScrollArea* _row = nullptr;
    std::vector<QWidget*> _cards;
};

}  // namespace nas::music
