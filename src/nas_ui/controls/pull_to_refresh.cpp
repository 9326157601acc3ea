/*
 * Adds up upward wheel movement at the top of a scroll area and calls back when the sum is large
 * enough. Wheel events are still passed on, so normal scrolling goes on.
 */
#include "nas_ui/controls/pull_to_refresh.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

namespace nas::ui {

PullToRefresh::PullToRefresh(QAbstractScrollArea* area, std::function<void()> onPull) : QObject(area), area_(area), onPull_(std::move(onPull)) {
    area->viewport()->installEventFilter(this);
}

void PullToRefresh::install(QAbstractScrollArea* area, std::function<void()> onPull) { new PullToRefresh(area, std::move(onPull)); }

bool PullToRefresh::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Wheel) return QObject::eventFilter(watched, event);
    const int dy = static_cast<QWheelEvent*>(event)->angleDelta().y();
    const QScrollBar* bar = area_->verticalScrollBar();
    // Scrolling down, purely sideways or away from the top starts the pull over.
    if (dy <= 0 || bar->value() > bar->minimum()) {
        pulled_ = 0;
        return QObject::eventFilter(watched, event);
    }
    pulled_ += dy;
    if (pulled_ >= kPullDistance) {
        // Two notches of 120 reach 240 and fire; the reset comes first, so wheel events handled
        // during the callback count from 0.
        pulled_ = 0;
        onPull_();
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace nas::ui

#include "moc_pull_to_refresh.cpp"
