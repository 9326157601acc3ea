#include "dialog_steps.h"

#include "sweep_clicks.h"
#include "support/run_task.h"

#include "features/photo/intelligence/photo_face_relations_page.h"
#include "features/video/folders/video_media_canvas.h"
#include "nas_core/i18n.h"
#include "nas_ui/map/nas_map_view.h"
#include "nas_ui/grid/nas_tile_grid.h"
#include "nas_ui/menus/nas_context_menu.h"
#include "nas_ui/navigation/nas_overflow_actions.h"
#include "shell/shell_back.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QWidget>

namespace nas::sweep {
namespace {

using namespace std::chrono_literals;

// What shows as a dialog: a window of the kind, or a question the kit lays over the whole window it asks in.
QSet<QWidget*> shownDialogs() {
    QSet<QWidget*> shown;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible()) continue;
        if (qobject_cast<QDialog*>(top)) shown.insert(top);
        for (QWidget* child : top->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child->isVisible() && !child->isWindow() && child->geometry() == top->rect() && child->inherits("nas::ui::NasConfirmDialog")) shown.insert(child);
    }
    return shown;
}

// The shown popups and dialogs above `where`, the newest first, then `where`: where a step's control is looked for.
std::vector<QWidget*> placesToLook(QWidget* where) {
    std::vector<QWidget*> places;
    const QWidgetList tops = QApplication::topLevelWidgets();
    for (auto it = tops.crbegin(); it != tops.crend(); ++it)
        if ((*it)->isVisible() && *it != where && ((*it)->windowType() == Qt::Popup || qobject_cast<QDialog*>(*it))) places.push_back(*it);
    for (QWidget* dialog : shownDialogs())
        if (!dialog->isWindow()) places.push_back(dialog);
    places.push_back(where);
    return places;
}

// Whether a menu entry's words are `name`: the words themselves, or the catalogue key they are worded by (the same
// step then reads in either language).
bool entryNamed(const QString& words, const QString& name) { return !words.isEmpty() && (words == name || words == nas::tr(name)); }

// Chooses the entry `name` of the shown menu (the kit's pop-up list or a platform menu); false while none shows it.
bool chooseMenuEntry(const QString& name) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible()) continue;
        if (auto* popup = qobject_cast<ui::NasMenuPopup*>(top)) {
            // "#<n>": the row at n (separators counted), for a menu worded by a table of its own area.
            if (name.startsWith(u'#')) {
                const size_t at = name.mid(1).toULong();
                if (at >= popup->rows().size() || !popup->rows()[at]->isEnabled()) continue;
                QTest::mouseClick(popup->rows()[at], Qt::LeftButton, Qt::NoModifier, popup->rows()[at]->rect().center());
                return true;
            }
            for (QWidget* row : popup->rows())
                if (row->isEnabled() && entryNamed(row->accessibleName(), name)) {
                    QTest::mouseClick(row, Qt::LeftButton, Qt::NoModifier, row->rect().center());
                    return true;
                }
        }
        if (auto* menu = qobject_cast<QMenu*>(top)) {
            for (QAction* a : menu->actions())
                if (a->isVisible() && a->isEnabled() && (a->objectName() == name || entryNamed(a->text(), name))) {
                    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(a).center());
                    return true;
                }
        }
    }
    return false;
}

// A tool bar's action that its width folded into the "more" menu: the menu is opened and the action chosen there, as
// a user who does not find the button does.
bool chooseFoldedAction(QWidget* place, const QString& name) {
    for (auto* row : place->findChildren<ui::NasOverflowActions*>()) {
        if (!row->isVisible()) continue;
        auto* action = row->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
        if (!action || action->isVisible() || !row->moreButton()->isVisible()) continue;
        row->openMoreMenu();
        return test::spinUntil([&] { return chooseMenuEntry(action->toolTip()); }, 2s);
    }
    return false;
}

// A right click, as for a widget's menu: the press for a widget that opens its menu on it, the menu event for others.
void rightClick(QWidget* control, QPoint at) {
    if (control->inherits("nas::ui::NasContextMenuRegion")) {
        QTest::mouseClick(control, Qt::RightButton, Qt::NoModifier, at);
        return;
    }
    QContextMenuEvent menuAsked(QContextMenuEvent::Mouse, at, control->mapToGlobal(at));
    QApplication::sendEvent(control, &menuAsked);
}

