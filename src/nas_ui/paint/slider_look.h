#pragma once

#include <QColor>
#include <QPalette>
#include <QRect>

class QPainter;
class QStyleOptionSlider;

namespace nas::ui::slider_look {

// The kit's slider, for every QSlider through the application's style: a thin track that reads at 3:1 against the
// ground it stands on, filled in the accent colour from its start up to the handle, and a round handle whose square
// (what the pointer and a finger hit) is 24 px across the track and along it. Marks, when the slider has them, are
// short lines in the track's colour at its edges.
inline constexpr int kHandle = 24;
inline constexpr int kTrack = 4;
inline constexpr int kDisc = 18;
inline constexpr int kTickSpace = 5;  // what a slider gives each side with marks, beyond its thickness
inline constexpr int kTickLength = 4;

QRect grooveRect(const QStyleOptionSlider& option);
QRect handleRect(const QStyleOptionSlider& option);

// The text colour eased towards the ground (the palette's window) as far as it still reads there at 3:1, aimed a
// little above for the smoothing of rounded edges: the track, and the edges of the check and radio marks.
QColor edgeColor(const QPalette& palette);
// The unfilled track: edgeColor(), also reading on a panel's colour; the filled part: the accent colour, stepped
// until it reads at 3:1 on the ground.
QColor trackColor(const QPalette& palette);
QColor fillColor(const QPalette& palette);

void paint(const QStyleOptionSlider& option, QPainter* painter);

}  // namespace nas::ui::slider_look
