#include "nas_ui/scope/scroll_keeper.h"

#include "nas_ui/scope/language_change.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QHash>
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

constexpr const char* kWaitingName = "scrollPlaceWaiting";
constexpr const char* kWantedProperty = "wanted";

// Where `bar` is, or where it is still on its way to: a page rebuilt again before the last place was put back keeps
// that place, not the top of a list that was not laid out yet.
int placeOf(const QScrollBar* bar) {
    if (const QObject* waiting = bar->findChild<QObject*>(QLatin1String(kWaitingName), Qt::FindDirectChildrenOnly))
        return waiting->property(kWantedProperty).toInt();
    return bar->value();
}

// Puts a bar at `wanted`; while its range is still too short for that (the new views are not laid out yet, which
// can take several passes for text that wraps), it goes there once the range has room, unless the person scrolled
// first.
void restoreBar(QScrollBar* bar, int wanted) {
    // A newer place replaces one still waiting.
    delete bar->findChild<QObject*>(QLatin1String(kWaitingName), Qt::FindDirectChildrenOnly);
    bar->setValue(wanted);
    if (bar->value() == wanted) return;
    auto* waiting = new QObject(bar);
    waiting->setObjectName(kWaitingName);
    waiting->setProperty(kWantedProperty, wanted);
    const auto done = [bar, waiting] {
        QObject::disconnect(bar, nullptr, waiting, nullptr);
        waiting->setObjectName(QString());
        waiting->deleteLater();
    };
    QObject::connect(bar, &QScrollBar::rangeChanged, waiting, [bar, wanted, done](int, int maximum) {
        if (maximum < wanted) return;
        done();
        bar->setValue(wanted);
    });
    // Reached, or moved by the person or the page while the range had room: nothing more to wait for.
    QObject::connect(bar, &QScrollBar::valueChanged, waiting, [bar, wanted, done](int value) {
        if (value == wanted || bar->maximum() >= wanted) done();
    });
    QObject::connect(bar, &QScrollBar::actionTriggered, waiting, [done] { done(); });
}

// The n-th area of a name takes the place of the n-th area of that name before: a rebuild that adds or drops other
// areas (a side list in a wide frame, none in a narrow one) still puts each named area back.
void restore(const std::vector<QPointer<QAbstractScrollArea>>& areas, const std::vector<ScrollPlace>& places) {
    QHash<QString, int> seen;
    for (const QPointer<QAbstractScrollArea>& area : areas) {
        if (!area) continue;
        const int occurrence = seen[area->objectName()]++;
        int found = -1;
        for (const ScrollPlace& place : places) {
            if (place.name != area->objectName() || ++found < occurrence) continue;
            restoreBar(area->verticalScrollBar(), place.vertical);
            restoreBar(area->horizontalScrollBar(), place.horizontal);
            break;
        }
    }
}

// Puts the places back once `page` is next shown (a hidden page is laid out only then), and removes itself.
class RestoreOnShow : public QObject {
public:
    RestoreOnShow(QWidget* page, std::vector<QPointer<QAbstractScrollArea>> areas, std::vector<ScrollPlace> places)
        : QObject(page), _areas(std::move(areas)), _places(std::move(places)) {
        setObjectName(kName);
        page->installEventFilter(this);
    }

    static constexpr const char* kName = "scrollPlacesToRestore";
    // The places still waiting under `page`, taken from it (none: an empty list).
    static std::vector<ScrollPlace> takePending(QWidget* page) {
        auto* pending = static_cast<RestoreOnShow*>(page->findChild<QObject*>(QLatin1String(kName), Qt::FindDirectChildrenOnly));
        if (!pending) return {};
        std::vector<ScrollPlace> places = std::move(pending->_places);
        page->removeEventFilter(pending);
        delete pending;
        return places;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            QTimer::singleShot(0, watched, [areas = _areas, places = _places] { restore(areas, places); });
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::vector<QPointer<QAbstractScrollArea>> _areas;
    std::vector<ScrollPlace> _places;
};

}  // namespace

void rebuildKeepingScroll(QWidget* page, const std::function<void()>& rebuild) {
    // Places not yet put back (the page was rebuilt while hidden) stand: the hidden views show none.
    std::vector<ScrollPlace> places = RestoreOnShow::takePending(page);
    if (places.empty()) {
        for (QAbstractScrollArea* area : page->findChildren<QAbstractScrollArea*>())
            places.push_back({area->objectName(), placeOf(area->verticalScrollBar()), placeOf(area->horizontalScrollBar())});
    }
    rebuild();
    auto areas = scrollAreasUnder(page);
    if (!page->isVisible()) {
        new RestoreOnShow(page, std::move(areas), std::move(places));
        return;
    }
    // The new views take their sizes (and their scroll ranges) when next laid out: a bar whose range is still too short
    // goes to its place once it has room.
    restore(areas, places);
}

void refillOnLanguageChange(QWidget* page, std::function<void()> refill) {
    onLanguageChange(page, [page, refill = std::move(refill)] { rebuildKeepingScroll(page, refill); });
}

}  // namespace nas::ui
