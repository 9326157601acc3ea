#include "nas_ui/layout/nas_flow_layout.h"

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

QSize NasFlowLayout::minimumSize() const {
    QSize size;
    for (QLayoutItem* item : _items) size = size.expandedTo(item->minimumSize());
    return size;
}

int NasFlowLayout::arrange(const QRect& rect, bool apply) const {
    int x = rect.x();
    int y = rect.y();
    int lineHeight = 0;
    for (QLayoutItem* item : _items) {
        const QSize hint = item->sizeHint();
        if (x > rect.x() && x + hint.width() > rect.right() + 1) {
            x = rect.x();
            y += lineHeight + _lineGap;
            lineHeight = 0;
        }
        if (apply) item->setGeometry(QRect(QPoint(x, y), hint));
        x += hint.width() + _gap;
        lineHeight = std::max(lineHeight, hint.height());
    }
    return y + lineHeight - rect.y();
}

}  // namespace nas::ui
