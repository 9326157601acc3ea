/*
 * Builds the plain layout pieces of the map pages and decides who gets the mouse wheel over an
 * embedded map. The column and strip builders return the scroll area and hand the inner layout
 * back through their reference argument, so callers add cards or tiles to the layout and place the
 * scroll area. The wheel rule is an event filter that lives as long as its map.
 */
#include "features/photo/maps/map_page_parts.h"

#include "nas_ui/controls/transparent_scroll.h"
#include "nas_ui/paint/plain_text.h"
#include "nas_ui/theme/scheme_follow.h"
#include "nas_ui/theme/style_scope.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace nas::map_parts {

QLabel* label(QWidget* /*host*/, const QString& text, int px, bool secondary, int weight, const char* name) {
    auto* out = new QLabel(text);
    if (name) out->setObjectName(QLatin1String(name));
    ui::usePlainText(out);
    QFont f = out->font();
    // A pixel size of 0 must not reach QFont, which accepts only sizes above zero.
    if (px > 0) f.setPixelSize(px);
    f.setWeight(QFont::Weight(weight));
    out->setFont(f);
    if (secondary) ui::followTextColor(out, ui::NasTextColor::secondary());
    return out;
}

QScrollArea* cardColumn(QVBoxLayout*& column) {
    auto* scroll = new QScrollArea;
    auto* body = new QWidget;
    column = new QVBoxLayout(body);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    ui::makeTransparentScroll(scroll, body);
    return scroll;
}

QScrollArea* tileStrip(QHBoxLayout*& row, int height) {
    auto* tiles = new QWidget;
    row = new QHBoxLayout(tiles);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* scroll = new QScrollArea;
    ui::makeTransparentScroll(scroll, tiles);
    scroll->setFixedHeight(height);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return scroll;
}

QString kilometres(double km) { return QString::number(km, 'f', 1); }

namespace {

class PageWheelOverMap : public QObject {
public:
    explicit PageWheelOverMap(QWidget* map) : QObject(map), _map(map) {}

protected:
    // Returning true swallows the event, so the map does not zoom; returning false lets the map
    // handle it. Presses and focus changes are only noted and still reach the map.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != _map) return false;
        if (event->type() == QEvent::MouseButtonPress) _clicked = true;
        if (event->type() == QEvent::FocusOut) _clicked = false;
        if (event->type() != QEvent::Wheel) return false;
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (_clicked || wheel->modifiers().testFlag(Qt::ControlModifier)) return false;
        // The nearest scroll area above the map takes the wheel. Its vertical bar receives the
        // event directly, so the bar applies its own step and range limits.
        for (QWidget* up = _map->parentWidget(); up; up = up->parentWidget())
            if (auto* area = qobject_cast<QAbstractScrollArea*>(up)) {
                QCoreApplication::sendEvent(area->verticalScrollBar(), event);
                return true;
            }
        return true;  // no page to scroll: the map stays as it is
    }

private:
    QWidget* _map;
    bool _clicked = false;  // since the map last had the keyboard focus
};

}  // namespace

// The map is the filter's QObject parent and deletes it, so the filter needs no other owner.
void wheelScrollsPageOverMap(QWidget* map) { map->installEventFilter(new PageWheelOverMap(map)); }

}  // namespace nas::map_parts
