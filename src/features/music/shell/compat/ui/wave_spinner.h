#pragma once

#include <QColor>
#include <QRectF>
#include <QWidget>

#include <vector>

class QVariantAnimation;

namespace nas::music {

// The music area's loading mark: bars that rise and fall in a wave, filling a square box edge to edge.
class WaveSpinner : public QWidget {
public:
    static constexpr int kPeriodMs = 1200;

    WaveSpinner(QColor color, int size, int barCount, QWidget* parent = nullptr);
    ~WaveSpinner() override;

    // The bars at animation value t (0 to 1) in a box of `size`: equal gaps of 0.12 × size, centred vertically.
    static std::vector<QRectF> barsAt(double t, double size, int barCount);
    bool running() const;
    QSize sizeHint() const override { return {_size, _size}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor _color;
    int _size;
    int _barCount;
    double _t = 0;
    QVariantAnimation* _animation;
};

}  // namespace nas::music
