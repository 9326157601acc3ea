/*
 * Lays the cards out row by row, with the column count and cell width worked out afresh from the
 * current width. place() runs after each added card and each resize, and takes its minimum height
 * from heightForWidth(), so the height fits the rows placed.
 */
#include "features/photo/memories/photo_columns_box.h"

#include <algorithm>
#include <cmath>

namespace nas {

PhotoColumnsBox::PhotoColumnsBox(std::function<int(int)> columnsFor, std::function<int(double)> heightFor, int spacing, QWidget* parent)
    : QWidget(parent), _columnsFor(std::move(columnsFor)), _heightFor(std::move(heightFor)), _spacing(spacing) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void PhotoColumnsBox::addCard(QWidget* card) {
    card->setParent(this);
    _cards.push_back(card);
    card->show();
    place();
}

int PhotoColumnsBox::columnsAt(int width) const { return std::max(1, _columnsFor(width)); }

double PhotoColumnsBox::cellWidthAt(int width) const {
    const int columns = columnsAt(width);
    // The gaps are taken off first: 400 px with 3 columns and a spacing of 8 gives (400 - 16) / 3
    // = 128.
    return std::max(0.0, (width - (columns - 1) * _spacing) / double(columns));
}

int PhotoColumnsBox::heightForWidth(int width) const {
    const int columns = columnsAt(width);
    // Rounds up, so 7 cards in 3 columns need 3 rows.
    const int rows = (int(_cards.size()) + columns - 1) / columns;
    return rows > 0 ? rows * _heightFor(cellWidthAt(width)) + (rows - 1) * _spacing : 0;
}

void PhotoColumnsBox::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

void PhotoColumnsBox::place() {
    const int columns = columnsAt(width());
    const double cell = cellWidthAt(width());
    const int height = _heightFor(cell);
    for (size_t i = 0; i < _cards.size(); ++i) {
        const int row = int(i) / columns, column = int(i) % columns;
        const int left = int(std::round(column * (cell + _spacing)));
        // The width is the rounded right edge minus the rounded left one, so fractions do not add
        // up across a row.
        _cards[i]->setGeometry(left, row * (height + _spacing), int(std::round((column + 1) * (cell + _spacing) - _spacing)) - left, height);
    }
    setMinimumHeight(heightForWidth(width()));
    updateGeometry();
}

}  // namespace nas

#include "moc_photo_columns_box.cpp"
