#include "shell/full_window_route.h"

#include "core/signal_or_gone.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/theme/style_scope.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace nas {

FullWindowRoute* FullWindowRoute::open(QWidget* opener, QWidget* page) {
    return new FullWindowRoute(opener->window(), page, ShellBackScope::appIdOf(opener));
}

FullWindowRoute::FullWindowRoute(QWidget* window, QWidget* page, std::optional<QString> appId)
    : QWidget(window), _page(page), _returnFocus(QApplication::focusWidget()), _appId(std::move(appId)) {
    setObjectName("fullWindowRoute");
    setFocusPolicy(Qt::StrongFocus);
    // It paints all of itself (see paintEvent): the window beneath is not painted under it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(page);
    page->installEventFilter(this);
    connect(page, &QObject::destroyed, this, [this] { dismiss(); });
    window->installEventFilter(this);
    if (_appId) {
        // Sub-pages inside the route belong to the same app, and the shell's back closes the route first.
        ShellBackScope::install(this, *_appId);
        _backToken = ShellBack::push(*_appId, [self = QPointer<FullWindowRoute>(this)] {
            if (self) self->dismiss();
        });
    }
    setGeometry(window->rect());
    show();
    raise();
    // Snacks from the page, and from pages beneath it, show above it.
    ui::NasSnackHost::install(window)->raise();
    if (page->focusPolicy() != Qt::NoFocus || page->focusProxy()) page->setFocus(Qt::OtherFocusReason);
    else setFocus(Qt::OtherFocusReason);
}

FullWindowRoute::~FullWindowRoute() {
    // Deleted with its window: no focus to give back, but whoever waits for the end still hears of it.
    if (_page) disconnect(_page, nullptr, this, nullptr);
    releaseBack();
    if (!std::exchange(_dismissed, true)) emit dismissed();
}

FullWindowRoute* FullWindowRoute::of(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* route = qobject_cast<FullWindowRoute*>(const_cast<QWidget*>(w))) return route;
    }
    return nullptr;
}

bool FullWindowRoute::closeRouteOf(const QWidget* widget) {
    FullWindowRoute* route = of(widget);
    if (!route) return false;
    route->dismiss();
    return true;
}

void FullWindowRoute::releaseBack() {
    if (_appId && _backToken) ShellBack::remove(*_appId, std::exchange(_backToken, nullptr));
}

void FullWindowRoute::dismiss() {
    if (_dismissed) return;
    _dismissed = true;
    releaseBack();
    const bool hadFocus = isAncestorOf(QApplication::focusWidget()) || hasFocus();
    hide();
    if (hadFocus && _returnFocus && _returnFocus->isVisible()) _returnFocus->setFocus(Qt::OtherFocusReason);
    emit dismissed();
    // Later: the page may be closing itself from inside one of its own handlers.
    deleteLater();
}

void FullWindowRoute::replacePage(QWidget* page) {
    if (_dismissed || !page) return;
    QPointer<QWidget> old = _page;
    if (old) {
        disconnect(old, nullptr, this, nullptr);
        old->removeEventFilter(this);
        layout()->removeWidget(old);
        old->hide();
        old->deleteLater();
    }
    _page = page;
    layout()->addWidget(page);
    page->installEventFilter(this);
    connect(page, &QObject::destroyed, this, [this] { dismiss(); });
    page->show();
    if (page->focusPolicy() != Qt::NoFocus || page->focusProxy()) page->setFocus(Qt::OtherFocusReason);
}

QCoro::Task<void> pushFullWindowPage(QWidget* opener, QWidget* page) {
    // Awaited through a relay: a route deleted with its window says so from its destructor, too late for a wait
    // queued on the route itself.
    QCoro::Task<SignalOutcome<>> closed = signalOrGone(FullWindowRoute::open(opener, page), &FullWindowRoute::dismissed);
    co_await std::move(closed);
}

bool FullWindowRoute::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
    } else if (watched == _page && event->type() == QEvent::Close) {
        QTimer::singleShot(0, this, &FullWindowRoute::dismiss);
    }
    return QWidget::eventFilter(watched, event);
}

void FullWindowRoute::keyPressEvent(QKeyEvent* event) {
    const bool back = event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back ||
                      (event->key() == Qt::Key_Left && event->modifiers() == Qt::AltModifier);
    if (back) {
        event->accept();
        dismiss();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FullWindowRoute::paintEvent(QPaintEvent*) {
    // Opaque: nothing of the window beneath shows through a page that leaves parts unpainted.
    QPainter painter(this);
    painter.fillRect(rect(), ui::nasTheme(this).palette().color(QPalette::Window));
}

bool FullWindowRoute::focusNextPrevChild(bool next) {
    // Tab cycles through the route's own widgets, never into the window beneath.
    QWidget* current = QApplication::focusWidget();
    QWidget* candidate = current && isAncestorOf(current) ? current : this;
    for (int guard = 0; guard < 10000; ++guard) {
        candidate = next ? candidate->nextInFocusChain() : candidate->previousInFocusChain();
        if (!candidate || candidate == current) return false;
        if ((candidate == this || isAncestorOf(candidate)) && candidate->isVisible() && candidate->isEnabled() &&
            (candidate->focusPolicy() & Qt::TabFocus) && !candidate->focusProxy()) {
            candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

}  // namespace nas

#include "moc_full_window_route.cpp"
