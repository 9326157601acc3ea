#include "nas_ui/paint/after_first_paint.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace nas::ui {

namespace {

// Watches every paint of the program until one is in the window (the window's own paints go to its children and
// viewport, which a filter on the window alone does not see).
class FirstPaintWatch : public QObject {
public:
    FirstPaintWatch(QWidget* window, std::function<void()> then) : QObject(window), _window(window), _then(std::move(then)) {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || !watched->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (widget != _window && !_window->isAncestorOf(widget)) return false;
        qApp->removeEventFilter(this);
        // Queued: the paint in progress is flushed to the screen first.
        QTimer::singleShot(0, _window, std::move(_then));
        deleteLater();
        return false;
    }

private:
    QWidget* _window;
    std::function<void()> _then;
};

}  // namespace

void afterFirstPaint(QWidget* window, std::function<void()> then) { new FirstPaintWatch(window, std::move(then)); }

}  // namespace nas::ui
