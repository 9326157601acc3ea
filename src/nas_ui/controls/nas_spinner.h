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

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QVariantAnimation spin_;
    int size_;
    double stroke_;
};

}  // namespace nas::ui
