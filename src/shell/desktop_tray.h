#pragma once

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace nas {

// One row of the tray menu; an empty key is a separator.
struct TrayMenuItem {
    QString key;
    QString label;
};

// The system tray as the window controller needs it; a fake stands in for tests.
class TrayBackend : public QObject {
    Q_OBJECT
public:
    // Throws when no tray can be shown here (no tray on the desktop, unusable icon).
    virtual void create(const QIcon& icon, const QString& toolTip, const std::vector<TrayMenuItem>& menu) = 0;
    // New labels for the rows of the menu made by `create` (the same keys, in the language now on screen).
    virtual void relabel(const std::vector<TrayMenuItem>& menu) = 0;
    virtual void openMenu() = 0;
    virtual void destroy() = 0;

signals:
    void leftClicked();
    void rightClicked();
    void menuItemClicked(const QString& key);
};

// The real tray: a QSystemTrayIcon with a context menu.
std::unique_ptr<TrayBackend> createSystemTrayBackend();

// Keeps the program running with its window closed: closing hides the window, the tray brings it back, and only
// the tray's "quit" ends the process. Without a tray the window closes normally.
class DesktopTray : public QObject {
    Q_OBJECT
public:
    struct Options {
        std::function<std::unique_ptr<TrayBackend>()> backend = createSystemTrayBackend;
        QString iconPath = QStringLiteral(":/assets/icons/tray.png");
        // Ends the process; exit code 0.
        std::function<void()> quit;
    };

    static DesktopTray& instance();
    explicit DesktopTray(Options options, QObject* parent = nullptr);
    ~DesktopTray() override;

    // The window whose close request is intercepted (the root view's window).
    void setWindow(QWidget* window);
    QWidget* window() const { return _window; }

    // Sets everything up once; on any failure stays uninitialised, and the window closes normally.
    QCoro::Task<void> init();
    QCoro::Task<void> dispose();
    bool initialised() const { return _initialised; }

    static inline const QString kShow = QStringLiteral("show");
    static inline const QString kQuit = QStringLiteral("quit");

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showWindow();
    void onMenuItem(const QString& key);
    void detach();

    Options _options;
    QPointer<QWidget> _window;
    std::unique_ptr<TrayBackend> _backend;
    bool _initialised = false;
};

}  // namespace nas
