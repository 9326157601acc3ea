#pragma once

#include "features/music/playback/track.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QVariantAnimation;

namespace nas::music {

class MusicSlider;

// The stage's full-width seek bar: thin at rest, thicker with a time bubble above it while the pointer is over
// it or the thumb is held; seeks once, on release.
class MusicFullScreenHoverSeekBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 12;

    // The bubble is laid over `bubbleHost` (it floats above the bar, outside its box).
    explicit MusicFullScreenHoverSeekBar(std::function<void(Micros)> onSeek, QWidget* bubbleHost, QWidget* parent = nullptr);
    ~MusicFullScreenHoverSeekBar() override;

    void setTimes(Micros position, Micros duration);
    bool active() const { return _hovering || _dragging; }
    double factor() const { return _factor; }
    double trackHeight() const { return 2 + 2 * _factor; }
    double thumbRadius() const { return 4 + 4 * _factor; }
    QWidget* bubble() const { return _bubble; }
    MusicSlider* slider() const { return _slider; }
    QString bubbleText() const;
    // The bubble's left edge for a value at `fraction` of a bar of that width.
    static double bubbleLeft(double fraction, double barWidth, double bubbleWidth);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void _sync();
    void _animateTo(bool active);
    void _placeBubble();

    std::function<void(Micros)> _onSeek;
    MusicSlider* _slider;
    QPointer<QWidget> _bubble;
    QVariantAnimation* _grow;
    QVariantAnimation* _fade;
    Micros _position{0}, _duration{0};
    bool _hovering = false;
    bool _dragging = false;
    double _dragValue = 0;
    double _factor = 0;
};

}  // namespace nas::music
