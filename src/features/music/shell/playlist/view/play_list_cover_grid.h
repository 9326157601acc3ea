#pragma once

#include "features/music/shell/compat/music_list_item.h"

#include <QImage>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <vector>

namespace nas::ui {
class NasImageTicket;
}

namespace nas::music {

// The collage of a playlist card: up to four preview songs side by side, each its embedded cover or a fallback
// picture of its genre; the default cover without previews.
class PlayListCoverGrid : public QWidget {
public:
    static constexpr int kMaxTiles = 4;
    static constexpr int kCoverSize = 500;

    explicit PlayListCoverGrid(std::vector<MusicListItem> previews, QWidget* parent = nullptr);
    ~PlayListCoverGrid() override;

    int tileCount() const { return int(_tiles.size()); }
    // Darkens the bottom band of that height, under a caption.
    void setBottomShade(int height) { _shade = height; }
    // The server file whose cover a preview shows: a series' first file, else its full path, else folder and name.
    static QString coverPathOf(const MusicListItem& entry);
    // The cover address of a preview, empty when it has no embedded cover.
    static QString coverUrlOf(const MusicListItem& entry);
    // The fallback picture's name for a preview: one of six per known genre, else one of twenty "other" ones,
    // the same for the same id every time.
    static QString fallbackNameOf(const MusicListItem& entry);
    // That picture's packaged path ("musicCover/<name>.jpg").
    static QString fallbackPictureOf(const MusicListItem& entry);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList fallbackPictures() const;

    struct Tile {
        MusicListItem entry;
        QImage image;
        std::shared_ptr<ui::NasImageTicket> ticket;
    };
    std::vector<Tile> _tiles;
    int _shade = 0;
};

}  // namespace nas::music
