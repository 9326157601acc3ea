#pragma once

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

namespace nas::music {

// The player's slider: a rounded track (or one that runs to both edges), a round thumb and a halo while held.
// The three callbacks follow a drag: start, each change, end; a slider without callbacks cannot be moved.
class MusicSlider : public QWidget {
    Q_OBJECT
public:
    struct Look {
        double trackHeight = 4;
        double thumbRadius = 6;
        double overlayRadius = 10;
        bool fullWidthTrack = false;  // the track reaches both edges (no inset for the thumb)
        std::optional<QColor> activeColour;    // primary when none
        std::optional<QColor> inactiveColour;  // on-surface at 0.2 when none
    };
    using Callback = std::function<void(double)>;

    explicit MusicSlider(Qt::Orientation orientation = Qt::Horizontal, QWidget* parent = nullptr);

    void setLook(const Look& look);
    const Look& look() const { return _look; }
    void setRange(double maximum);
    void setValue(double value);
    double value() const { return _value; }
    double maximum() const { return _max; }
    void setCallbacks(Callback onChangeStart, Callback onChanged, Callback onChangeEnd);
    bool movable() const { return bool(_onChanged); }
    bool held() const { return _held; }
    // The value under a point of the widget.
    double valueAt(const QPointF& point) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    double inset() const;

    Qt::Orientation _orientation;
    Look _look;
    double _max = 1;
    double _value = 0;
    bool _held = false;
    Callback _onChangeStart, _onChanged, _onChangeEnd;
};

}  // namespace nas::music
