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

// The 2-pixel keyboard focus ring.
void paintFocusRing(QPainter& painter, const QRectF& box, double radius, const QColor& color);

}  // namespace nas::ui
