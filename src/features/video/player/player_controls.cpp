/*
 * Paints the player's icon buttons and seek bar, formats times and places the volume panel. The
 * seek bar takes its position, length and loaded end through setTimeline() and answers pointer
 * input with seekRequested(). While a drag lasts it ignores setTimeline(), so the value under the
 * pointer is the one shown. valueAt() and xOf() convert between pixels and milliseconds over the
 * same track(), so a change to one needs the matching change in the other.
 */
#include "features/video/player/player_controls.h"

#include "nas_ui/paint/plain_text.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace nas {

namespace {
constexpr int kPanelWidth = 76, kPanelHeight = 224;
const QColor kWhite(255, 255, 255);
}  // namespace

QString formatPlayerTime(qint64 ms) {
    if (ms < 0) return QStringLiteral("--:--");
    // Integer division drops what is below a second: 3725900 ms gives h = 1, m = 62 - 60 = 2, s =
    // 3725 - 3720 = 5, shown as "1:02:05".
    const qint64 h = ms / 3600000, m = ms / 60000 - 60 * h, s = ms / 1000 - 60 * (ms / 60000);
    const QString mm = QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')), ss = QStringLiteral("%1").arg(s, 2, 10, QLatin1Char('0'));
    return h < 1 ? mm + QLatin1Char(':') + ss : QString::number(h) + QLatin1Char(':') + mm + QLatin1Char(':') + ss;
}

QPoint volumePanelOrigin(const QRect& button, const QSize& overlay) {
    // For a 36 px button at x = 700 in an overlay 740 px wide this gives 700 + 18 - 38 = 680. The
    // panel would then end at 756, past 732, so the next line moves it to 740 - 76 - 8 = 656.
    int left = std::max(8, button.x() + button.width() / 2 - kPanelWidth / 2);
    if (left + kPanelWidth > overlay.width() - 8) left = overlay.width() - kPanelWidth - 8;
    const int top = std::max(8, button.y() - kPanelHeight - 10);
    return {left, top};
}

PlayerIconButton::PlayerIconButton(ui::NasIcon icon, const QString& tooltip, QWidget* parent, int glyph)
    : QToolButton(parent), _icon(icon), _size(glyph) {
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    // Without focus a click leaves the keyboard with the page, whose own shortcuts go on working.
    setFocusPolicy(Qt::NoFocus);
    setMinimumSize(36, 36);
    ui::setPlainToolTip(this, tooltip);
}

void PlayerIconButton::setGlyph(ui::NasIcon icon) {
    // Callers may set the same glyph on each refresh; without a change there is no repaint.
    if (icon == _icon) return;
    _icon = icon;
    update();
}

void PlayerIconButton::setActive(bool active) {
    if (active == _active) return;
    _active = active;
    update();
}

void PlayerIconButton::setBacked(bool backed) {
    // A 20 px glyph gets a 36 px disc, a 52 px one 68 px.
    _backed = backed;
    // Room around the glyph for the disc's rim.
    if (backed) setMinimumSize(_size + 16, _size + 16);
    update();
}

// For a 20 px glyph this is 23 px, so the 36 px minimum set in the constructor decides the size in
// a layout.
QSize PlayerIconButton::sizeHint() const { return QSize(_size + kGlyphMargin, _size + kGlyphMargin); }
QSize PlayerIconButton::minimumSizeHint() const { return sizeHint(); }

// Only the glyph (on its disc when backed): no frame, no hover or pressed shade. The glyph is painted from the
// icons' shared cache, so that a page of these buttons makes no picture of its own for each.
void PlayerIconButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (_backed) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 115));
        const int diameter = std::min(width(), height());
        painter.drawEllipse(QRectF((width() - diameter) / 2.0, (height() - diameter) / 2.0, diameter, diameter));
    }
    // Set after the disc is painted, so that a disabled button fades its glyph and keeps its disc
    // at full strength.
    if (!isEnabled()) painter.setOpacity(0.38);
    const QRect glyph((width() - _size) / 2, (height() - _size) / 2, _size, _size);
    ui::paintIcon(painter, _icon, glyph, _active ? palette().color(QPalette::Highlight) : kWhite);
}

