#pragma once

#include "nas_core/api/models/music.h"

#include <QFont>
#include <QImage>
#include <QRectF>
#include <QStaticText>

class QPainter;

namespace nas::ui {
struct NasColorScheme;
}

namespace nas::music {

// What a card shows of the page and the player besides its track.
struct MusicTrackCardFlags {
    bool isFavorite = false;
    bool isCurrent = false;  // the player's current track
    bool isPlaying = false;  // the player plays
    bool hovered = false;
    bool compact = false;    // a window under 600 pixels: the controls show without hovering
    bool hasMenu = true;
};

// The caption's fonts, made once per grid: the title, the current track's title and the subtitle.
struct MusicTrackCardFonts {
    explicit MusicTrackCardFonts(const QFont& base);
    QFont title, current, subtitle;
    double titleHeight, subtitleHeight;
};

// A card's two caption lines, elided to its width and laid out once.
struct MusicTrackCaption {
    QStaticText title;
    QStaticText subtitle;  // empty without artist and album
};

// One track of the standalone page's grid as a square cover above a two-line caption, with a favourite heart and
// a menu button in the cover's top corners and a play button in its middle. The grid paints every card through
// this and asks it which part a click hit.
struct MusicTrackCard {
    static constexpr double kCornerRadius = 8;
    static constexpr double kTextGap = 6;
    static constexpr double kTextHeight = 42;
    static constexpr double kRoundButton = 28;
    static constexpr double kPlayButton = 38;

    enum class Part { card, favorite, more };

    static bool controlsShown(const MusicTrackCardFlags& flags) { return flags.compact || flags.hovered; }
    static bool favoriteShown(const MusicTrackCardFlags& flags) { return controlsShown(flags) || flags.isFavorite; }
    static bool moreShown(const MusicTrackCardFlags& flags) { return controlsShown(flags) && flags.hasMenu; }
    static bool playShown(const MusicTrackCardFlags& flags) { return flags.hovered || (flags.isCurrent && flags.isPlaying); }

    static QRectF coverRect(const QRectF& cell) { return {cell.topLeft(), QSizeF(cell.width(), cell.width())}; }
    static QRectF favoriteRect(const QRectF& cell);
    static QRectF moreRect(const QRectF& cell);
    static QRectF playRect(const QRectF& cell);
    // The part under `pos` (both in the cell's coordinate space); hidden controls are never hit.
    static Part partAt(const QRectF& cell, const QPointF& pos, const MusicTrackCardFlags& flags);

    // `cover`: the cover already cut to the cover square (see `roundedCover`), or none.
    static void paint(QPainter& painter, const QRectF& cell, const MusicTrack& track, const MusicTrackCardFlags& flags,
                      const QImage* cover, const MusicTrackCaption& caption, const ui::NasColorScheme& colors,
                      const MusicTrackCardFonts& fonts);
    static MusicTrackCaption caption(const MusicTrack& track, int width, bool isCurrent, const MusicTrackCardFonts& fonts);
    // A cover scaled to fill a square of `side` pixels and cut to its rounded corners.
    static QImage roundedCover(const QImage& image, int side, qreal devicePixelRatio);
};

}  // namespace nas::music
