#pragma once

// Where the marks over a card's art stand: the watched badge at the top left, the chips and flags of the top right
// corner, the "more" button, the heart and the pills along the foot. Every mark keeps a few pixels from the others
// or moves down to a line of its own. The "more" button keeps the top right corner on every card (one place across
// a grid) and the corner's lines go under it; on a card too narrow for the unwatched pill's words beside the button
// the pill is a disc. The corner's chips and flags wrap onto as many lines as they need; on a card too small
// for every mark the pills keep to one line, then the chips grow smaller, and only then are chips left out. The
// badge, the buttons, the score and the format flags stay.

#include "nas_core/api/models/video_items.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

class QPainter;

namespace nas {

// One of the pills along the foot of the art: the score, the code, the best rank.
struct VideoPosterPill {
    QRectF box;
    QString text;
    QColor color;
    bool rank = false;  // the pill whose tooltip tells the three ranks
};

// A chip or flag of the corner, placed.
struct VideoPosterChip {
    QRectF box;
    QString text;
    QColor fill;
    QFont font;
    double scale = 1;
    double radius = 4;
    bool flag = false;  // a flag ("DV", "Atmos"), not one of the coloured chips
};

struct VideoPosterMarks {
    std::optional<QRectF> badge;  // the watched badge (films only)
    bool compactBadge = false;    // the unwatched pill drawn as a disc without its words
    std::vector<VideoPosterChip> chips;
    std::optional<QRectF> more;
    std::optional<QRectF> heart;
    std::vector<VideoPosterPill> pills;
};

// The marks of `item` over `art`; `withMore`: the card has a "more" button.
VideoPosterMarks placeVideoPosterMarks(const QRectF& art, const VideoItem& item, bool withMore, const QFont& base);

// Paints the badge, the corner's chips and flags and the pills (the round buttons are the card's).
void paintVideoPosterMarks(QPainter& painter, const VideoPosterMarks& marks, const VideoItem& item, const QFont& base);

}  // namespace nas
