#pragma once

#include <QElapsedTimer>
#include <QPointF>
#include <QTimer>
#include <QWidget>

#include <chrono>

namespace nas {

// The pointer on the video, read as touch gestures: a click is a tap (told once no second click follows), a
// double click a double tap, a press held still for `longPress` a long press (until release), a horizontal drag a
// seek drag. Pointer movement without a button is hover.
class PlayerGestureArea : public QWidget {
    Q_OBJECT
public:
    explicit PlayerGestureArea(std::chrono::milliseconds longPress, QWidget* parent = nullptr);

signals:
    void tapped();
    void doubleTapped(QPointF position);
    void longPressStarted();
    void longPressEnded();
    void dragStarted();
    void dragUpdated(double dx);
    void dragEnded();
    void hovered();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    enum class Press { none, pressed, longPress, drag, second };
    Press _press = Press::none;
    QPointF _origin;
    QPointF _last;
    QTimer _holdTimer;
    QTimer _tapTimer;
};

}  // namespace nas
