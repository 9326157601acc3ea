/*
 * One function measures the room the vertical scroll bar takes, the other calls back when that may
 * have changed. The callback gets no width, so it has to ask for the clearance itself.
 */
#include "nas_ui/layout/scroll_bar_clearance.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QPointer>
#include <QScrollBar>

namespace nas::ui {

namespace {

// The scroll area shows and hides the bar's container, not the bar: both are watched.
class ClearanceWatch : public QObject {
public:
    // As a child of the context, the watch is deleted with it, which also ends the event
    // filtering.
    ClearanceWatch(QObject* context, std::function<void()> place) : QObject(context), _place(std::move(place)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::Resize: _place(); break;
        default: break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> _place;
};

}  // namespace

int scrollBarClearance(const QAbstractScrollArea* area) {
    if (!area) return 0;
    const QScrollBar* bar = area->verticalScrollBar();
    // isVisibleTo ignores whether the area itself is on screen, so the width is right before the
    // area is first shown.
    return bar && bar->isVisibleTo(area) ? bar->width() : 0;
}

void followScrollBarClearance(QAbstractScrollArea* area, QObject* context, std::function<void()> place) {
    if (!area || !context) return;
    QScrollBar* bar = area->verticalScrollBar();
    auto* watch = new ClearanceWatch(context, std::move(place));
    bar->installEventFilter(watch);
    if (QWidget* container = bar->parentWidget(); container && container != area) container->installEventFilter(watch);
}

}  // namespace nas::ui
