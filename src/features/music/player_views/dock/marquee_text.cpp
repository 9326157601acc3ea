/*
 * Shows one line of text, elided or at rest when it fits and scrolling when it does not. _relayout
 * decides which after a change of text, width or font, and _start and _step then keep a chain of
 * single-shot timers going. Each timer carries the generation it was started under, so raising
 * `_generation` makes the older ones end without effect.
 */
#include "features/music/player_views/dock/marquee_text.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QTimer>
#include <QVariantAnimation>

#include <cmath>

namespace nas::music {

MusicPlayCtrlBottomMarqueeText::MusicPlayCtrlBottomMarqueeText(QWidget* parent) : QWidget(parent), _scroll(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("musicMarqueeText"));
    // The text's length must not dictate the width, or nothing would ever overflow.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    _scroll->setEasingCurve(QEasingCurve::Linear);
    connect(_scroll, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { _setOffset(v.toDouble()); });
}

void MusicPlayCtrlBottomMarqueeText::setText(const QString& text) {
    if (text == _text) return;
    _text = text;
    updateGeometry();
    _relayout();
}

double MusicPlayCtrlBottomMarqueeText::measureTextWidth() const { return QFontMetricsF(font()).horizontalAdvance(_text); }

QSize MusicPlayCtrlBottomMarqueeText::sizeHint() const {
    return {int(std::ceil(measureTextWidth())), int(std::ceil(QFontMetricsF(font()).height()))};
}

QSize MusicPlayCtrlBottomMarqueeText::minimumSizeHint() const { return {0, sizeHint().height()}; }

double MusicPlayCtrlBottomMarqueeText::_extent() const { return std::max(0.0, measureTextWidth() - width()); }

bool MusicPlayCtrlBottomMarqueeText::_current(int generation) const { return isVisible() && generation == _generation; }

void MusicPlayCtrlBottomMarqueeText::_setOffset(double offset) {
    _offset = offset;
    update();
}

void MusicPlayCtrlBottomMarqueeText::_relayout() {
    const double w = width();
    if (w <= 0) {
        _overflows = false;
        update();
        return;
    }
    const double t = measureTextWidth();
    const bool textChanged = _text != _lastText;
    const bool widthChanged = std::abs(_lastWidth - w) > 0.5;
    _lastText = _text;
    _lastWidth = w;
    // The 2 px of slack keep a text that barely misses the width from scrolling; it is elided
    // instead.
    _overflows = t > w + 2;
    if (_overflows) {
        if (textChanged || widthChanged) {
            _scroll->stop();
            _setOffset(0);
            // A running chain is kept: its next _step measures the new extent. Starting another
            // would leave two chains moving the same offset.
            if (!_running) {
                const int generation = ++_generation;
                QTimer::singleShot(0, this, [this, generation] {
                    if (!_current(generation)) return;
                    _setOffset(0);
                    _start(generation);
                });
            }
        }
    } else if (_running || textChanged || widthChanged) {
        // Cancels the timers still pending, which would otherwise restart the scroll.
        ++_generation;
        _running = false;
        _scroll->stop();
        _setOffset(0);
    }
    update();
}

void MusicPlayCtrlBottomMarqueeText::_start(int generation) {
    _running = true;
    QTimer::singleShot(600, this, [this, generation] { _step(generation); });
}

// One pass: scroll to the end at about 36 px a second, rest, jump back, rest, again.
void MusicPlayCtrlBottomMarqueeText::_step(int generation) {
    const double extent = _extent();
    if (!_current(generation) || extent <= 0) {
        // The text fits by now, so the flag is released and a later _relayout can start a new
        // chain. An outdated timer leaves it alone, as it may belong to a newer chain.
        if (_current(generation)) _running = false;
        return;
    }
    _scroll->stop();
    _scroll->setStartValue(_offset);
    _scroll->setEndValue(extent);
    // 28 ms a pixel: a 300 px text in a 200 px widget has an extent of 100 and takes 2800 ms.
    _scroll->setDuration(int(std::lround(extent)) * 28);
    _scroll->start();
    // Timed apart from the animation, so the chain goes on even when _relayout stops the animation
    // midway.
    QTimer::singleShot(_scroll->duration(), this, [this, generation] {
        if (!_current(generation)) return;
        QTimer::singleShot(500, this, [this, generation] {
            if (!_current(generation)) return;
            _setOffset(0);
            QTimer::singleShot(300, this, [this, generation] { _step(generation); });
        });
    });
}

void MusicPlayCtrlBottomMarqueeText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setClipRect(rect());
    painter.setPen(palette().color(QPalette::WindowText));
    const QFontMetricsF metrics(font());
    // Centres the line vertically: height 30, line height 20 and ascent 15 put the baseline at 20.
    const double baseline = (height() - metrics.height()) / 2 + metrics.ascent();
    if (_overflows)
        painter.drawText(QPointF(-_offset, baseline), _text);
    else
        painter.drawText(QPointF(0, baseline), metrics.elidedText(_text, Qt::ElideRight, width()));
}

void MusicPlayCtrlBottomMarqueeText::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _relayout();
}

void MusicPlayCtrlBottomMarqueeText::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // Neither text nor width has changed, so an impossible last width makes _relayout see a
        // change and start from offset 0.
        _lastWidth = -1;
        updateGeometry();
        _relayout();
    }
}

}  // namespace nas::music

#include "moc_marquee_text.cpp"
