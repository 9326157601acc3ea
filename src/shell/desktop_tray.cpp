/*
 * Places an icon in the system tray and makes closing the window hide it instead. init() creates a
 * backend, connects its signals and starts filtering the window's events; if a step fails,
 * everything is undone and the window closes as usual. Clicks travel from the backend's signals to
 * showWindow() or onMenuItem(). Each way out, be it dispose(), the quit entry or the destructor,
 * goes through detach().
 */
#include "shell/desktop_tray.h"

#include "nas_core/i18n.h"
#include "nas_ui/paint/plain_text.h"
#include "nas_ui/scope/language_change.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>

#include <stdexcept>

namespace nas {

namespace {

// The backend on top of QSystemTrayIcon. It owns both menu and icon, and only reports clicks; what
// they lead to is decided by DesktopTray.
class SystemTrayBackend final : public TrayBackend {
public:
    void create(const QIcon& icon, const QString& toolTip, const std::vector<TrayMenuItem>& menu) override {
        // init() catches this and carries on without a tray.
        if (!QSystemTrayIcon::isSystemTrayAvailable()) throw std::runtime_error("no system tray");
        _menu = std::make_unique<QMenu>();
        for (const TrayMenuItem& item : menu) {
            // An item without a key stands for a separator.
            if (item.key.isEmpty()) {
                _menu->addSeparator();
                continue;
            }
            const QString key = item.key;
            QAction* action = _menu->addAction(item.label);
            // The key is kept in the action so that relabel() can find it again by key and not by
            // position.
            action->setData(key);
            QObject::connect(action, &QAction::triggered, this, [this, key] { emit menuItemClicked(key); });
        }
        _icon = std::make_unique<QSystemTrayIcon>(icon);
        _icon->setToolTip(ui::plainToolTip(toolTip));
        // The menu is not attached to the icon, so a right click has to travel through
        // rightClicked to openMenu(). Other reasons, such as a double or middle click, are
        // ignored.
        QObject::connect(_icon.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Trigger) emit leftClicked();
            if (reason == QSystemTrayIcon::Context) emit rightClicked();
        });
        _icon->show();
    }
    void relabel(const std::vector<TrayMenuItem>& menu) override {
        // There is nothing to relabel before create() or after destroy().
        if (!_menu) return;
        for (QAction* action : _menu->actions())
            for (const TrayMenuItem& item : menu)
                if (!item.key.isEmpty() && action->data().toString() == item.key) action->setText(item.label);
    }
    void openMenu() override {
        if (_menu && _icon) _menu->popup(_icon->geometry().center());
    }
    void destroy() override {
        _icon.reset();
        _menu.reset();
    }

private:
    std::unique_ptr<QMenu> _menu;
    std::unique_ptr<QSystemTrayIcon> _icon;
};

std::vector<TrayMenuItem> trayMenu() {
    // The empty item in the middle becomes the separator between show and quit.
    return {{DesktopTray::kShow, nas::tr(QStringLiteral("tray.show"))}, {}, {DesktopTray::kQuit, nas::tr(QStringLiteral("tray.quit"))}};
}

}  // namespace

std::unique_ptr<TrayBackend> createSystemTrayBackend() { return std::make_unique<SystemTrayBackend>(); }

DesktopTray& DesktopTray::instance() {
    static DesktopTray tray(Options{.quit = [] { QCoreApplication::exit(0); }});
    return tray;
}

DesktopTray::DesktopTray(Options options, QObject* parent) : QObject(parent), _options(std::move(options)) {}

DesktopTray::~DesktopTray() { detach(); }

// Moves the close filter from the old window to the new one. Before init() the window is only
// remembered, and init() installs the filter, so the two calls may come in either order.
void DesktopTray::setWindow(QWidget* window) {
    if (_window) _window->removeEventFilter(this);
    _window = window;
    if (_window && _initialised) _window->installEventFilter(this);
}

QCoro::Task<void> DesktopTray::init() {
    // A repeated call does nothing while the tray is up. After a failure the flag is still false,
    // so init() can be tried again.
    if (_initialised) co_return;
    try {
        const QIcon icon(_options.iconPath);
        // An icon made from a path that cannot be read may still be non-null, so the sizes are
        // checked too.
        if (icon.isNull() || icon.availableSizes().isEmpty()) throw std::runtime_error("tray icon missing");
        _backend = _options.backend();
        if (!_backend) throw std::runtime_error("no tray backend");
        _backend->create(icon, QStringLiteral("VidiZovOs"), trayMenu());
        // The menu speaks the language on screen, also after a switch.
        ui::onLanguageChange(_backend.get(), [backend = _backend.get()] { backend->relabel(trayMenu()); });
        connect(_backend.get(), &TrayBackend::leftClicked, this, &DesktopTray::showWindow);
        connect(_backend.get(), &TrayBackend::rightClicked, _backend.get(), &TrayBackend::openMenu);
        connect(_backend.get(), &TrayBackend::menuItemClicked, this, &DesktopTray::onMenuItem);
        if (_window) _window->installEventFilter(this);
        _initialised = true;
    } catch (...) {
        // Undoes whatever was set up before the failure; the exception does not reach the caller.
        detach();
    }
}

QCoro::Task<void> DesktopTray::dispose() {
    if (!_initialised) co_return;
    _initialised = false;
    detach();
}

// Can be called in any state and more than once: without a backend it only removes the filter and
// returns. That is the case in the destructor after dispose().
void DesktopTray::detach() {
    if (_window) _window->removeEventFilter(this);
    if (!_backend) return;
    // Disconnected first, so that no click reaches this object during the teardown.
    _backend->disconnect(this);
    try {
        _backend->destroy();
    } catch (...) {
        // Cleanup on the way out: the tray goes with the process anyway.
    }
    _backend.reset();
}

bool DesktopTray::eventFilter(QObject* watched, QEvent* event) {
    if (_initialised && watched == _window && event->type() == QEvent::Close) {
        // Ignoring the event keeps the window from closing, and returning true keeps it from the
        // window's own handler.
        event->ignore();
        _window->hide();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void DesktopTray::showWindow() {
    if (!_window) return;
    // show() alone does not bring a window forward that is already open behind others, hence
    // raise() and activateWindow().
    _window->show();
    _window->raise();
    _window->activateWindow();
}

void DesktopTray::onMenuItem(const QString& key) {
    if (key == kShow) {
        showWindow();
    } else if (key == kQuit) {
        // Queued: the tray is torn down outside its own signal. Removing it may fail; the process ends anyway.
        QTimer::singleShot(0, this, [this] {
            // Cleared first, so that a close event during shutdown is no longer turned into hiding
            // the window.
            _initialised = false;
            detach();
            if (_options.quit) _options.quit();
        });
    }
}

}  // namespace nas

#include "moc_desktop_tray.cpp"
