/*
 * Holds a scroll offset until the navigation is visible and its scroll bar has a range, then
 * applies it once; show, resize and range changes all lead to the same attempt.
 */
#include "nas_ui/navigation/nav_scroll_keeper.h"

#include "nas_ui/navigation/nas_side_nav.h"

#include <QEvent>
#include <QScrollBar>

namespace nas::ui {

NavScrollKeeper::NavScrollKeeper(NasSideNav* nav, int offset, QString selectedId)
    : QObject(nav), _nav(nav), _offset(offset), _selectedId(std::move(selectedId)) {
    nav->installEventFilter(this);
    connect(nav->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { place(); });
}

bool NavScrollKeeper::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _nav && (event->type() == QEvent::Show || event->type() == QEvent::Resize)) place();
    return false;
}

int NavScrollKeeper::offset() const { return _placed ? _nav->verticalScrollBar()->value() : _offset; }

void NavScrollKeeper::place() {
    if (_placed || !_nav->isVisible()) return;
    QScrollBar* bar = _nav->verticalScrollBar();
    // Without a range the bar would clamp the offset to 0, so placing waits for a later change.
    if (bar->maximum() <= 0) return;
    _placed = true;
    bar->setValue(_offset);
    // Comes after the offset, so the chosen row wins where the two disagree.
    if (QWidget* row = _nav->rowFor(_selectedId)) _nav->ensureWidgetVisible(row, 0, 8);
}

}  // namespace nas::ui
