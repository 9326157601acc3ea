#pragma once

#include <QLayout>
#include <QWidget>

namespace nas::ui {

// Takes a replaced widget out of the tree at once (so that nothing finds or shows it any more) and deletes it
// later (one of its buttons may be the caller).
inline void discardWidget(QWidget* widget) {
    if (!widget) return;
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}

// Empties a layout: its widgets are discarded as above, its spacings and stretches deleted.
inline void discardLayoutItems(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        discardWidget(item->widget());
        delete item;
    }
}

// Puts `next` in place of the widget in `slot` inside `host`'s layout; the old one is discarded.
inline void replaceChild(QWidget* host, QWidget*& slot, QWidget* next) {
    if (slot) {
        host->layout()->removeWidget(slot);
        discardWidget(slot);
    }
    slot = next;
    if (slot) host->layout()->addWidget(slot);
}

}  // namespace nas::ui
