#pragma once

#include "nas_ui/theme/style_spec.h"

#include <QColor>
#include <QMarginsF>
#include <QRectF>

#include <vector>

class QPainter;

namespace nas::ui {

// Room a widget reserves around its box so that `shadows` are not cut off.
QMarginsF shadowMargins(const std::vector<NasShadow>& shadows);

// Soft shadows of a rounded box (cached blurred masks).
void paintShadows(QPainter& painter, const QRectF& box, double radius, const std::vector<NasShadow>& shadows);

// Rounded box with a fill and a 1-pixel border drawn inside its edge.
void paintRoundedBox(QPainter& painter, const QRectF& box, double radius, const QColor& fill, const QColor& border);

// Rounded box filled edge to edge, without a border (a circle when the radius is half the side).
void fillRoundedRect(QPainter& painter, const QRectF& box, double radius, const QColor& fill);

// What a control's keyboard focus ring is drawn against: the control's own fill (transparent when it has none) as it
// is painted over whatever it stands on, and the colour of its words or icon.
struct FocusRingOn {
    QColor fill = Qt::transparent;
    QColor ink;
};

// The 2-pixel keyboard focus ring of a control in `box`, standing out at 3:1 from the pixels next to it in the scheme
// `colors`: at the box's edge in the scheme's primary where that stands out from the fill and from every ground of the
// scheme (a text button, a chip, a card); otherwise, on a fill the primary does not stand out from (a filled button,
// a danger answer), 2 pixels inside the edge in the colour of the words, which the fill was chosen to carry.
void paintFocusRing(QPainter& painter, const QRectF& box, double radius, const NasColorScheme& colors, const FocusRingOn& on = {});

}  // namespace nas::ui
