#include "nas_ui/inputs/nas_wheel_guard.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QScopedValueRollback>
#include <QSlider>
#include <QWheelEvent>

namespace nas::ui {

namespace {
QPointer<NasWheelGuard> gGuard;
bool gPassing = false;

// Hands the wheel to the widgets around `control`, innermost first, until one takes it (a scroll area does).
void passToAncestors(QWidget* control, const QWheelEvent& wheel) {
    const QScopedValueRollback<bool> passing(gPassing, true);
    for (QWidget* w = control->parentWidget(); w; w = w->parentWidget()) {
        QWheelEvent moved(w->mapFromGlobal(wheel.globalPosition()), wheel.globalPosition(), wheel.pixelDelta(), wheel.angleDelta(),
                          wheel.buttons(), wheel.modifiers(), wheel.phase(), wheel.inverted(), Qt::MouseEventNotSynthesized,
                          wheel.pointingDevice());
        moved.setAccepted(false);
        QCoreApplication::sendEvent(w, &moved);
        if (moved.isAccepted() || w->isWindow()) return;
    }
}
}  // namespace

void NasWheelGuard::install() {
    if (gGuard || !qApp) return;
    gGuard = new NasWheelGuard(qApp);
    qApp->installEventFilter(gGuard);
}

bool NasWheelGuard::guards(const QWidget* widget) {
    return qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
           qobject_cast<const QSlider*>(widget);
}

bool NasWheelGuard::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Polish) {
        // A wheel would otherwise give these controls the focus on its way in, and with it the value.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && guards(widget) && widget->focusPolicy() == Qt::WheelFocus) widget->setFocusPolicy(Qt::StrongFocus);
    } else if (event->type() == QEvent::Wheel && !gPassing) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && guards(widget) && !widget->hasFocus()) {
            passToAncestors(widget, *static_cast<QWheelEvent*>(event));
            event->accept();  // taken here: it goes no further up by itself
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace nas::ui

#include "moc_nas_wheel_guard.cpp"
