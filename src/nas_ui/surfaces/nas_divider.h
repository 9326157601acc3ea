#pragma once

#include <QWidget>

namespace nas::ui {

// A one-pixel line in the theme's divider colour, across its parent's layout (horizontal) or down it (vertical).
class NasDivider : public QWidget {
    Q_OBJECT
public:
    explicit NasDivider(Qt::Orientation orientation = Qt::Horizontal, QWidget* parent = nullptr);
    QColor lineColor() const;
    // For a layout that turns between a row and a column.
    void setOrientation(Qt::Orientation orientation);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace nas::ui
