#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>

namespace nas::ui {

// A label with the kit's text settings: pixel size, weight, colour, and optional one-line eliding.
QLabel* makeLabel(const QString& text, int pixelSize, QFont::Weight weight, const QColor& color,
                  QWidget* parent = nullptr);
void styleLabel(QLabel* label, int pixelSize, QFont::Weight weight, const QColor& color);

// A label that draws its text on one line with an ellipsis when it does not fit.
class NasElidedLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace nas::ui
