#pragma once

#include <QWidget>

#include <functional>
#include <vector>

class QScrollArea;

namespace nas::music {

// An album of an artist as the artist's detail lists it.
struct ArtistAlbumItem {
    QString name;
    QString coverPath;
    QString year;
    qint64 trackCount = 0;

    // "2019 · 12 首", or "12 首" without a year.
    QString subtitle() const;
};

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
