/*
 * Paints a row of rounded bars whose heights follow a sine wave moving from left to right. A
 * looping animation writes its value, 0 to 1, into _t and asks for a repaint; paintEvent passes _t
 * to barsAt, which holds all the geometry and keeps no state. The ShownWatch callback starts and
 * stops the loop, so callers have nothing to start.
 */
#include "features/music/shell/compat/ui/wave_spinner.h"

#include "nas_ui/scope/shown_watch.h"

#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace nas::music {

WaveSpinner::WaveSpinner(QColor color, int size, int barCount, QWidget* parent)
    : QWidget(parent), _color(color), _size(size), _barCount(std::max(1, barCount)), _animation(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("musicWaveSpinner"));
    setFixedSize(size, size);
    _animation->setStartValue(0.0);
    _animation->setEndValue(1.0);
    _animation->setDuration(kPeriodMs);
    _animation->setLoopCount(-1);
    connect(_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        _t = value.toDouble();
        update();
    });
    // The animation runs only while the spinner is on screen.
    new ui::ShownWatch(this, [this](bool shown) { shown ? _animation->start() : _animation->stop(); }, ui::ShownWatch::Clipping::counts);
}

WaveSpinner::~WaveSpinner() { _animation->stop(); }

bool WaveSpinner::running() const { return _animation->state() == QAbstractAnimation::Running; }

std::vector<QRectF> WaveSpinner::barsAt(double t, double size, int barCount) {
    const int n = std::max(1, barCount);
    const double gap = 0.12 * size;
    const double width = (size - gap * (n - 1)) / n;
    std::vector<QRectF> bars;
    bars.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i) {
        // Each bar trails its left neighbour by 0.7 radians, and the sine is moved from -1..1 to
        // 0..1. Bar 0 is at full size at t = 0.25 and at a quarter of it at t = 0.75. t = 0 and t
        // = 1 give the same phase, so the loop restarts without a jump.
        const double wave = (std::sin(2 * std::numbers::pi * t - 0.7 * i) + 1) / 2;
        const double height = size * (0.25 + 0.75 * wave);
        bars.emplace_back(i * (width + gap), (size - height) / 2, width, height);
    }
    return bars;
}

void WaveSpinner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(_color);
    for (const QRectF& bar : barsAt(_t, _size, _barCount)) painter.drawRoundedRect(bar, bar.width() / 2, bar.width() / 2);
}

}  // namespace nas::music
