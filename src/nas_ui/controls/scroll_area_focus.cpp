#include "nas_ui/controls/scroll_area_focus.h"

#include "nas_ui/paint/box_painter.h"
#include "nas_ui/paint/focus_ring_overlay.h"
#include "nas_ui/theme/style_scope.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTextEdit>

namespace nas::ui {
namespace {

bool takesTab(const QWidget* widget, const QWidget* window) {
    return (widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled() && widget->isVisible() && widget->window() == window &&
           !widget->focusProxy();
}

// What the area shows: a scroll area's widget, another area's viewport.
QWidget* contentOf(QAbstractScrollArea* area) {
    if (auto* scroll = qobject_cast<QScrollArea*>(area)) return scroll->widget();
    return area->viewport();
}

bool holdsStop(QWidget* content, const QWidget* window) {
    for (const QWidget* w : content->findChildren<QWidget*>())
        if (takesTab(w, window)) return true;
    return false;
}

// Lists, tables and text boxes move through their own items or text and show where: they keep the focus as they are.
bool keepsItsFocus(const QAbstractScrollArea* area) {
    return qobject_cast<const QAbstractItemView*>(area) || qobject_cast<const QTextEdit*>(area) || qobject_cast<const QPlainTextEdit*>(area);
}

class ScrollAreaFocus : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize && ring_ && watched == ring_->parentWidget()) {
            ring_->setGeometry(ring_->parentWidget()->rect());
            return false;
        }
        if (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut) return false;
        auto* area = qobject_cast<QAbstractScrollArea*>(watched);
        if (!area || keepsItsFocus(area)) return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (event->type() == QEvent::FocusOut) {
            if (ring_ && ring_->parentWidget() == area && focusFromKeyboard(reason)) ring_->hide();
            return false;
        }
        if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) && passOver(area, reason == Qt::TabFocusReason)) return false;
        if (focusFromKeyboard(reason).value_or(false)) showRingOn(area);
        return false;
    }

private:
    // Moves the focus on to the first stop past the area that Tab reached (back before it for Backtab), when the
    // area's content holds stops.
    static bool passOver(QAbstractScrollArea* area, bool forward) {
        QWidget* content = contentOf(area);
        if (!content || !holdsStop(content, area->window())) return false;
        for (QWidget* w = forward ? area->nextInFocusChain() : area->previousInFocusChain(); w && w != area;
             w = forward ? w->nextInFocusChain() : w->previousInFocusChain()) {
            if (!takesTab(w, area->window()) || qobject_cast<QAbstractScrollArea*>(w)) continue;
            w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
        return false;
    }

    void showRingOn(QAbstractScrollArea* area) {
        // The ring around the area that has the focus, over its content.
        if (!ring_) ring_ = new FocusRingOverlay(nullptr, [this](QPainter& painter, const QRect& box) {
            paintFocusRing(painter, box, 8, nasTheme(ring_->parentWidget()).colors);
        });
        if (QWidget* before = ring_->parentWidget(); before != area) {
            if (before) before->removeEventFilter(this);
            ring_->setParent(area);
            area->installEventFilter(this);
        }
        ring_->setGeometry(area->rect());
        ring_->raise();
        ring_->show();
        ring_->update();
    }

    QPointer<FocusRingOverlay> ring_;
};

}  // namespace

void keepScrollAreaFocusSeen() {
    static ScrollAreaFocus* filter = nullptr;
    if (filter || !qApp) return;
    filter = new ScrollAreaFocus(qApp);
    qApp->installEventFilter(filter);
}

}  // namespace nas::ui
