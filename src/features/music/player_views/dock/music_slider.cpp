/*
 * Draws a horizontal or vertical slider and turns mouse positions into values from 0 to the
 * maximum. Painting and valueAt share the same inset and length, so the thumb lies under the
 * pointer that set it; a change to one needs the same change in the other. A left press takes
 * hold, moves report through the change callback, and the release reports once through the end
 * callback.
 */
#include "features/music/player_views/dock/music_slider.h"

#include "nas_ui/paint/color_math.h"
#include "nas_ui/theme/style_scope.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace nas::music {

MusicSlider::MusicSlider(Qt::Orientation orientation, QWidget* parent) : QWidget(parent), _orientation(orientation) {
    setAttribute(Qt::WA_Hover);
}

void MusicSlider::setLook(const Look& look) {
    // The radii decide the thickness in sizeHint, so the layout has to ask again.
    _look = look;
    updateGeometry();
    update();
}

void MusicSlider::setRange(double maximum) {
    // A negative maximum becomes 0, for which both the painted fraction and valueAt give 0 instead
    // of dividing by it.
    _max = std::max(0.0, maximum);
    update();
}

void MusicSlider::setValue(double value) {
    // Stored as given; only painting clamps it, so value() can lie beyond the maximum.
    _value = value;
    update();
}

void MusicSlider::setCallbacks(Callback onChangeStart, Callback onChanged, Callback onChangeEnd) {
    _onChangeStart = std::move(onChangeStart);
    _onChanged = std::move(onChanged);
    _onChangeEnd = std::move(onChangeEnd);
    // The middle callback alone decides whether the slider can be moved; the other two may be
    // empty.
    setCursor(_onChanged ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

QSize MusicSlider::sizeHint() const {
    const int thick = int(std::ceil(2 * std::max(_look.overlayRadius, _look.thumbRadius)));
    return _orientation == Qt::Horizontal ? QSize(120, thick) : QSize(thick, 120);
}

// Room for the larger of thumb and halo at both ends, so neither is cut off at 0 or at the
// maximum.
double MusicSlider::inset() const { return _look.fullWidthTrack ? 0 : std::max(_look.thumbRadius, _look.overlayRadius); }

// With a length of 220, an inset of 10 and a maximum of 1000, 200 pixels are usable. Horizontally
// x = 60 gives 50 / 200, so 250; vertically y = 60 gives (220 - 10 - 60) / 200, so 750. Points
// beyond the ends clamp to 0 or the maximum.
double MusicSlider::valueAt(const QPointF& point) const {
    const bool across = _orientation == Qt::Horizontal;
    const double length = (across ? width() : height()) - 2 * inset();
    if (length <= 0 || _max <= 0) return 0;
    // Up is more on a vertical slider.
    const double along = across ? point.x() - inset() : height() - inset() - point.y();
    return std::clamp(along / length, 0.0, 1.0) * _max;
}

void MusicSlider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto& colours = ui::nasTheme(this).colors;
    const QColor active = _look.activeColour.value_or(colours.primary);
    const QColor inactive = _look.inactiveColour.value_or(ui::withOpacity(colours.onSurface, 0.2));
    const bool across = _orientation == Qt::Horizontal;
    const double length = (across ? width() : height()) - 2 * inset();
    const double fraction = _max > 0 ? std::clamp(_value / _max, 0.0, 1.0) : 0;
    const double t = _look.trackHeight;
    const double radius = _look.fullWidthTrack ? 0 : t / 2;
    QRectF track, filled;
    QPointF thumb;
    if (across) {
        const double y = (height() - t) / 2;
        track = QRectF(inset(), y, length, t);
        filled = QRectF(inset(), y, length * fraction, t);
        thumb = QPointF(inset() + length * fraction, height() / 2.0);
    } else {
        const double x = (width() - t) / 2;
        track = QRectF(x, inset(), t, length);
        // The filled part hangs from the thumb down to the bottom end: at fraction 0.75 with
        // length 200 and inset 10 it starts at y = 60.
        filled = QRectF(x, inset() + length * (1 - fraction), t, length * fraction);
        thumb = QPointF(width() / 2.0, inset() + length * (1 - fraction));
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(isEnabled() && movable() ? inactive : ui::withOpacity(inactive, inactive.alphaF() * 0.6));
    painter.drawRoundedRect(track, radius, radius);
    painter.setBrush(active);
    painter.drawRoundedRect(filled, radius, radius);
    if (_held) {
        painter.setBrush(ui::withOpacity(active, 0.12));
        painter.drawEllipse(thumb, _look.overlayRadius, _look.overlayRadius);
    }
    if (_look.thumbRadius > 0) {
        painter.setBrush(active);
        painter.drawEllipse(thumb, _look.thumbRadius, _look.thumbRadius);
    }
}

void MusicSlider::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !movable() || !isEnabled()) return QWidget::mousePressEvent(event);
    _held = true;
    _value = valueAt(event->position());
    if (_onChangeStart) _onChangeStart(_value);
    // Called without a test, since movable() above has already required it.
    _onChanged(_value);
    update();
}

void MusicSlider::mouseMoveEvent(QMouseEvent* event) {
    if (!_held) return QWidget::mouseMoveEvent(event);
    _value = valueAt(event->position());
    _onChanged(_value);
    update();
}

void MusicSlider::mouseReleaseEvent(QMouseEvent* event) {
    if (!_held) return QWidget::mouseReleaseEvent(event);
    // Let go before the callback runs, so a handler that checks held(), as the seek bar does, may
    // set the value again.
    _held = false;
    _value = valueAt(event->position());
    if (_onChangeEnd) _onChangeEnd(_value);
    update();
}

}  // namespace nas::music

#include "moc_music_slider.cpp"
