#pragma once

#include <QLayout>
#include <QWidget>

namespace nas::ui {

// Puts `next` in place of the widget in `slot` inside `host`'s layout; the old one is deleted later.
inline void replaceChild(QWidget* host, QWidget*& slot, QWidget* next) {
    if (slot) {
        host->layout()->removeWidget(slot);
        slot->deleteLater();
    }
    slot = next;
    if (slot) host->layout()->addWidget(slot);
}

}  // namespace nas::ui