void paintLoadedTrack(QPainter& painter, const QRectF& track, std::optional<double> loadedX, double thumbX) {
    // Written as negated comparisons so that a NaN edge is turned away too. It also gives
    // std::clamp below the ordered bounds it requires.
    if (!(track.left() < track.right()) || !(track.top() < track.bottom())) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const double y = track.center().y();
    painter.setBrush(QColor(255, 255, 255, 61));
    painter.drawRoundedRect(QRectF(track.left(), y - 2, track.width(), 4), 2, 2);
    auto segment = [&](double from, double to, double thickness, const QColor& colour) {
        const double x = std::min(from, to), length = std::abs(to - from);
        if (!(length > 0)) return;
        painter.setBrush(colour);
        painter.drawRoundedRect(QRectF(x, y - thickness / 2, length, thickness), thickness / 2, thickness / 2);
    };
    auto clampX = [&](double x) { return std::clamp(x, track.left(), track.right()); };
    // The loaded range goes down first and the played range covers its left part, both starting at
    // the track's left end.
    if (loadedX) segment(track.left(), clampX(*loadedX), 8, QColor(255, 255, 255, 138));
    segment(track.left(), clampX(thumbX), 8, kWhite);
    painter.restore();
}

PlayerProgressBar::PlayerProgressBar(QWidget* parent) : QWidget(parent) {
    setMinimumHeight(24);
    setCursor(Qt::PointingHandCursor);
}

void PlayerProgressBar::setTimeline(qint64 positionMs, qint64 durationMs, std::optional<qint64> loadedMs) {
    if (_dragging) return;  // the thumb follows the pointer until it is let go
    if (durationMs < 1) {
        // A length of 1 keeps the division in xOf() defined while the real length is unknown.
        _max = 1;
        _value = 0;
        _loaded.reset();
    } else {
        _max = durationMs;
        _value = std::clamp<qint64>(positionMs, 0, durationMs);
        // The loaded end is not drawn behind the thumb: with the position at 60000 and a loaded
        // end of 50000, 60000 is kept.
        _loaded = loadedMs ? std::optional<qint64>(std::clamp<qint64>(*loadedMs, _value, durationMs)) : std::nullopt;
    }
    setEnabled(durationMs >= 1);
    update();
}

// The 8 px left free at each end hold the thumb, whose radius is 6, when it stands at the first or
// last millisecond.
QRectF PlayerProgressBar::track() const { return QRectF(8, height() / 2.0 - 2, std::max(0, width() - 16), 4); }

qint64 PlayerProgressBar::valueAt(double x) const {
    const QRectF t = track();
    // In a bar 216 px wide the track is 200 px, so x = 108 gives (108 - 8) / 200 = 0.5, and with a
    // length of 600000 the value 300000. A pointer beyond either end gives that end.
    const double fraction = t.width() > 0 ? std::clamp((x - t.left()) / t.width(), 0.0, 1.0) : 0.0;
    return qint64(std::llround(fraction * double(_max)));
}

double PlayerProgressBar::xOf(qint64 ms) const {
    const QRectF t = track();
    return t.left() + t.width() * (_max > 0 ? double(ms) / double(_max) : 0.0);
}

void PlayerProgressBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const double thumb = xOf(_value);
    paintLoadedTrack(painter, track(), _loaded ? std::optional<double>(xOf(*_loaded)) : std::nullopt, thumb);
    if (!isEnabled()) return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kWhite);
    painter.drawEllipse(QPointF(thumb, height() / 2.0), 6, 6);
}

// The thumb jumps to the pointer at once, so a plain click seeks without any movement.
void PlayerProgressBar::mousePressEvent(QMouseEvent* event) {
    if (!isEnabled() || event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    _dragging = true;
    _value = valueAt(event->position().x());
    update();
    emit seekRequested(_value, false);
}

void PlayerProgressBar::mouseMoveEvent(QMouseEvent* event) {
    if (!_dragging) return QWidget::mouseMoveEvent(event);
    _value = valueAt(event->position().x());
    update();
    emit seekRequested(_value, false);
}

void PlayerProgressBar::mouseReleaseEvent(QMouseEvent* event) {
    if (!_dragging) return QWidget::mouseReleaseEvent(event);
    // Cleared before the signal goes out, so that a setTimeline() call made by a receiver is
    // taken.
    _dragging = false;
    _value = valueAt(event->position().x());
    update();
    emit seekRequested(_value, true);
}

}  // namespace nas

#include "moc_player_controls.cpp"
