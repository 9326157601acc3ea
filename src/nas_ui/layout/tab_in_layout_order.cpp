#include "nas_ui/layout/tab_in_layout_order.h"

#include <QLayout>
#include <QScrollArea>
#include <QWidget>

namespace nas::ui {
namespace {

void collectWidget(QWidget* widget, QList<QWidget*>& order);

void collectLayout(QLayout* layout, QList<QWidget*>& order) {
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (QWidget* widget = item->widget()) collectWidget(widget, order);
        else if (QLayout* inner = item->layout()) collectLayout(inner, order);
    }
}

// Hidden widgets are taken too (Tab passes over them while they are): widgets just put into a layout are hidden until
// the layout shows them.
void collectWidget(QWidget* widget, QList<QWidget*>& order) {
    if ((widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy()) order << widget;
    if (auto* area = qobject_cast<QScrollArea*>(widget); area && area->widget()) collectWidget(area->widget(), order);
    else if (QLayout* layout = widget->layout()) collectLayout(layout, order);
}

}  // namespace

void tabInLayoutOrder(QWidget* root) {
    QList<QWidget*> order;
    if (QLayout* layout = root->layout()) collectLayout(layout, order);
    for (int i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

}  // namespace nas::ui
