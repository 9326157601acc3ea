/*
 * Flows items into runs with one pass, arrange(), that both measures and places, so
 * heightForWidth() and setGeometry() break the runs alike for the same width. The layout owns its
 * items until takeAt() hands them out, and the destructor deletes those left.
 */
#include "nas_ui/surfaces/nas_wrap_layout.h"

#include <QWidget>

#include <algorithm>

namespace nas::ui {

NasWrapLayout::NasWrapLayout(int spacing, int runSpacing, QWidget* parent) : QLayout(parent), _runSpacing(runSpacing) {
    setSpacing(spacing);
    setContentsMargins(0, 0, 0, 0);
}

NasWrapLayout::~NasWrapLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void NasWrapLayout::addItem(QLayoutItem* item) { _items.append(item); }

QLayoutItem* NasWrapLayout::takeAt(int index) {
    if (index < 0 || index >= _items.size()) return nullptr;
    return _items.takeAt(index);
}

QSize NasWrapLayout::minimumSize() const {
    QSize size;
    // Runs can shrink to one item each, so only the largest minimum width and height count.
    for (const QLayoutItem* item : _items) size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize NasWrapLayout::sizeHint() const {
    // One run of everything is the widest it wants to be.
    int width = 0;
    int height = 0;
    for (const QLayoutItem* item : _items) {
        if (item->isEmpty()) continue;
        // Spacing goes only between items: widths 50 and 30 with spacing 8 give 88.
        width += (width > 0 ? spacing() : 0) + item->sizeHint().width();
        height = std::max(height, item->sizeHint().height());
    }
    const QMargins m = contentsMargins();
    return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

// The height of 0 does no harm, as arrange() uses only the position and width of the area.
int NasWrapLayout::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

void NasWrapLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int NasWrapLayout::arrange(const QRect& area, bool apply) const {
    const QRect inner = area.marginsRemoved(contentsMargins());
    int x = inner.x();
    int y = inner.y();
    int runHeight = 0;
    for (QLayoutItem* item : _items) {
        if (item->isEmpty()) continue;
        const QSize size = item->sizeHint().boundedTo(QSize(std::max(1, inner.width()), QWIDGETSIZE_MAX));
        // QRect::right() is the last column inside, hence the + 1. In a width of 100 with spacing
        // 8, items of 40 and 40 end at 88; a third of 30 would span 96 to 126 and wraps. The first
        // test keeps a run's first item from wrapping.
        if (x > inner.x() && x + size.width() > inner.right() + 1) {
            x = inner.x();
            y += runHeight + _runSpacing;
            runHeight = 0;
        }
        if (apply) item->setGeometry(QRect(QPoint(x, y), size));
        x += size.width() + spacing();
        runHeight = std::max(runHeight, size.height());
    }
    const QMargins m = contentsMargins();
    return y + runHeight - inner.y() + m.top() + m.bottom();
}

}  // namespace nas::ui