// The first shown widget under `root` whose tool tip or name for assistive tools reads as the key's words: an icon
// button that has no object name of its own.
QWidget* shownLabelled(QWidget* root, const QString& key) {
    if (!root) return nullptr;
    const QString words = nas::tr(key);
    for (QWidget* w : root->findChildren<QWidget*>())
        if (w->isVisible() && (w->toolTip() == words || w->accessibleName() == words)) return w;
    return nullptr;
}

// Types `text` into the shown line field `name` (as "type:<name>=<text>"), in place of what it held.
bool typeInto(QWidget* where, const QString& step) {
    const qsizetype equals = step.indexOf(u'=');
    for (QWidget* place : placesToLook(where)) {
        auto* field = qobject_cast<QLineEdit*>(shownWidget(place, step.left(equals)));
        if (!field) continue;
        field->selectAll();
        QTest::keyClicks(field, step.mid(equals + 1));
        return true;
    }
    return false;
}

// What takes the clicks on the targets `widget` paints: its viewport when it scrolls.
QWidget* clickedIn(QWidget* widget) {
    auto* area = qobject_cast<QAbstractScrollArea*>(widget);
    return area ? area->viewport() : widget;
}

// Whether the widget paints a target of its own at `at` (where clickedIn takes the click), by its own hit test.
bool paintsTargetAt(QWidget* widget, QPointF at) {
    if (auto* map = qobject_cast<ui::NasMapView*>(widget)) return map->markerAt(at) >= 0;
    if (auto* drawing = qobject_cast<RelationsDrawing*>(widget)) return drawing->personAt(at) >= 0;
    if (auto* canvas = qobject_cast<VideoMediaCanvas*>(widget)) {
        // A folder's tile or an item's, not the titles and lines between them.
        const int cell = canvas->layout().cellAt(at + QPointF(0, canvas->verticalScrollBar()->value()));
        const VideoMediaCellKind kind = cell >= 0 ? canvas->layout().cells[size_t(cell)].kind : VideoMediaCellKind::gap;
        return kind == VideoMediaCellKind::folder || kind == VideoMediaCellKind::item;
    }
    return false;
}

// A click (or a right click) on the first target the shown widget `key` paints itself, looked for row by row a few
// pixels apart.
bool clickPaintedTarget(QWidget* where, const QString& key, Qt::MouseButton button) {
    constexpr int kGap = 4;
    for (QWidget* place : placesToLook(where)) {
        QWidget* widget = shownWidget(place, key);
        if (!widget) continue;
        QWidget* receiver = clickedIn(widget);
        for (int y = kGap / 2; y < receiver->height(); y += kGap)
            for (int x = kGap / 2; x < receiver->width(); x += kGap) {
                if (!paintsTargetAt(widget, QPointF(x, y))) continue;
                if (button == Qt::RightButton) rightClick(receiver, QPoint(x, y));
                else QTest::mouseClick(receiver, button, Qt::NoModifier, QPoint(x, y));
                return true;
            }
    }
    return false;
}

