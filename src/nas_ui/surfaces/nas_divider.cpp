#include "nas_ui/surfaces/nas_divider.h"

#include "nas_ui/theme/style_scope.h"

#include <QPainter>

namespace nas::ui {

NasDivider::NasDivider(Qt::Orientation orientation, QWidget* parent) : QWidget(parent) {
    if (orientation == Qt::Horizontal) {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    } else {
        setFixedWidth(1);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }
}

QColor NasDivider::lineColor() const { return nasTheme(this).dividerColor; }

void NasDivider::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), lineColor()); }

}  // namespace nas::ui

#include "moc_nas_divider.cpp"
