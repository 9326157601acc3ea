/*
 * Leaves its background to a callback, which gets the widget's rectangle and the hover flag with
 * its eased progress; without a callback nothing is painted.
 */
#include "nas_ui/surfaces/nas_hover_builder.h"

#include <QPainter>

namespace nas::ui {

NasHoverBuilder::NasHoverBuilder(Painter paint, Callback onTap, QWidget* parent)
    : NasHoverable(parent), paint_(std::move(paint)) {
    setFocusRingRadius(8);
    setOnTap(std::move(onTap));
}

void NasHoverBuilder::paintEvent(QPaintEvent*) {
    if (!paint_) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paint_(painter, *this, QRectF(rect()), {hovered(), hoverProgress()});
}

}  // namespace nas::ui

#include "moc_nas_hover_builder.cpp"