bool clickOne(QWidget* where, QString step) {
    if (step.startsWith(QLatin1String("type:"))) return typeInto(where, step.mid(5));
    // "<key>?<step>": the step only while <key> shows; nothing to do otherwise.
    if (const qsizetype ask = step.indexOf(u'?'); ask > 0) {
        const QString key = step.left(ask);
        for (QWidget* place : placesToLook(where))
            if (shownWidget(place, key)) return clickOne(where, step.mid(ask + 1));
        return true;
    }
    Qt::MouseButton button = Qt::LeftButton;
    if (step.startsWith(QLatin1String("right:"))) {
        button = Qt::RightButton;
        step = step.mid(6);
    }
    if (step.startsWith(QLatin1String("menu:"))) return chooseMenuEntry(step.mid(5));
    if (step.startsWith(QLatin1String("spot:"))) return clickPaintedTarget(where, step.mid(5), button);
    // The back action of the app (its back button on a narrow window, the back key or mouse button on any).
    if (step.startsWith(QLatin1String("back:"))) {
        if (const ShellBack::Handler back = ShellBack::handlerFor(step.mid(5))) back();
        return true;
    }
    const std::vector<QWidget*> places = placesToLook(where);
    for (QWidget* place : places) {
        if (step.startsWith(QLatin1String("tile:"))) {
            if (tapFirstTile(qobject_cast<ui::NasTileGrid*>(shownWidget(place, step.mid(5))), button)) return true;
            continue;
        }
        QWidget* control = step.startsWith(QLatin1String("label:")) ? shownLabelled(place, step.mid(6)) : shownWidget(place, step);
        // A greyed control is clicked once it takes clicks (a button waiting for the dialog's data).
        if (control && control->isEnabled()) {
            const QPoint centre = control->rect().center();
            if (button == Qt::LeftButton) QTest::mouseClick(control, button, Qt::NoModifier, centre);
            else rightClick(control, centre);
            return true;
        }
    }
    if (button == Qt::LeftButton && !step.contains(u'/'))
        for (QWidget* place : places)
            if (chooseFoldedAction(place, step)) return true;
    return false;
}

// The words shown before the last click of the steps that changed the dialog `changed`.
struct LastClick {
    QPointer<QWidget> changed;
    ShownWords before;
};

LastClick& lastClick() {
    static LastClick last;
    return last;
}

}  // namespace

const ShownWords* shownBeforeLastClick(const QWidget* dialog) {
    return dialog && lastClick().changed == dialog ? &lastClick().before : nullptr;
}

bool clickStep(QWidget* where, const QString& step) {
    for (const QString& choice : step.split(QStringLiteral(" | ")))
        if (clickOne(where, choice)) return true;
    return false;
}

QWidget* openWith(QWidget* where, const QString& control) {
    QPointer<QWidget> opened;
    const QStringList steps = control.split(QStringLiteral(" > "));
    // Ending in "=<name>", the steps change the dialog they are in: it is the one shown once its widget <name> shows.
    lastClick() = {};
    if (steps.last().startsWith(u'=')) {
        for (int attempt = 0; attempt < 10 && !opened; ++attempt) {
            for (qsizetype i = 0; i + 1 < steps.size(); ++i) {
                // What the dialogs show before the last click: what that click brings is what they show apart from it.
                if (i + 2 == steps.size()) {
                    lastClick().before.clear();
                    for (QWidget* place : placesToLook(where))
                        if (place != where) lastClick().before.insert(shownWords(place));
                }
                test::spinUntil([&] { return clickStep(where, steps[i]); }, 2s);
            }
            test::spinUntil(
                [&] {
                    for (QWidget* place : placesToLook(where))
                        if (QWidget* shown = shownWidget(place, steps.last().mid(1)); shown && place != where) opened = place;
                    return !opened.isNull();
                },
                2s);
        }
        lastClick().changed = opened;
        return opened;
    }
    // A step before the last may open it already (a button on a wide window, where a narrow one offers a menu).
    const QSet<QWidget*> before = shownDialogs();
    // The kit's sheet of actions is only ever what a step before the last opened to choose from.
    const auto cameUp = [&] {
        opened = nullptr;
        for (QWidget* w : shownDialogs())
            if (!before.contains(w) && !w->inherits("nas::ui::NasActionSheet")) opened = w;
        return !opened.isNull();
    };
    for (int attempt = 0; attempt < 10 && !opened; ++attempt) {
        for (qsizetype i = 0; i + 1 < steps.size(); ++i) test::spinUntil([&] { return clickStep(where, steps[i]); }, 2s);
        // The last control too may show a turn after the step before (a button a page lays out anew), unless a step
        // before opened the dialog already (and the last control is not there).
        test::spinUntil([&] { return clickStep(where, steps.last()) || cameUp(); }, 2s);
        test::spinUntil(cameUp, 2s);
        // A menu or a sheet of actions left open by a step that came to nothing closes before the next try.
        if (!opened) {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->isVisible() && top->windowType() == Qt::Popup) top->close();
            for (QWidget* sheet : shownDialogs())
                if (!before.contains(sheet) && sheet->inherits("nas::ui::NasActionSheet")) sheet->close();
        }
    }
    return opened;
}

}  // namespace nas::sweep
