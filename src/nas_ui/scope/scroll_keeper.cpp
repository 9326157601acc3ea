#include "nas_ui/scope/scroll_keeper.h"

#include "nas_ui/scope/language_change.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>

#include <vector>

namespace nas::ui {
namespace {

struct ScrollPlace {
    QString name;
    int vertical = 0;
    int horizontal = 0;
};

std::vector<QPointer<QAbstractScrollArea>> scrollAreasUnder(QWidget* page) {
    std::vector<QPointer<QAbstractScrollArea>> areas;
    for (QAbstractScrollArea* area : page->findChildren<QAbstractScrollArea*>()) areas.emplace_back(area);
    return areas;
}

void restore(const std::vector<QPointer<QAbstractScrollArea>>& areas, const std::vector<ScrollPlace>& places) {
    for (size_t i = 0; i < areas.size() && i < places.size(); ++i) {
        QAbstractScrollArea* area = areas[i];
        if (!area || area->objectName() != places[i].name) continue;
        area->verticalScrollBar()->setValue(places[i].vertical);
        area->horizontalScrollBar()->setValue(places[i].horizontal);
    }
}

}  // namespace

void rebuildKeepingScroll(QWidget* page, const std::function<void()>& rebuild) {
    std::vector<ScrollPlace> places;
    for (QAbstractScrollArea* area : page->findChildren<QAbstractScrollArea*>())
        places.push_back({area->objectName(), area->verticalScrollBar()->value(), area->horizontalScrollBar()->value()});
    rebuild();
    const auto areas = scrollAreasUnder(page);
    restore(areas, places);
    // The new views take their sizes (and their scroll ranges) when next laid out.
    QTimer::singleShot(0, page, [areas, places] { restore(areas, places); });
}

void refillOnLanguageChange(QWidget* page, std::function<void()> refill) {
    onLanguageChange(page, [page, refill = std::move(refill)] { rebuildKeepingScroll(page, refill); });
}

}  // namespace nas::ui
