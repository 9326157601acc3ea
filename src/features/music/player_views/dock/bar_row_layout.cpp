/*
 * Lays out a bar's three parts in one row. The width sharing is a pure function of numbers; the
 * layout measures its widgets, passes the results to it through widthsFor and places the items
 * from left to right. The items must stay in the order song, centre, side, since setGeometry
 * matches widths to them by index.
 */
#include "features/music/player_views/dock/bar_row_layout.h"

#include "features/music/player_views/dock/player_bar_parts.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace nas::music {

// The three widths always add up to `room`. With songWhole 300, centreMin 200, centrePreferred 500
// and sideNeed 150, a room of 1200 gives 350, 500, 350; a room of 700 cannot stay centred and
// gives 300, 250, 150; a room of 500 holds the centre at 200 and leaves the song 150.
MusicBarRowWidths musicBarRowWidths(int room, int songWhole, int centreMin, int centrePreferred, int sideNeed) {
    room = std::max(0, room);
    centreMin = std::max(0, centreMin);
    // Keeps the bounds of the clamp below in order.
    centrePreferred = std::max(centrePreferred, centreMin);
    const int besideNeed = std::max(songWhole, sideNeed);
    const int centred = std::clamp(room - 2 * besideNeed, centreMin, centrePreferred);
    if (room - centred >= 2 * besideNeed) {
        const int song = (room - centred) / 2;
        return {song, centred, room - centred - song};
    }
    const int side = std::min(std::max(0, sideNeed), room);
    const int centreMax = room - side;
    // In a room too small for both, the side is served first and the centre may fall below
    // `centreMin`; this also keeps the clamp's bounds in order.
    const int lowest = std::min(centreMin, centreMax);
    const int centre = std::clamp(room - side - songWhole, lowest, std::clamp(centrePreferred, lowest, centreMax));
    return {room - side - centre, centre, side};
}

namespace {

int neededWidth(const QWidget* w) { return std::max(w->minimumWidth(), w->minimumSizeHint().width()); }

}  // namespace

MusicBarRowLayout::MusicBarRowLayout(MusicPlayCtrlBottomLeftArea* song, QWidget* centre, QWidget* side, double centreShare, QWidget* parent)
    : QLayout(parent), _song(song), _centre(centre), _side(side), _centreShare(centreShare) {
    for (QWidget* part : {static_cast<QWidget*>(song), centre, side}) addWidget(part);
}

// A QLayout subclass has to delete its own items. The widgets are not deleted with them.
MusicBarRowLayout::~MusicBarRowLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

MusicBarRowWidths MusicBarRowLayout::widthsFor(int rowWidth) const {
    const QMargins m = contentsMargins();
    const int room = rowWidth - m.left() - m.right() - 2 * _gap();
    const int centreMin = neededWidth(_centre);
    const int centrePreferred = std::min(_centre->maximumWidth(), int(std::lround(room * _centreShare)));
    return musicBarRowWidths(room, _song->wholeWidth(), centreMin, centrePreferred, neededWidth(_side));
}

void MusicBarRowLayout::addItem(QLayoutItem* item) { _items.append(item); }

QLayoutItem* MusicBarRowLayout::itemAt(int index) const { return _items.value(index); }

// The null answer past the end is what QLayout's callers, and the destructor's loop, stop at.
QLayoutItem* MusicBarRowLayout::takeAt(int index) { return index >= 0 && index < _items.size() ? _items.takeAt(index) : nullptr; }

int MusicBarRowLayout::count() const { return int(_items.size()); }

int MusicBarRowLayout::_height(bool minimum) const {
    int h = 0;
    for (const QLayoutItem* item : _items) h = std::max(h, minimum ? item->minimumSize().height() : item->sizeHint().height());
    const QMargins m = contentsMargins();
    return h + m.top() + m.bottom();
}

QSize MusicBarRowLayout::sizeHint() const {
    const QMargins m = contentsMargins();
    return {m.left() + m.right() + 2 * _gap() + _song->wholeWidth() + neededWidth(_centre) + neededWidth(_side), _height(false)};
}

// Differs from sizeHint in the song's width: its minimum hint instead of the whole title, so the
// row can shrink until the title has to scroll.
QSize MusicBarRowLayout::minimumSize() const {
    const QMargins m = contentsMargins();
    return {m.left() + m.right() + 2 * _gap() + _song->minimumSizeHint().width() + neededWidth(_centre) + neededWidth(_side), _height(true)};
}

void MusicBarRowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    const QRect inside = rect.marginsRemoved(contentsMargins());
    // Takes the full width, as widthsFor subtracts the margins itself.
    const MusicBarRowWidths widths = widthsFor(rect.width());
    const int partWidths[] = {widths.song, widths.centre, widths.side};
    int x = inside.left();
    for (int i = 0; i < 3 && i < _items.size(); ++i) {
        _items[i]->setGeometry(QRect(x, inside.top(), partWidths[i], inside.height()));
        x += partWidths[i] + _gap();
    }
}

}  // namespace nas::music
