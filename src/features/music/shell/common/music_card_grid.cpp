/*
 * Lays cards out by hand inside a scroll area, with no layout for the cards themselves. New items,
 * a changed compact flag and a resize all lead to placeCards(), which works out the columns from
 * the viewport's width, sets each card's geometry and fixes the grid's height, so that the column
 * layout puts the footer right below.
 */
#include "features/music/shell/common/music_card_grid.h"

#include "features/music/shell/common/music_list_rules.h"
#include "nas_ui/controls/transparent_scroll.h"
#include "nas_ui/scope/child_slot.h"

#include <QResizeEvent>
#include <QScrollBar>
#include <QVBoxLayout>

namespace nas::music {

MusicCardGrid::MusicCardGrid(QWidget* footer, QWidget* parent) : QScrollArea(parent) {
    setObjectName(QStringLiteral("musicCardGrid"));
    auto* scrolled = new QWidget;
    auto* column = new QVBoxLayout(scrolled);
    column->setContentsMargins(0, 0, 0, 0);
    _grid = new QWidget;
    column->addWidget(_grid);
    if (footer) column->addWidget(footer);
    column->addStretch();
    ui::makeTransparentScroll(this, scrolled);
}

void MusicCardGrid::setItems(int count, const ItemBuilder& build) {
    for (QWidget* card : _cards) ui::discardWidget(card);
    _cards.clear();
    // A negative count would turn into a huge unsigned size, hence the clamp; the loop then makes
    // no cards.
    _cards.reserve(std::size_t(std::max(0, count)));
    for (int i = 0; i < count; ++i) {
        QWidget* card = build(i, _grid);
        // A child added to a parent already on screen stays hidden until shown.
        card->show();
        _cards.push_back(card);
    }
    placeCards();
}

void MusicCardGrid::setCompact(bool compact) {
    if (compact == _compact) return;
    _compact = compact;
    placeCards();
}

int MusicCardGrid::gridHeight() const { return _grid->minimumHeight(); }

void MusicCardGrid::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    placeCards();
}

void MusicCardGrid::placeCards() {
    const int width = viewport()->width();
    // At least one column, as the count is a divisor below.
    const int columns = std::max(1, MusicCardGridLayout::columnsFor(width, _compact));
    const QSize card = MusicCardGridLayout::cardSize(width, _compact);
    const int pad = MusicCardGridLayout::kSidePadding;
    const int gap = MusicCardGridLayout::kSpacing;
    for (std::size_t i = 0; i < _cards.size(); ++i) {
        const int row = int(i) / columns;
        const int col = int(i) % columns;
        // With 3 columns, card 4 is in row 1, column 1; at 300 by 166 with padding and gap 12 it
        // sits at x 12 + 312 = 324, y 6 + 178 = 184.
        _cards[i]->setGeometry(pad + col * (card.width() + gap), 6 + row * (card.height() + gap), card.width(), card.height());
    }
    // Rounds up: 7 cards in 3 columns make (7 + 2) / 3 = 3 rows.
    const int rows = (int(_cards.size()) + columns - 1) / columns;
    _grid->setFixedHeight(rows > 0 ? 12 + rows * card.height() + (rows - 1) * gap : 0);
    if (_onPlaced) _onPlaced();
}

}  // namespace nas::music
