#pragma once

#include <QVariantAnimation>
#include <QWidget>

namespace nas::ui {

// Circular indeterminate progress indicator in the primary colour.
class NasSpinner : public QWidget {
    Q_OBJECT
public:
    explicit NasSpinner(int size = 36, double strokeWidth = 4, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {size_, size_}; }
    // It turns only while on screen: hidden, in a minimised window or scrolled out of view it costs nothing.
    bool spinning() const { return spin_.state() == QAbstractAnimation::Running; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVariantAnimation spin_;
    int size_;
    double stroke_;
};

}  // namespace nas::ui
