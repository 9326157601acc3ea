/*
 * Shows and changes the playing position with a slider that thickens under the pointer and a time
 * bubble that floats above it. Player times, drag callbacks and frames of the growing animation
 * all end in _sync, which works out the value, restyles the slider, and then sizes and places the
 * bubble. Hovering and dragging are kept as separate flags, and _animateTo moves thickness and
 * bubble opacity together towards open or closed. The bubble may belong to another widget, so its
 * lifetime and coordinates are handled apart from the bar's.
 */
#include "features/music/player_views/stage/hover_seek_bar.h"

#include "features/music/player_views/dock/music_slider.h"
#include "features/music/shell/compat/music_list_item.h"
#include "nas_ui/paint/color_math.h"
#include "nas_ui/theme/nas_theme.h"
#include "nas_ui/theme/style_scope.h"

#include <QEnterEvent>
#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace nas::music {
namespace {

// The time over the bar: white, bold, on a dark rounded box.
class TimeBubble : public QWidget {
public:
    explicit TimeBubble(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("musicSeekBubble"));
        // The bubble lies over its host's other content, so mouse events must pass through to what
        // is beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        QFont f = font();
        f.setPixelSize(16);
        f.setBold(true);
        setFont(f);
    }
    void setText(const QString& text) {
        _text = text;
        const QFontMetricsF metrics(font());
        // Leaves 16 at either side and 8 above and below; rounding up keeps the last fraction of a
        // pixel of text inside. The size changes with the text, so the bubble has to be placed
        // again afterwards.
        resize(int(std::ceil(metrics.horizontalAdvance(_text))) + 32, int(std::ceil(metrics.height())) + 16);
        update();
    }
    const QString& text() const { return _text; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ui::withOpacity(Qt::black, 0.55));
        painter.drawRoundedRect(rect(), 18, 18);
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter, _text);
    }

private:
    QString _text;
};

}  // namespace

MusicFullScreenHoverSeekBar::MusicFullScreenHoverSeekBar(std::function<void(Micros)> onSeek, QWidget* bubbleHost, QWidget* parent)
    : QWidget(parent), _onSeek(std::move(onSeek)), _grow(new QVariantAnimation(this)), _fade(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("musicStageSeekBar"));
    setFixedHeight(kHeight);
    setAttribute(Qt::WA_Hover);
    _slider = new MusicSlider(Qt::Horizontal, this);
    _slider->setObjectName(QStringLiteral("musicStageSeekSlider"));
    _bubble = new TimeBubble(bubbleHost ? bubbleHost : this);
    auto* opacity = new QGraphicsOpacityEffect(_bubble);
    // The bubble stays shown throughout and is made invisible by opacity alone. The effect belongs
    // to the bubble once it is set on it.
    opacity->setOpacity(0);
    _bubble->setGraphicsEffect(opacity);
    _bubble->show();
    _grow->setDuration(140);
    _grow->setEasingCurve(QEasingCurve::OutCubic);
    connect(_grow, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        _factor = v.toDouble();
        _sync();
    });
    _fade->setDuration(120);
    _fade->setEasingCurve(QEasingCurve::OutCubic);
    connect(_fade, &QVariantAnimation::valueChanged, this, [opacity](const QVariant& v) { opacity->setOpacity(v.toDouble()); });
    // Slider and bubble must both exist by now, as _sync uses them unchecked.
    _sync();
}

MusicFullScreenHoverSeekBar::~MusicFullScreenHoverSeekBar() {
    // A bubble under another host is not deleted with the bar's children. If the host went first,
    // the QPointer is null and nothing is deleted twice.
    if (_bubble && _bubble->parent() != this) delete _bubble;
}

double MusicFullScreenHoverSeekBar::bubbleLeft(double fraction, double barWidth, double bubbleWidth) {
    // Without this, the clamp below would get an upper bound under its lower one, which std::clamp
    // does not allow.
    if (bubbleWidth >= barWidth) return 0;
    // Centres the bubble on the value but keeps it within the bar. For a bar of 400 and a bubble
    // of 100, fraction 0.5 gives 150, 0.1 gives 0 and 0.95 gives 300.
    return std::clamp(std::clamp(fraction, 0.0, 1.0) * barWidth - bubbleWidth / 2, 0.0, barWidth - bubbleWidth);
}

