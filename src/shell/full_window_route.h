#pragma once

#include "shell/shell_back.h"

#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

namespace nas {

class ShellBackScope;

// A page shown over the whole application window: players, viewers, detail pages.
//
//   FullWindowRoute* route = openFullWindowPage(this, new PhotoViewerPage(...));
//
// The route owns the page and covers the window until it closes. It closes on Escape, on the back keys
// (Back, Alt+Left), through the shell's back registry (it registers one handler for the app of the page that
// opened it, so the shell's back action and system back close it first), when the page closes itself
// (`page->close()` or `FullWindowRoute::closeRouteOf(this)`) and when the page is deleted. Routes nest: one opened
// from a routed page lies above it and closes first. Keyboard focus stays inside the top route while it is open
// and returns, when it closes, to the widget that had it before.
class FullWindowRoute : public QWidget {
    Q_OBJECT
public:
    // Shows `page` over the window of `opener`.
    static FullWindowRoute* open(QWidget* opener, QWidget* page);
    // The route that shows `widget` (or a widget inside it), or null.
    static FullWindowRoute* of(const QWidget* widget);
    // Closes the route that shows `widget`; false when it is shown by none.
    static bool closeRouteOf(const QWidget* widget);

    ~FullWindowRoute() override;

    QWidget* page() const { return _page; }
    // The app whose back registry holds the route's handler; none when it was opened outside every app.
    const std::optional<QString>& appId() const { return _appId; }
    // Closes the route: hides it, gives back the focus, then deletes it with its page. Safe to call twice.
    void dismiss();
    // Shows `page` in place of the current one, which is deleted later (it may be the caller). Whoever waits for
    // the route waits on until the new page closes.
    void replacePage(QWidget* page);

signals:
    // Once, when the route starts closing.
    void dismissed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    FullWindowRoute(QWidget* window, QWidget* page, std::optional<QString> appId);
    void releaseBack();

    QPointer<QWidget> _page;
    QPointer<QWidget> _returnFocus;
    std::optional<QString> _appId;
    ShellBack::Token _backToken;
    bool _dismissed = false;
};

// Shows `page` over the window of `opener` (see FullWindowRoute).
inline FullWindowRoute* openFullWindowPage(QWidget* opener, QWidget* page) { return FullWindowRoute::open(opener, page); }
// The same, completing when the route closes (with whatever page replaced `page` meanwhile).
QCoro::Task<void> pushFullWindowPage(QWidget* opener, QWidget* page);

}  // namespace nas
