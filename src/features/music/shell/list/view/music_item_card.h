#pragma once

#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QString>

class QImage;
class QPainter;

namespace nas::ui {
struct NasColorScheme;
}

namespace nas::music {

struct MusicListItem;
class MusicFallbackPictures;

// One tile of the song grid, painted by the grid's delegate: a square cover with its hover controls (play or
// pause in the middle, the favourite heart at the top left, "more" at the top right, the format badge when "more"
// is hidden, the check box at the bottom right), the file name and a subtitle below it. Stateless: what the tile
// shows comes in as a `Look`, and clicks are resolved to the control under them.
class MusicItemCard {
public:
    static constexpr int kTextHeight = 56;
    static constexpr double kPill = 32;        // the heart and "more" pills: an 18-pixel icon, 6 of padding, a border
    static constexpr double kCentreButton = 36;
    static constexpr double kCheck = 22;
    static constexpr double kHoverScale = 1.02;

    // What the tile shows in this frame.
    struct Look {
        bool hovered = false;     // the pointer rests on it and the list is not scrolling
        bool multiSelect = false;
        bool selected = false;
        bool favorite = false;    // the favourite flag shown (a pending tap's target until the server answers)
        bool current = false;     // the player's current entry
        bool playing = false;     // current and playing
        double hoverProgress = 1; // 0..1 of the hover growth
        double wave = 0;          // 0..1 of the playing wave's period
    };

    // The controls a click can reach.
    enum class Control { none, tile, centre, favorite, more, check };

    // The file name, trimmed (not the tag title).
    static QString titleText(const MusicListItem& item);
    // Series: "<count>首"; songs: "artist · album", either alone, or empty.
    static QString subtitleText(const MusicListItem& item);
    // "系列" for a series; else the extension (or the file name's) in capitals without dots; empty without one.
    static QString badgeLabel(const MusicListItem& item);
    // The path whose cover is asked for: a series' first file (empty when it has none), else the file path.
    static QString coverPath(const MusicListItem& item);
    // The packaged picture shown without a cover, always the same for an entry ("musicCover/hiphop3.jpg").
    static QString fallbackCoverAsset(const MusicListItem& item);
    // The file path handed to the system commands: the full path, else folder and name; empty otherwise.
    static QString systemFilePath(const MusicListItem& item);

    // The control under `local` (tile coordinates; the tile is `tileWidth` wide) for a tile that shows `look`.
    static Control controlAt(QPointF local, double tileWidth, const Look& look);
    // Where the controls sit inside a tile of width `tileWidth`.
    static QRectF coverRect(double tileWidth) { return {0, 0, tileWidth, tileWidth}; }
    static QRectF favoriteRect(double tileWidth);
    static QRectF moreRect(double tileWidth);
    static QRectF checkRect(double tileWidth);
    static QRectF centreRect(double tileWidth);

    struct Fonts {
        QFont title;
        QFont subtitle;
        QFont badge;
        // The fonts' keys, worked out once: the laid-out lines are kept per font, and QFont::key() is not cheap
        // enough to ask for every line of every tile. Empty ones are worked out as they are needed.
        QString titleKey;
        QString subtitleKey;
        QString badgeKey;
        void prepareKeys() {
            titleKey = title.key();
            subtitleKey = subtitle.key();
            badgeKey = badge.key();
        }
    };
    // Paints the tile into `cell` (its top-left is the tile's origin). `cover` is the loaded cover, or null for
    // the fallback picture from `fallbacks` (a plain placeholder until they are decoded).
    static void paint(QPainter& painter, const QRectF& cell, const MusicListItem& item, const Look& look, const QImage* cover,
                      const ui::NasColorScheme& colors, const Fonts& fonts, MusicFallbackPictures& fallbacks);
};

}  // namespace nas::music
