#pragma once

#include <QObject>
#include <QVariantAnimation>

class QWidget;

namespace nas::ui {

inline constexpr int kNasAnimationMs = 150;

// A 0..1 value that eases towards its target over 150 ms and repaints `target` on every step.
class NasTween : public QObject {
    Q_OBJECT
public:
    explicit NasTween(QWidget* target);
    double value() const { return value_; }
    void setTarget(double target);
    // Jumps without animating (first show, tests of the resting look).
    void jumpTo(double target);

signals:
    void stepped(double value);

private:
    QWidget* target_;
    QVariantAnimation animation_;
    double value_ = 0;
};

}  // namespace nas::ui
