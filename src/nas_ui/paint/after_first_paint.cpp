#include "nas_ui/paint/after_first_paint.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <coroutine>
#include <cstdlib>
#include <memory>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

namespace nas::ui {

namespace {

// Waits until the display server has carried out every request sent to it so far, the copy of a paint to the screen
// among them. Work begun right after a paint otherwise takes the cores the server needs to show it.
void waitForDisplayServer() {
#if QT_CONFIG(xcb)
    // Only on Qt's X11 platform: others (the offscreen one) may answer for X11 without a connection of their own.
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (xcb_connection_t* connection = x11 ? x11->connection() : nullptr)
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
#endif
}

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
        // Queued: the paint in progress is flushed to the screen first, and shown there before `then` runs.
        QTimer::singleShot(0, _window, [then = std::move(_then)] {
            waitForDisplayServer();
            then();
        });
        deleteLater();
        return false;
    }

private:
    QWidget* _window;
    std::function<void()> _then;
};

// Resumes the awaiting coroutine once, on a later turn, whichever of the paint, the window's end or the limit comes
// first.
class FirstPaintAwaiter {
public:
    FirstPaintAwaiter(QWidget* window, std::chrono::milliseconds limit) : _window(window), _limit(limit) {}
    bool await_ready() const noexcept { return !_window; }
    void await_suspend(std::coroutine_handle<> handle) {
        auto resumed = std::make_shared<bool>(false);
        const auto resume = [handle, resumed] {
            if (std::exchange(*resumed, true)) return;
            handle.resume();
        };
        afterFirstPaint(_window, resume);
        QObject::connect(_window, &QObject::destroyed, qApp, [resume] { QTimer::singleShot(0, qApp, resume); });
        QTimer::singleShot(_limit, qApp, resume);
    }
    void await_resume() const noexcept {}

private:
    QPointer<QWidget> _window;
    std::chrono::milliseconds _limit;
};

}  // namespace

QCoro::Task<void> firstPaintOf(QWidget* window, std::chrono::milliseconds limit) { co_await FirstPaintAwaiter(window, limit); }

void afterFirstPaint(QWidget* window, std::function<void()> then) { new FirstPaintWatch(window, std::move(then)); }

}  // namespace nas::ui
