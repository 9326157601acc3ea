/*
 * A checkable button supplies the state, the toggling and the keyboard handling; this code reports
 * clicks and paints the result. Painting reads the checked, enabled and focus states afresh each
 * time, so no drawing state is stored.
 */
#include "nas_ui/inputs/nas_switch.h"

#include "nas_ui/paint/color_math.h"
#include "nas_ui/theme/style_scope.h"

#include <QPainter>

namespace nas::ui {

NasSwitch::NasSwitch(bool on, std::function<void(bool)> onChanged, QWidget* parent)
    : QAbstractButton(parent), onChanged_(std::move(onChanged)) {
    setCheckable(true);
    setChecked(on);
    setCursor(Qt::PointingHandCursor);
    // Tab reaches the switch but a mouse click does not give it the focus, so clicking alone does
    // not bring up the ring.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [this](bool checked) {
        if (onChanged_) onChanged_(checked);
    });
}

void NasSwitch::paintEvent(QPaintEvent*) {
    const NasColorScheme& c = nasTheme(this).colors;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(2, 4, -2, -4);
    const bool on = isChecked();
    QColor fill = on ? c.primary : withOpacity(c.onSurface, 0.12);
    QColor border = on ? c.primary : c.outlineVariantResolved();
    QColor thumb = on ? c.onPrimary : c.onSurfaceVariantOrOnSurface();
    if (!isEnabled()) {
        fill = withOpacity(fill, 0.38);
        border = withOpacity(border, 0.38);
        thumb = withOpacity(thumb, 0.38);
    }
    painter.setPen(QPen(border, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    // At the hinted 40x24 the track is 36x16 and the thumb 10 across, 3 pixels in from the track's
    // edge: its left is at 5 when off and at 25 when on.
    const double size = track.height() - 6;
    const double x = on ? track.right() - 3 - size : track.left() + 3;
    painter.setPen(Qt::NoPen);
    painter.setBrush(thumb);
    painter.drawEllipse(QRectF(x, track.top() + 3, size, size));
    if (hasFocus()) {
        // The 2-pixel pen is centred one pixel outside the track, so it just fits the margin left
        // at the sides.
        painter.setPen(QPen(withOpacity(c.primary, 0.6), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(track.adjusted(-1, -1, 1, 1), track.height() / 2 + 1, track.height() / 2 + 1);
    }
}

}  // namespace nas::ui

#include "moc_nas_switch.cpp"
