/*
 * Finds lists that lose their scroll position when a page is hidden and shown again. scrollPartway
 * moves the lists, scrolledDown records them while they still show, and lostPlaces later compares
 * that record with what shows then. They share scrollingViews, so the same rules decide which
 * views count each time.
 */
#include "scroll_places.h"

#include <QAbstractScrollArea>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextEdit>

namespace nas::sweep {
namespace {

// A view under this height is a strip (a row of chips), not a list.
constexpr int kLeastList = 120;

std::vector<QAbstractScrollArea*> scrollingViews(QWidget* window) {
    std::vector<QAbstractScrollArea*> views;
    for (auto* area : window->findChildren<QAbstractScrollArea*>()) {
        // findChildren also descends into child dialogs, which are windows of their own, hence the
        // window() test.
        if (!area->isVisible() || area->window() != window || area->viewport()->height() < kLeastList || hiddenUnderCover(area, window)) continue;
        if (qobject_cast<QTextEdit*>(area) || qobject_cast<QPlainTextEdit*>(area)) continue;
        if (area->verticalScrollBar()->maximum() > area->verticalScrollBar()->minimum()) views.push_back(area);
    }
    return views;
}

}  // namespace

void scrollPartway(QWidget* window) {
    for (QAbstractScrollArea* area : scrollingViews(window)) {
        QScrollBar* bar = area->verticalScrollBar();
        // A range of 0 to 900 gives 300; one under 3 px rounds down to no movement, so
        // scrolledDown leaves that view out.
        bar->setValue(bar->minimum() + (bar->maximum() - bar->minimum()) / 3);
    }
}

std::vector<ScrollPlace> scrolledDown(QWidget* window) {
    std::vector<ScrollPlace> places;
    for (QAbstractScrollArea* area : scrollingViews(window))
        if (area->verticalScrollBar()->value() > area->verticalScrollBar()->minimum()) places.push_back({area, widgetPath(area), area->verticalScrollBar()->value()});
    return places;
}

std::vector<Finding> lostPlaces(const std::vector<ScrollPlace>& before, QWidget* window) {
    const std::vector<QAbstractScrollArea*> shown = scrollingViews(window);
    std::vector<Finding> lost;
    for (const ScrollPlace& place : before) {
        QAbstractScrollArea* now = nullptr;
        // The QPointer is null once its view is destroyed, so a rebuilt view is matched by path.
        for (QAbstractScrollArea* area : shown)
            if (area == place.area || widgetPath(area) == place.path) now = area;
        // Any offset below the top passes, even if it differs from place.value.
        if (!now || now->verticalScrollBar()->value() > now->verticalScrollBar()->minimum()) continue;
        lost.push_back({check::scrollPlace, place.path, QString(),
                        QStringLiteral("scrolled down to %1 px before the page was hidden, shown again at its top").arg(place.value)});
    }
    return lost;
}

}  // namespace nas::sweep