void MusicFullScreenHoverSeekBar::setTimes(Micros position, Micros duration) {
    _position = position;
    _duration = duration;
    _sync();
}

QString MusicFullScreenHoverSeekBar::bubbleText() const { return static_cast<TimeBubble*>(_bubble.data())->text(); }

void MusicFullScreenHoverSeekBar::_sync() {
    const qint64 durationUs = _duration.count();
    const double value = MusicSeekBarMath::valueMs(_position.count(), durationUs, _dragging, _dragValue);
    const auto& theme = ui::nasTheme(this);
    _slider->setLook({trackHeight(), thumbRadius(), 10 + 4 * _factor, true, std::nullopt, ui::withOpacity(theme.dividerColor, 0.42)});
    _slider->setRange(MusicSeekBarMath::maxMs(durationUs));
    // A slider being held keeps its own value, so position updates from the player do not pull the
    // thumb away.
    if (!_slider->held()) _slider->setValue(value);
    const bool enabled = MusicSeekBarMath::isSeekEnabled(durationUs);
    // The callbacks are replaced only when seeking becomes possible or impossible. They call _sync
    // themselves, so setting them on each pass would replace them from inside their own call.
    if (enabled != _slider->movable()) {
        if (enabled) {
            const auto hold = [this](double v) {
                _dragging = true;
                _dragValue = v;
                _animateTo(true);
                _sync();
            };
            _slider->setCallbacks(hold, hold, [this](double v) {
                // Cleared before active() is asked, so the bar stays open after the release just
                // when the pointer is still over it. The seek comes last, once the bar's own state
                // is settled.
                _dragging = false;
                _dragValue = v;
                _animateTo(active());
                _sync();
                if (_onSeek) _onSeek(Micros(MusicSeekBarMath::fromMs(v)));
            });
        } else {
            _slider->setCallbacks({}, {}, {});
        }
    }
    static_cast<TimeBubble*>(_bubble.data())->setText(MusicTimeText::pair(MusicSeekBarMath::fromMs(value), durationUs));
    _placeBubble();
}

void MusicFullScreenHoverSeekBar::_animateTo(bool on) {
    const double target = on ? 1.0 : 0.0;
    // A run already heading for this target is left alone, since dragging calls this for each
    // reported value. Otherwise it starts from the present factor: leaving at 0.6 shrinks from 0.6
    // without a jump.
    if (_grow->endValue().toDouble() != target || _grow->state() != QAbstractAnimation::Running) {
        _grow->stop();
        _grow->setStartValue(_factor);
        _grow->setEndValue(target);
        _grow->start();
    }
    auto* opacity = static_cast<QGraphicsOpacityEffect*>(_bubble->graphicsEffect());
    _fade->stop();
    _fade->setStartValue(opacity->opacity());
    _fade->setEndValue(target);
    _fade->start();
}

void MusicFullScreenHoverSeekBar::_placeBubble() {
    if (!_bubble) return;
    const double max = MusicSeekBarMath::maxMs(_duration.count());
    const double value = _slider->value();
    // An unknown or zero duration puts the bubble at the left end instead of dividing by zero.
    const double fraction = max > 0 ? value / max : 0;
    const double left = bubbleLeft(fraction, width(), _bubble->width());
    QWidget* host = _bubble->parentWidget();
    // Until the bar is laid into its host there is nowhere to float.
    if (host != this && !host->isAncestorOf(this)) return;
    // mapTo needs a host that is an ancestor of the bar, which the check above ensures.
    const QPoint origin = host == this ? QPoint(0, 0) : mapTo(host, QPoint(0, 0));
    _bubble->move(origin.x() + int(left), origin.y() - _bubble->height() - 10);
    _bubble->raise();
}

void MusicFullScreenHoverSeekBar::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    _hovering = true;
    // The bar gets no move event when a widget further up moves, so the place is worked out afresh
    // on entering.
    _placeBubble();
    _animateTo(true);
}

void MusicFullScreenHoverSeekBar::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    _hovering = false;
    // Leaving during a drag keeps the bar thick and the bubble visible; the release closes them.
    _animateTo(_dragging);
}

void MusicFullScreenHoverSeekBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _slider->setGeometry(rect());
    _placeBubble();
}

void MusicFullScreenHoverSeekBar::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    _placeBubble();
}

}  // namespace nas::music

#include "moc_hover_seek_bar.cpp"
