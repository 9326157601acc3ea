/*
 * Measuring and placing share one pass, arrange: heightForWidth runs it without touching the
 * items, setGeometry runs it to move them, so the height promised matches the lines made. The
 * layout owns its items until takeAt hands one to the caller.
 */
#include "nas_ui/layout/nas_flow_layout.h"

#include <QWidget>

#include <algorithm>

namespace nas::ui {

NasFlowLayout::NasFlowLayout(int gap, QWidget* parent, int lineGap)
    : QLayout(parent), _gap(gap), _lineGap(lineGap < 0 ? gap : lineGap) {
    setContentsMargins(0, 0, 0, 0);
}

NasFlowLayout::~NasFlowLayout() {
    for (QLayoutItem* item : _items) delete item;
}

QLayoutItem* NasFlowLayout::itemAt(int index) const { return index >= 0 && index < count() ? _items[size_t(index)] : nullptr; }

QLayoutItem* NasFlowLayout::takeAt(int index) {
    if (index < 0 || index >= count()) return nullptr;
    QLayoutItem* item = _items[size_t(index)];
    _items.erase(_items.begin() + index);
    return item;
}

void NasFlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

// As wide as the widest single item, since each can have a line to itself; the height covers one
// line, and heightForWidth tells the rest.
QSize NasFlowLayout::minimumSize() const {
    QSize size;
    for (const QLayoutItem* item : _items)
        if (!item->isEmpty()) size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize NasFlowLayout::sizeHint() const {
    int width = 0;
    int height = 0;
    for (const QLayoutItem* item : _items) {
        if (item->isEmpty()) continue;
        width += (width > 0 ? _gap : 0) + item->sizeHint().width();
        height = std::max(height, item->sizeHint().height());
    }
    const QMargins m = contentsMargins();
    return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

int NasFlowLayout::arrange(const QRect& area, bool apply) const {
    const QRect inner = area.marginsRemoved(contentsMargins());
    int x = inner.x();
    int y = inner.y();
    int lineHeight = 0;
    // A line is held back until it is full, because its height, needed for bottom alignment, is
    // known only then: a 28-high button on a 40-high line moves down 12.
    std::vector<std::pair<QLayoutItem*, QRect>> line;
    // Items of a line sit at its top; one aligned to the bottom sits on the line's foot (a button beside a field
    // with its caption above).
    const auto placeLine = [&] {
        if (apply) {
            for (const auto& [item, rect] : line)
                item->setGeometry(rect.translated(0, (item->alignment() & Qt::AlignBottom) ? lineHeight - rect.height() : 0));
        }
        line.clear();
    };
    for (QLayoutItem* item : _items) {
        if (item->isEmpty()) continue;
        // An item wider than the area is cut to the area's width; its height is not limited.
        const QSize size = item->sizeHint().boundedTo(QSize(std::max(1, inner.width()), QWIDGETSIZE_MAX));
        // QRect::right() is the last pixel inside, hence the + 1. With a width of 100 and a gap of
        // 6, two items of 47 fit exactly and two of 48 do not. The first test keeps a line's first
        // item from wrapping.
        if (x > inner.x() && x + size.width() > inner.right() + 1) {
            placeLine();
            x = inner.x();
            y += lineHeight + _lineGap;
            lineHeight = 0;
        }
        line.emplace_back(item, QRect(QPoint(x, y), size));
        x += size.width() + _gap;
        lineHeight = std::max(lineHeight, size.height());
    }
    // The loop places a line only when the next one starts, so the last is still waiting.
    placeLine();
    const QMargins m = contentsMargins();
    return y + lineHeight - inner.y() + m.top() + m.bottom();
}

}  // namespace nas::ui
